#pragma once
// The compiled form of a script: a tree whose names are interned, whose locals are slots of their
// function's frame and whose constants hold their numbers already. One ScriptUnit owns every node
// of one file or evaluated text; function bodies keep their unit alive after the text has run.

#include <memory>
#include <unordered_map>
#include <vector>

#include "console/script/scriptLexer.h"
#include "console/script/scriptValue.h"
#include "core/types.h"

struct ScriptStmt;

enum class ExprKind : U8 {
  Constant,     // number or string, in `constant`
  Tagged,       // 'text': the tag is made when evaluated
  Local,        // %name: `slot`
  LocalArray,   // %name[i, j]: `name` is the base, `list` the indices
  Global,       // $name: `name`
  GlobalArray,  // $name[i, j]
  Field,        // a.name or a.name[i, j]: object `a`, `list` the indices
  Unary,        // op a  (Minus, Not, Tilde)
  Binary,       // a op b
  And,          // a && b
  Or,           // a || b
  Ternary,      // a ? b : c
  Assign,       // a op= b: op is Assign or the compound form
  PostIncDec,   // a++ / a--: op is PlusPlus or MinusMinus
  Call,         // name(list), nsName::name(list), Parent::name(list)
  MethodCall,   // a.name(list)
  New,          // new / datablock: `newInfo`
};

// What a call site remembers of its last look-up, valid while the namespace version is unchanged.
struct ScriptCallCache {
  U32 version = 0xFFFFFFFFu;
  const void* key = nullptr;     // the namespace looked in
  void* entry = nullptr;         // Namespace::Entry*
  void* function = nullptr;      // our own ScriptFunction when the entry is one
};

struct ScriptNewInfo;
class SimObject;

// What a field access remembers of the object it last found by id, valid while no object has left
// the simulation since.
struct ScriptObjectCache {
  U32 removals = 0xFFFFFFFFu;
  U32 id = 0;
  SimObject* object = nullptr;
  U32 fieldAt = 0xFFFFFFFFu;   // where the object's dynamic field of this name was found
};

struct ScriptExpr {
  ExprKind kind = ExprKind::Constant;
  TokenKind op = TokenKind::End;
  S32 line = 0;
  S32 depth = 1;                  // height of this subtree, capped by the parser
  S32 slot = -1;
  bool parentCall = false;        // Parent::name(...)
  bool numericLiteral = false;    // a Constant written as a number
  ScriptExpr* a = nullptr;
  ScriptExpr* b = nullptr;
  ScriptExpr* c = nullptr;
  std::vector<ScriptExpr*> list;
  StringTableEntry name = nullptr;     // variable, field or function name (case folded)
  StringTableEntry nsName = nullptr;   // namespace of a Ns::name(...) call
  ScriptValue constant;
  ScriptNewInfo* newInfo = nullptr;
  mutable ScriptCallCache cache;
  mutable ScriptObjectCache objectCache;   // for a field
  // For an assignment: whether `target = target @ ...` may append to the target (-1: not yet known).
  // For a call: whether its arguments may be read where they live (none of them writes anything).
  mutable S8 inPlace = -1;
};

// Binary operators the evaluator walks along a left-leaning chain instead of recursing: the
// numeric ones (arithmetic, bitwise, comparisons) and the joins (@, SPC, TAB, NL).
enum class ScriptChain : U8 { None, Numeric, Join };
inline ScriptChain scriptChainFamily(const ScriptExpr* e) {
  if (!e || e->kind != ExprKind::Binary)
    return ScriptChain::None;
  switch (e->op) {
    case TokenKind::Concat: case TokenKind::Spc: case TokenKind::Tab: case TokenKind::Nl:
      return ScriptChain::Join;
    case TokenKind::StrEq: case TokenKind::StrNe:
      return ScriptChain::None;
    default:
      return ScriptChain::Numeric;
  }
}

struct ScriptFieldInit {
  StringTableEntry name = nullptr;
  std::vector<ScriptExpr*> indices;
  ScriptExpr* value = nullptr;
  S32 line = 0;
};

struct ScriptNewInfo {
  StringTableEntry className = nullptr;   // or classExpr for new (%class)()
  ScriptExpr* classExpr = nullptr;
  ScriptExpr* nameExpr = nullptr;
  ScriptExpr* copyExpr = nullptr;
  std::vector<ScriptExpr*> args;
  std::vector<ScriptFieldInit> fields;
  std::vector<ScriptExpr*> children;      // nested New expressions
  bool datablock = false;
};

// The locals of one function (or of a unit's top-level code): name -> slot.
struct ScriptScope {
  std::unordered_map<StringTableEntry, S32> slots;
  S32 slotCount = 0;
  S32 slotFor(StringTableEntry name) {
    auto it = slots.find(name);
    if (it != slots.end())
      return it->second;
    slots.emplace(name, slotCount);
    return slotCount++;
  }
  S32 find(StringTableEntry name) const {
    auto it = slots.find(name);
    return it == slots.end() ? -1 : it->second;
  }
};

struct ScriptFunctionDecl {
  StringTableEntry nsName = nullptr;      // nullptr for a global function
  StringTableEntry name = nullptr;
  std::vector<S32> params;                // the slot of each parameter, in order
  ScriptScope scope;
  std::vector<ScriptStmt*> body;
  S32 line = 0;
};

enum class StmtKind : U8 {
  Expr, Block, If, While, DoWhile, For, Switch, Break, Continue, Return, Function,
};

struct ScriptSwitchCase {
  std::vector<ScriptExpr*> values;        // empty for default
  std::vector<ScriptStmt*> body;
};

struct ScriptStmt {
  StmtKind kind = StmtKind::Expr;
  S32 line = 0;
  bool stringSwitch = false;
  ScriptExpr* expr = nullptr;             // value, condition or switch subject
  ScriptExpr* init = nullptr;             // for (init; expr; step)
  ScriptExpr* step = nullptr;
  ScriptStmt* body = nullptr;
  ScriptStmt* elseBody = nullptr;
  std::vector<ScriptStmt*> list;          // block statements
  std::vector<ScriptSwitchCase> cases;
  ScriptFunctionDecl* function = nullptr;
};

class ScriptUnit {
public:
  explicit ScriptUnit(StringTableEntry fileName) : mFileName(fileName) {}
  ScriptUnit(const ScriptUnit&) = delete;
  ScriptUnit& operator=(const ScriptUnit&) = delete;

  ScriptExpr* newExpr(ExprKind kind, S32 line);
  ScriptStmt* newStmt(StmtKind kind, S32 line);
  ScriptNewInfo* newNewInfo();
  ScriptFunctionDecl* newFunction();

  StringTableEntry getFileName() const { return mFileName; }
  ScriptScope& topScope() { return mTopScope; }
  std::vector<ScriptStmt*>& topStatements() { return mTop; }

private:
  StringTableEntry mFileName;
  ScriptScope mTopScope;
  std::vector<ScriptStmt*> mTop;
  std::vector<std::unique_ptr<ScriptExpr>> mExprs;
  std::vector<std::unique_ptr<ScriptStmt>> mStmts;
  std::vector<std::unique_ptr<ScriptNewInfo>> mNewInfos;
  std::vector<std::unique_ptr<ScriptFunctionDecl>> mFunctions;
};

using ScriptUnitRef = std::shared_ptr<ScriptUnit>;
