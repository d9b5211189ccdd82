/*
 * Runs parsed script by walking its tree directly. Statements report how they ended as a Flow;
 * expressions write a ScriptValue, or come back from number() as a plain double when only the
 * number matters. A ScriptRunScope opens a run, then runUnit or runFunction sets up a frame and
 * hands its statements to Eval::execList. Variable slots and temporaries live on one shared value
 * stack and are released in reverse order. Hitting a limit throws nothing: it sets the shared
 * `aborting` flag, which the code tests after evaluating, so that frames unwind back to the run
 * scope.
 */
#include "console/script/scriptEvaluator.h"

#include <cmath>
#include <cstring>

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/script/scriptFunction.h"
#include "console/sim/simDataBlock.h"
#include "console/sim/simSet.h"
#include "core/stringFunctions.h"
#include "core/stringTable.h"

namespace {

// How a statement ended. Break and Continue travel up to the nearest loop, Return up to the
// running body, and Abort through everything. runUnit and runFunction ignore the final flow, so a
// Break outside any loop simply ends the body.
enum class Flow : U8 { Normal, Break, Continue, Return, Abort };

inline ScriptEngineState& state() { return scriptEngineState(); }
inline ScriptValueStack& stack() { return scriptEngineState().values; }

const char* fileOf(const ScriptFrame& f) {
  const char* name = f.unit ? (*f.unit)->getFileName() : nullptr;
  return name && *name ? name : "<input>";
}

// The terminating zero takes part in the comparison: "ab" and "ABC" differ at the third step, 0
// against 'c', so neither string is read past its end.
bool equalsIgnoreCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = dTolower(*a), y = dTolower(*b);
    if (x != y)
      return false;
    if (!x)
      return true;
  }
}

// An object named by a value: an id held as a number is found without parsing text.
SimObject* findObjectByValue(const ScriptValue& v) {
  if (v.isNumber()) {
    F64 n = v.getNumber();
    // The range is tested before the cast because converting a double that does not fit the
    // integer type is undefined in C++. NaN fails the first test and 12.5 the last; both give null
    // instead of a neighbouring id.
    if (n >= 0 && n <= 4294967295.0 && n == std::floor(n))
      return Sim::findObjectById(SimObjectId(n));
    return nullptr;
  }
  const char* text = v.getText();
  return *text ? Sim::findObject(text) : nullptr;
}

// Shared by the plain operators and their assigning forms, so `a + b`, `a += b` and `a++` compute
// alike. An operator that neither switch knows gives 0.
F64 arith(TokenKind op, F64 a, F64 b) {
  switch (op) {
    case TokenKind::Plus: case TokenKind::PlusAssign: case TokenKind::PlusPlus: return a + b;
    case TokenKind::Minus: case TokenKind::MinusAssign: case TokenKind::MinusMinus: return a - b;
    case TokenKind::Star: case TokenKind::StarAssign: return a * b;
    // Division by zero gives 0, as the remainder does: a script never sees inf or nan from it.
    case TokenKind::Slash: case TokenKind::SlashAssign: return b == 0 ? 0 : a / b;
    default: break;
  }
  // Remainder and bit operators work on 32-bit integers, while the comparisons below still use the
  // doubles: 1.5 < 1.7 is true although both have the same whole part.
  S32 x = Con::toS32(a), y = Con::toS32(b);
  switch (op) {
    // The remainder by -1 is 0 for every x. Answering without dividing avoids the smallest S32
    // value divided by -1, whose quotient overflows and can trap.
    case TokenKind::Percent: case TokenKind::PercentAssign: return (y == 0 || y == -1) ? 0 : F64(x % y);
    case TokenKind::Amp: case TokenKind::AmpAssign: return F64(x & y);
    case TokenKind::Bar: case TokenKind::BarAssign: return F64(x | y);
    case TokenKind::Caret: case TokenKind::CaretAssign: return F64(x ^ y);
    // Shifting as unsigned keeps negative values defined, and the mask holds the count within 0 to
    // 31, since a larger count is undefined in C++. So 1 << 33 shifts by 1 and gives 2.
    case TokenKind::Shl: case TokenKind::ShlAssign: return F64(S32(U32(x) << (y & 31)));
    case TokenKind::Shr: case TokenKind::ShrAssign: return F64(x >> (y & 31));
    case TokenKind::Eq: return a == b;
    case TokenKind::Ne: return a != b;
    case TokenKind::Lt: return a < b;
    case TokenKind::Gt: return a > b;
    case TokenKind::Le: return a <= b;
    case TokenKind::Ge: return a >= b;
    default: return 0;
  }
}

bool isConcat(const ScriptExpr* e) { return scriptChainFamily(e) == ScriptChain::Join; }

// Splits the work between number() and eval(). number() hands the operators listed here to eval(),
// which must deal with them itself before it passes the remaining ones to number(). A text
// operator added here but not handled in eval() would make the two call each other without end.
bool isNumericBinary(TokenKind op) {
  return !(op == TokenKind::Concat || op == TokenKind::Spc || op == TokenKind::Tab || op == TokenKind::Nl ||
           op == TokenKind::StrEq || op == TokenKind::StrNe);
}

bool isNumericChainLink(const ScriptExpr* e) { return scriptChainFamily(e) == ScriptChain::Numeric; }

// Where an assignable expression lives, resolved once for a read-modify-write.
struct LValue {
  // read() and write() try local, then global, then field, and use the first that is set. With
  // none set, as for a global that does not exist, reading gives an empty value and writing does
  // nothing.
  ScriptValue* local = nullptr;
  Con::Dictionary::Entry* global = nullptr;
  SimObject* object = nullptr;
  // Kept beside the pointer because the pointer may be followed only while `found` holds. After
  // that objectOf() looks the object up again by this id and gets null if it is gone.
  SimObjectId objectId = 0;
  StringTableEntry field = nullptr;
  // The object was found with no script run since, so it is still there.
  bool found = false;
  ScriptValue* fieldValue = nullptr;   // the dynamic field itself, while `found`
  // Set even when the index text comes out empty, so that an access with an index stays distinct
  // from one without, which passes null.
  bool hasArray = false;
  std::string array;
};

// Holds no data of its own. Besides the frame and the shared engine state it writes caches on the
// tree nodes (objectCache, cache, inPlace), so even a const expression changes as it runs.
class Eval {
public:
  static Flow execList(const std::vector<ScriptStmt*>& list, ScriptFrame& f) {
    for (const ScriptStmt* s : list) {
      Flow flow = exec(s, f);
      if (flow != Flow::Normal)
        return flow;
    }
    return Flow::Normal;
  }

  // Counts one step against the budget and also reports an abort already under way, so a false
  // result means unwind in both cases. With a limit of 100, the 101st step ends the run. Steps are
  // not counted while the budget is 0.
  static bool step(const ScriptFrame& f, S32 line) {
    ScriptEngineState& st = state();
    if (st.aborting)
      return false;
    if (st.stepBudget && ++st.steps > st.stepLimit) {
      char reason[160];
      dSprintf(reason, sizeof(reason), "%s Line: %d - script step budget of %llu exceeded; run stopped.",
               fileOf(f), line, (unsigned long long)st.stepBudget);
      ScriptEvaluator::abortRun(reason);
      return false;
    }
    return true;
  }

  static Flow exec(const ScriptStmt* s, ScriptFrame& f) {
    // A missing statement counts as an empty one, which is how an `if` without an else and a loop
    // without a body get through.
    if (!s)
      return Flow::Normal;
    if (!step(f, s->line))
      return Flow::Abort;
    switch (s->kind) {
      case StmtKind::Expr: {
        ScriptTemp t(stack());
        discard(s->expr, f, *t);
        // eval() returns nothing, so an abort raised inside an expression shows only in the shared
        // flag; here it becomes a flow that the enclosing statements act on.
        return state().aborting ? Flow::Abort : Flow::Normal;
      }
      case StmtKind::Block:
        return execList(s->list, f);
      case StmtKind::If: {
        bool c = cond(s->expr, f);
        // The condition's value means nothing once the run is aborting, so neither branch may be
        // picked before this test.
        if (state().aborting)
          return Flow::Abort;
        return exec(c ? s->body : s->elseBody, f);
      }
      case StmtKind::While:
      case StmtKind::DoWhile:
      case StmtKind::For: {
        if (s->init) {
          ScriptTemp t(stack());
          discard(s->init, f, *t);
        }
        // The three loops share this code. A do-while skips the test on its first pass only, and a
        // missing condition counts as true. An abort during the init expression is caught by the
        // check that follows the first condition.
        bool first = s->kind == StmtKind::DoWhile;
        for (;;) {
          if (!first) {
            bool c = !s->expr || cond(s->expr, f);
            if (state().aborting)
              return Flow::Abort;
            if (!c)
              break;
          }
          first = false;
          Flow flow = exec(s->body, f);
          if (flow == Flow::Break)
            break;
          // Normal and Continue both go on below, so `continue` still runs the step expression of
          // a for loop.
          if (flow == Flow::Return || flow == Flow::Abort)
            return flow;
          if (s->step) {
            ScriptTemp t(stack());
            discard(s->step, f, *t);
          }
          // Charges the pass itself. Without it, a loop with no body and no step expression would
          // never use up the budget. It also notices an abort raised by the step expression.
          if (!step(f, s->line))
            return Flow::Abort;
        }
        return Flow::Normal;
      }
      case StmtKind::Switch:
        return execSwitch(s, f);
      case StmtKind::Break:
        return Flow::Break;
      case StmtKind::Continue:
        return Flow::Continue;
      case StmtKind::Return:
        // The value goes straight into the caller's result, so the Return flow has nothing to
        // carry. A bare return clears the result.
        if (s->expr && f.result)
          eval(s->expr, f, *f.result);
        else if (f.result)
          f.result->setEmpty();
        return state().aborting ? Flow::Abort : Flow::Return;
      case StmtKind::Function: {
        const ScriptFunctionDecl* d = s->function;
        Namespace* ns = d->nsName ? Namespace::find(d->nsName) : Namespace::global();
        // The function becomes callable when this statement runs. It is given the unit's shared
        // reference along with the declaration, because runFunction needs both later, possibly
        // long after the file itself has finished.
        ns->addScriptFunction(d->name, new ScriptFunction(*f.unit, d));
        return Flow::Normal;
      }
    }
    return Flow::Normal;
  }

  // Cases are tried in order; a match runs its statements only (no fall-through). A `break` in a
  // case leaves the enclosing loop, as the switch is no loop itself.
  static Flow execSwitch(const ScriptStmt* s, ScriptFrame& f) {
    ScriptTemp subject(stack());
    eval(s->expr, f, *subject);
    const ScriptSwitchCase* fallback = nullptr;
    for (const ScriptSwitchCase& c : s->cases) {
      // A case without values is the default. It is only remembered here and runs after every
      // other case has failed to match, wherever it stands in the switch.
      if (c.values.empty()) {
        fallback = &c;
        continue;
      }
      for (const ScriptExpr* v : c.values) {
        bool match;
        // A string switch compares text ignoring case, and the other kind compares numbers. The
        // comparison is made while `t` still exists, since `r` may refer to it.
        if (s->stringSwitch) {
          ScriptTemp t(stack());
          const ScriptValue& r = ref(v, f, *t);
          match = equalsIgnoreCase(subject->getText(), r.getText());
        } else {
          match = subject->getNumber() == number(v, f);
        }
        if (state().aborting)
          return Flow::Abort;
        if (match)
          return execList(c.body, f);
      }
    }
    return fallback ? execList(fallback->body, f) : Flow::Normal;
  }

  static bool cond(const ScriptExpr* e, ScriptFrame& f) { return number(e, f) != 0; }

  // An expression whose value nobody reads: an assignment need not hand its value on.
  static void discard(const ScriptExpr* e, ScriptFrame& f, ScriptValue& tmp) {
    if (e->kind == ExprKind::Assign)
      evalAssign(e, f, tmp, false);
    else
      eval(e, f, tmp);
  }

  // A value without copying it when it already lives somewhere (locals, constants).
  static const ScriptValue& ref(const ScriptExpr* e, ScriptFrame& f, ScriptValue& tmp) {
    // The reference may be the variable's own slot, not a snapshot, so a later write to that
    // variable shows through it. Callers that evaluate more before using it have to rule that out,
    // as callNative does with mayTouch.
    if (e->kind == ExprKind::Local)
      return f.slots[e->slot];
    if (e->kind == ExprKind::Constant)
      return e->constant;
    eval(e, f, tmp);
    return tmp;
  }

  // Works out numbers without building a value for each step. Kinds that have no short way end at
  // the bottom, where eval() fills a temporary whose number is read.
  static F64 number(const ScriptExpr* e, ScriptFrame& f) {
    switch (e->kind) {
      case ExprKind::Constant:
        return e->constant.getNumber();
      case ExprKind::Local:
        return f.slots[e->slot].getNumber();
      case ExprKind::Global: {
        // The lookup is told not to create the variable, so reading an unknown global gives 0 and
        // leaves no entry behind.
        Con::Dictionary::Entry* g = Con::lookupGlobal(e->name, false);
        return g ? g->getFloatValue() : 0;
      }
      case ExprKind::Binary:
        if (isNumericBinary(e->op)) {
          if (!isNumericChainLink(e->a)) {
            // Evaluated in two statements on purpose: C++ does not fix the order of function
            // arguments, and the operands may have side effects that scripts expect from left to
            // right.
            F64 a = number(e->a, f);
            F64 b = number(e->b, f);
            return arith(e->op, a, b);
          }
          // A long chain (1 + 2 + 3 ...) leans left: walk down its spine, then fold back up,
          // in the order the operands are written.
          std::vector<const ScriptExpr*>& spine = state().chainSpine;
          // Chains nest, as an operand may contain a chain of its own, and all of them share this
          // vector. Each one uses only the part above its `base` and cuts back to it when done.
          // Elements are read by index because a nested push may move the storage.
          const size_t base = spine.size();
          const ScriptExpr* at = e;
          for (; isNumericChainLink(at); at = at->a)
            spine.push_back(at);
          F64 acc = number(at, f);
          // For 1 + 2 + 3 the spine holds the outer plus, then the inner one, and `at` is 1. Going
          // backwards gives 1 + 2 = 3, then 3 + 3 = 6, with no C++ recursion along the chain.
          for (size_t i = spine.size(); i > base; --i) {
            const ScriptExpr* link = spine[i - 1];
            F64 b = number(link->b, f);
            acc = arith(link->op, acc, b);
          }
          spine.resize(base);
          return acc;
        }
        break;
      case ExprKind::Unary: {
        F64 a = number(e->a, f);
        if (e->op == TokenKind::Minus)
          return -a;
        if (e->op == TokenKind::Not)
          return a == 0 ? 1 : 0;
        // What remains is the bitwise complement, taken on the 32-bit integer: 5 gives -6.
        return F64(~Con::toS32(a));
      }
      case ExprKind::And:
        // The right side is not evaluated when the left decides, and the result is 1 or 0, not the
        // value of an operand.
        return (cond(e->a, f) && cond(e->b, f)) ? 1 : 0;
      case ExprKind::Or:
        return (cond(e->a, f) || cond(e->b, f)) ? 1 : 0;
      case ExprKind::Field:
        if (const ScriptValue* v = plainField(e, f, false))
          return v->getNumber();
        break;
      default:
        break;
    }
    ScriptTemp t(stack());
    eval(e, f, *t);
    return t->getNumber();
  }

  // `out` must not be a variable that the expression itself reads, because it may be written
  // before all operands are read: a concatenation clears it first. That is why evalAssign
  // evaluates into `out` and stores into the variable afterwards.
  static void eval(const ScriptExpr* e, ScriptFrame& f, ScriptValue& out) {
    switch (e->kind) {
      case ExprKind::Constant:
        out.assign(e->constant);
        return;
      case ExprKind::Tagged:
        out.setText(Con::tagValue(Con::addTaggedString(e->constant.getText())));
        return;
      case ExprKind::Local:
        out.assign(f.slots[e->slot]);
        return;
      case ExprKind::Global:
        readGlobal(Con::lookupGlobal(e->name, false), out);
        return;
      case ExprKind::Field:
        if (const ScriptValue* v = plainField(e, f, false)) {
          out.assign(*v);
          return;
        }
        [[fallthrough]];
      case ExprKind::LocalArray:
      case ExprKind::GlobalArray: {
        LValue lv;
        resolve(e, f, lv, false);
        read(lv, out);
        return;
      }
      case ExprKind::Binary:
        if (isConcat(e)) {
          std::string& text = out.editText();
          text.clear();
          append(e, f, text);
          // One check after joining covers the whole chain, nested chains included. Its result can
          // be ignored here, because going over the limit also sets the abort flag that the
          // callers test.
          ScriptEvaluator::checkStringLength(text.size());
          return;
        }
        if (e->op == TokenKind::StrEq || e->op == TokenKind::StrNe) {
          ScriptTemp t(stack(), 2);
          const ScriptValue& a = ref(e->a, f, t[0]);
          const ScriptValue& b = ref(e->b, f, t[1]);
          bool same = equalsIgnoreCase(a.getText(), b.getText());
          // Covers both operators at once. Equal texts give 1 for StrEq (true == true) and 0 for
          // StrNe (false == true); different texts give the reverse.
          out.setNumber((e->op == TokenKind::StrEq) == same ? 1 : 0);
          return;
        }
        out.setNumber(number(e, f));
        return;
      case ExprKind::Unary:
      case ExprKind::And:
      case ExprKind::Or:
        out.setNumber(number(e, f));
        return;
      case ExprKind::Ternary:
        if (cond(e->a, f))
          eval(e->b, f, out);
        else
          eval(e->c, f, out);
        return;
      case ExprKind::Assign:
        evalAssign(e, f, out);
        return;
      case ExprKind::PostIncDec: {
        if (e->a->kind == ExprKind::Local) {
          ScriptValue& slot = f.slots[e->a->slot];
          // The value handed on is the one after the change: with 4 in the slot, an increment
          // leaves 5 there and also yields 5.
          slot.setNumber(slot.getNumber() + (e->op == TokenKind::PlusPlus ? 1 : -1));
          out.setNumber(slot.getNumber());
          return;
        }
        LValue lv;
        // Resolving once for both the read and the write means that index expressions with side
        // effects run a single time.
        resolve(e->a, f, lv, true);
        read(lv, out);
        out.setNumber(out.getNumber() + (e->op == TokenKind::PlusPlus ? 1 : -1));
        write(lv, out);
        return;
      }
      case ExprKind::Call:
        evalCall(e, f, out);
        return;
      case ExprKind::MethodCall:
        evalMethodCall(e, f, out);
        return;
      case ExprKind::New:
        evalNew(e, f, out, 0);
        return;
    }
  }

  // Appends the text of a concatenation tree without making its parts as separate values. The
  // tree leans left (%a @ %b @ %c ...): its spine is walked, not recursed down.
  // With `skipHead` the leftmost operand is taken to be in `text` already.
  static void append(const ScriptExpr* e, ScriptFrame& f, std::string& text, bool skipHead = false) {
    std::vector<const ScriptExpr*>& spine = state().chainSpine;
    const size_t base = spine.size();
    const ScriptExpr* at = e;
    for (; isConcat(at); at = at->a)
      spine.push_back(at);
    if (!skipHead)
      appendOperand(at, f, text);
    // Takes the links from the innermost outwards, which is the written order. For %a SPC %b @ %c
    // the head %a is added first, then a space and %b, then %c. The separator belongs to the link
    // and goes in before its right operand.
    for (size_t i = spine.size(); i > base; --i) {
      const ScriptExpr* link = spine[i - 1];
      switch (link->op) {
        case TokenKind::Spc: text.push_back(' '); break;
        case TokenKind::Tab: text.push_back('\t'); break;
        case TokenKind::Nl: text.push_back('\n'); break;
        default: break;
      }
      // A right operand that is itself a concatenation is added to the same text directly, without
      // a temporary value. It puts its links above this chain's links on the shared spine and
      // removes them before returning.
      if (isConcat(link->b))
        append(link->b, f, text);
      else
        appendOperand(link->b, f, text);
    }
    spine.resize(base);
  }

  static void appendOperand(const ScriptExpr* e, ScriptFrame& f, std::string& text) {
    ScriptTemp t(stack());
    ref(e, f, *t).appendTo(text);
  }

  // ---- variables and fields
  static void buildName(const char* base, const std::vector<ScriptExpr*>& indices, ScriptFrame& f, std::string& out) {
    // A base `grid` with index texts 2 and 3 gives `grid2_3`; fields pass an empty base and get
    // `2_3`. One temporary serves all indices, as each is appended before the next is evaluated.
    out.assign(base);
    ScriptTemp t(stack());
    for (dsize_t i = 0; i < indices.size(); ++i) {
      if (i)
        out.push_back('_');
      ref(indices[i], f, *t).appendTo(out);
    }
  }

  // Finds the storage without reading or changing its value. With `forWrite` a missing global or
  // dynamic field may be made; without it the lookups only search. Index expressions are evaluated
  // here, so resolving twice would repeat their side effects.
  static void resolve(const ScriptExpr* e, ScriptFrame& f, LValue& lv, bool forWrite) {
    switch (e->kind) {
      case ExprKind::Local:
        lv.local = &f.slots[e->slot];
        return;
      case ExprKind::Global:
        lv.global = Con::lookupGlobal(e->name, forWrite);
        return;
      case ExprKind::LocalArray:
      case ExprKind::GlobalArray: {
        std::string name;
        buildName(e->name, e->list, f, name);
        StringTableEntry ste = StringTable->insert(name.c_str());
        if (e->kind == ExprKind::GlobalArray) {
          lv.global = Con::lookupGlobal(ste, forWrite);
          return;
        }
        // If the built name belongs to a variable with a slot, that slot is used, so %a[1] and a
        // variable named a1 in the same scope are one and the same.
        S32 slot = f.scope ? f.scope->find(ste) : -1;
        if (slot >= 0) {
          lv.local = &f.slots[slot];
          return;
        }
        if (!f.extra)
          f.extra = std::make_unique<std::unordered_map<StringTableEntry, ScriptValue>>();
        // Names that are known only at run time live in a map owned by the frame. Even a read
        // makes the entry here. Pointers to elements of an unordered_map survive later insertions,
        // so `local` stays good as the map grows.
        lv.local = &(*f.extra)[ste];
        return;
      }
      case ExprKind::Field: {
        ScriptTemp t(stack());
        const ScriptValue& o = ref(e->a, f, *t);
        lv.object = findFieldObject(e, o);
        lv.field = e->name;
        if (lv.object)
          lv.objectId = lv.object->getId();
        // With index expressions `found` starts out false: evaluating them may run script that
        // deletes the object, so read() and write() go back to the id, and no pointer to the
        // dynamic field is taken.
        lv.found = e->list.empty();
        if (lv.object && lv.found)
          lv.fieldValue = dynamicFieldOf(e, lv.object, forWrite);
        if (!e->list.empty()) {
          lv.hasArray = true;
          buildName("", e->list, f, lv.array);
        }
        // The field name is set even without an object, so a read quietly gives an empty value.
        // Only a write warns.
        if (!lv.object && forWrite)
          Con::warnf("%s (%d): Unable to find object: '%s' attempting to set field '%s'.", fileOf(f), e->line,
                     o.getText(), e->name);
        return;
      }
      default:
        return;
    }
  }

  // The object of a field access; one found by id is remembered on the node, so a loop over the
  // same object's fields looks it up once.
  static SimObject* findFieldObject(const ScriptExpr* e, const ScriptValue& o) {
    // Only numeric ids use the cache; an object given by name is looked up each time.
    if (!o.isNumber())
      return findObjectByValue(o);
    ScriptObjectCache& c = e->objectCache;
    const U32 removals = Sim::getRemovalCount();
    // The count is compared before the pointer is handed out, as any removal since then may have
    // freed the object. The id check catches a node that now sees a different object, as in a loop
    // over several.
    if (c.object && c.removals == removals && F64(c.id) == o.getNumber())
      return c.object;
    SimObject* obj = findObjectByValue(o);
    if (obj) {
      c.removals = removals;
      c.id = obj->getId();
      // The remembered position belongs to the previous object's fields, so it is dropped when
      // another object takes over the node.
      if (c.object != obj)
        c.fieldAt = 0xFFFFFFFFu;
      c.object = obj;
    }
    return obj;
  }

  // The dynamic field a plain `obj.name` access names; where it was found is remembered with the
  // object.
  static ScriptValue* dynamicFieldOf(const ScriptExpr* e, SimObject* obj, bool make) {
    ScriptObjectCache& c = e->objectCache;
    // An object that is not the cached one gets this throwaway position, so its lookup cannot
    // disturb what is remembered for the cached object.
    U32 elsewhere = 0xFFFFFFFFu;
    return obj->dynamicFieldValue(e->name, obj == c.object ? c.fieldAt : elsewhere, make);
  }

  // A global holding a number reads as that number; its text is made only if someone asks.
  static void readGlobal(Con::Dictionary::Entry* g, ScriptValue& out) {
    if (!g)
      out.setEmpty();
    else if (const ScriptValue* v = g->getValue())
      out.assign(*v);
    else if (g->isNumber())
      out.setNumber(g->getFloatValue());
    else
      out.setText(g->getStringValue());
  }

  // The field's object, unless it has gone since it was found.
  static SimObject* objectOf(const LValue& lv) {
    if (lv.found || !lv.object)
      return lv.object;
    return Sim::findObjectById(lv.objectId);
  }

  static void read(LValue& lv, ScriptValue& out) {
    if (lv.local) {
      out.assign(*lv.local);
    } else if (lv.global) {
      readGlobal(lv.global, out);
    } else if (lv.fieldValue && lv.found) {
      out.assign(*lv.fieldValue);
    } else if (lv.field) {
      if (SimObject* obj = objectOf(lv))
        obj->getDataFieldValue(lv.field, lv.hasArray ? lv.array.c_str() : nullptr, out);
      else
        out.setEmpty();
    } else {
      out.setEmpty();
    }
  }

  static void write(LValue& lv, const ScriptValue& v) {
    if (lv.local) {
      lv.local->assign(v);
    } else if (lv.global) {
      // A global that already holds a script value keeps that form and is assigned as a value.
      // Otherwise numbers are stored as numbers and only the rest as text.
      if (ScriptValue* value = lv.global->getValue())
        value->assign(v);
      else if (v.isNumber())
        lv.global->setFloatValue(v.getNumber());
      else
        lv.global->setStringValue(v.getText());
    } else if (lv.fieldValue && lv.found) {
      lv.fieldValue->assign(v);
    } else if (lv.field) {
      // If the object has been deleted in the meantime, the write is dropped without a message.
      if (SimObject* obj = objectOf(lv))
        obj->setDataFieldValue(lv.field, lv.hasArray ? lv.array.c_str() : nullptr, v);
    }
  }

  // Whether evaluating `e` may write a variable or field, or (given a target variable) may read
  // that target. A called function reaches globals and fields, never the caller's locals.
  static bool mayTouch(const ScriptExpr* e, const ScriptExpr* target) {
    // Errs on the side of true: an assignment counts whatever it writes to. With no target, a call
    // counts only through its arguments, because the callee cannot reach the caller's locals. For
    // a global or field target every call counts.
    if (!e)
      return false;
    const bool local = target && target->kind == ExprKind::Local;
    switch (e->kind) {
      case ExprKind::Assign:
      case ExprKind::PostIncDec:
      case ExprKind::New:
        return true;
      case ExprKind::Call:
      case ExprKind::MethodCall:
        if (target && !local)
          return true;
        break;
      case ExprKind::Local:
        if (local && e->slot == target->slot)
          return true;
        break;
      case ExprKind::LocalArray:
        // The built name may turn out to be that of the target variable, which cannot be known
        // before the indices are evaluated.
        if (local)
          return true;
        break;
      case ExprKind::Global:
      case ExprKind::Field:
        // A field of the same name may be the target's, whatever object it is read from.
        if (target && e->kind == target->kind && e->name == target->name)
          return true;
        break;
      case ExprKind::GlobalArray:
        if (target && !local)
          return true;
        break;
      default:
        break;
    }
    if (mayTouch(e->a, target) || mayTouch(e->b, target) || mayTouch(e->c, target))
      return true;
    for (const ScriptExpr* x : e->list)
      if (mayTouch(x, target))
        return true;
    return false;
  }

  // `target = target @ ...` (or SPC, TAB, NL) where nothing after the first operand can change or
  // read the target: the rest may then be appended to the target's own text.
  static bool appendsInPlace(const ScriptExpr* e) {
    // Worked out once per node, since the tree's shape does not change; a negative mark means not
    // yet known. `%s = %s @ %b` qualifies. `%s = "a" @ %s` does not, as its head is no variable,
    // nor does `%s = %s @ %s`, which would read the text while it grows.
    if (e->inPlace < 0) {
      const ScriptExpr* target = e->a;
      const ScriptExpr* head = e->b;
      while (isConcat(head))
        head = head->a;
      bool same = head != e->b && head->kind == target->kind &&
                  ((target->kind == ExprKind::Local && head->slot == target->slot) ||
                   (target->kind == ExprKind::Global && head->name == target->name) ||
                   (target->kind == ExprKind::Field && isPlainField(target) && isPlainField(head) &&
                    head->name == target->name && head->a->slot == target->a->slot));
      bool quiet = true;
      for (const ScriptExpr* link = e->b; same && quiet && isConcat(link); link = link->a)
        quiet = !mayTouch(link->b, target);
      e->inPlace = same && quiet ? 1 : 0;
    }
    return e->inPlace == 1;
  }

  // `%local.name`: found from a variable, without index expressions that could run anything.
  static bool isPlainField(const ScriptExpr* e) {
    return e->kind == ExprKind::Field && e->a->kind == ExprKind::Local && e->list.empty();
  }

  // A plain field's own value when its object and dynamic field are there (made, with `make`);
  // null sends the access the general way, which warns and handles registered fields.
  static ScriptValue* plainField(const ScriptExpr* e, ScriptFrame& f, bool make) {
    if (!isPlainField(e))
      return nullptr;
    SimObject* obj = findFieldObject(e, f.slots[e->a->slot]);
    return obj ? dynamicFieldOf(e, obj, make) : nullptr;
  }

  // Appends in place when the target's storage can take it; false leaves everything untouched.
  static bool appendAssign(const ScriptExpr* e, ScriptFrame& f, ScriptValue& out, bool used) {
    if (e->op != TokenKind::Assign || !appendsInPlace(e))
      return false;
    const ScriptExpr* target = e->a;
    std::string* text = nullptr;
    ScriptValue* local = nullptr;
    Con::Dictionary::Entry* global = nullptr;
    if (target->kind == ExprKind::Local) {
      local = &f.slots[target->slot];
      text = &local->editText();
    } else if (target->kind == ExprKind::Field) {
      // A registered field's text goes through its type, and a missing object warns: both take
      // the plain form.
      SimObject* obj = findFieldObject(target, f.slots[target->a->slot]);
      local = obj ? dynamicFieldOf(target, obj, true) : nullptr;
      if (!local)
        return false;
      text = &local->editText();
    } else {
      global = Con::lookupGlobal(target->name, true);
      text = global ? global->editText() : nullptr;
    }
    if (!text)
      return false;
    // The target's text already is the head, so only the new parts are added. A loop that builds a
    // long string therefore does not copy the whole of it on each pass. appendsInPlace has made
    // sure that no operand rewrites this text meanwhile.
    append(e->b, f, *text, true);
    ScriptEvaluator::checkStringLength(text->size());
    // Handing the value on would copy the whole text, so it is done only when someone reads it.
    if (!used)
      out.setEmpty();
    else if (local)
      out.assign(*local);
    else
      out.setText(text->data(), text->size());
    return true;
  }

  static void evalAssign(const ScriptExpr* e, ScriptFrame& f, ScriptValue& out, bool used = true) {
    const ScriptExpr* target = e->a;
    if (appendAssign(e, f, out, used))
      return;
    if (e->op == TokenKind::Assign) {
      // In a plain assignment the right side runs before the target is looked up. The object and
      // field found afterwards are therefore current, whatever the right side deleted or created.
      eval(e->b, f, out);
      if (target->kind == ExprKind::Local) {
        // A value nobody reads moves into the slot instead of being copied.
        if (used)
          f.slots[target->slot].assign(out);
        else
          f.slots[target->slot].moveFrom(out);
        return;
      }
      // Makes the dynamic field if needed. Null means there is no such object or the field is not
      // a dynamic one, and the general way below deals with both.
      if (ScriptValue* field = plainField(target, f, true)) {
        if (used)
          field->assign(out);
        else
          field->moveFrom(out);
        return;
      }
      LValue lv;
      resolve(target, f, lv, true);
      write(lv, out);
      return;
    }
    LValue lv;
    resolve(target, f, lv, true);
    // The left value is read before the right side runs: with %x at 4, `%x += (%x = 10)` adds 4
    // and 10 and stores 14.
    read(lv, out);
    F64 a = out.getNumber();
    lv.found = false;  // the right side may run script that deletes the object
    F64 b = number(e->b, f);
    out.setNumber(arith(e->op, a, b));
    write(lv, out);
  }

  // ---- calls
  static void lookup(const ScriptExpr* e, Namespace* ns, Namespace::Entry*& entry, ScriptFunction*& fn) {
    ScriptCallCache& c = e->cache;
    U32 version = Namespace::getVersion();
    // The cached result holds only for the same namespace and namespace version, so a method call
    // node that meets objects of another namespace searches again. A failed search is cached as
    // well, as a null entry.
    if (c.version == version && c.key == ns) {
      entry = static_cast<Namespace::Entry*>(c.entry);
      fn = static_cast<ScriptFunction*>(c.function);
      return;
    }
    entry = ns ? ns->lookup(e->name) : nullptr;
    // Stays null for an entry whose body is not a ScriptFunction; the callers send those to
    // callNative.
    fn = entry ? dynamic_cast<ScriptFunction*>(entry->getScriptBody()) : nullptr;
    c.version = version;
    c.key = ns;
    c.entry = entry;
    c.function = fn;
  }

  static void evalArgsDiscarded(const std::vector<ScriptExpr*>& args, ScriptFrame& f) {
    for (const ScriptExpr* a : args) {
      ScriptTemp t(stack());
      eval(a, f, *t);
    }
  }

  static void evalCall(const ScriptExpr* e, ScriptFrame& f, ScriptValue& out) {
    Namespace* ns;
    // Parent:: starts from the namespace the running function was defined in, not from the
    // object's own. Otherwise a function inherited through several levels would find itself again
    // and recurse.
    if (e->parentCall)
      ns = f.ns ? f.ns->getParent() : nullptr;
    else if (e->nsName)
      ns = Namespace::findExisting(e->nsName);
    else
      ns = Namespace::global();
    Namespace::Entry* entry;
    ScriptFunction* fn;
    lookup(e, ns, entry, fn);
    if (!entry) {
      // The arguments of an unknown function are still evaluated, so their side effects happen all
      // the same.
      evalArgsDiscarded(e->list, f);
      if (e->parentCall)
        Con::warnf("Parent::%s: Unknown command.", e->name);
      else if (e->nsName)
        Con::warnf("%s::%s: Unknown command.", e->nsName, e->name);
      else
        Con::warnf("%s: Unknown command.", e->name);
      out.setEmpty();
      return;
    }
    // Script functions get values in slots, while other entries get text. A call through a
    // namespace, such as Parent::onAdd(%this), may name its object in the first argument, which
    // callNative is told to look at.
    if (fn)
      callScript(*fn, entry, e->list, nullptr, f, out);
    else
      callNative(entry, e, nullptr, ns != Namespace::global(), f, out);
  }

  static void evalMethodCall(const ScriptExpr* e, ScriptFrame& f, ScriptValue& out) {
    SimObjectId id;
    Namespace* ns;
    {
      ScriptTemp t(stack());
      const ScriptValue& o = ref(e->a, f, *t);
      SimObject* obj = findObjectByValue(o);
      if (!obj) {
        Con::warnf("%s (%d): Unable to find object: '%s' attempting to call function '%s'", fileOf(f), e->line,
                   o.getText(), e->name);
        out.setEmpty();
        return;
      }
      // Only the id and the namespace leave this block. The object pointer must not, because
      // evaluating the arguments may delete the object.
      id = obj->getId();
      ns = obj->getNamespace();
    }
    Namespace::Entry* entry;
    ScriptFunction* fn;
    lookup(e, ns, entry, fn);
    if (!entry) {
      Con::warnf("%s::%s: Unknown command.", ns ? ns->getName() : "", e->name);
      out.setEmpty();
      return;
    }
    ScriptValue idValue;
    idValue.setNumber(F64(id));
    if (fn)
      callScript(*fn, entry, e->list, &idValue, f, out);
    else
      callNative(entry, e, &idValue, true, f, out);
  }

  // Pushes the callee's slots first and evaluates the arguments directly into them, which saves a
  // copy. For parameters (%this, %a) and a call %o.f(1, 2), the id goes to %this and 1 to %a,
  // while 2 is evaluated and dropped.
  static void callScript(const ScriptFunction& fn, Namespace::Entry* entry, const std::vector<ScriptExpr*>& args,
                         const ScriptValue* self, ScriptFrame& f, ScriptValue& out) {
    const ScriptFunctionDecl& d = fn.decl();
    ScriptValueStack& st = stack();
    ScriptValueStack::Mark mark = st.mark();
    ScriptValue* slots = st.push(fn.frameSize());
    dsize_t p = 0;
    if (self) {
      if (!d.params.empty())
        slots[d.params[0]].assign(*self);
      p = 1;
    }
    for (const ScriptExpr* a : args) {
      if (p < d.params.size()) {
        eval(a, f, slots[d.params[p]]);
      } else {
        ScriptTemp t(st);
        eval(a, f, *t);
      }
      ++p;
    }
    // An abort while evaluating the arguments must keep the body from starting. The slots are
    // released below in either case.
    if (!state().aborting)
      ScriptEvaluator::runFunction(fn, entry->mNamespace, slots, out);
    else
      out.setEmpty();
    st.release(mark);
  }

  // C++ entries (and bodies from elsewhere) take text: argv[0] the name, then the object's id for
  // methods, then the arguments.
  static void callNative(Namespace::Entry* entry, const ScriptExpr* e, const ScriptValue* self, bool objectFromArg,
                         ScriptFrame& f, ScriptValue& out) {
    const std::vector<ScriptExpr*>& args = e->list;
    dsize_t argc = 1 + (self ? 1 : 0) + args.size();
    ScriptTemp values(stack(), argc);
    const ScriptValue* smallArgs[16];
    std::vector<const ScriptValue*> largeArgs;
    const ScriptValue** argValues = smallArgs;
    // Up to 16 entries, the name included, fit in arrays on the C++ stack; longer calls use
    // vectors. `argc` is fixed beforehand, so the pointers into them stay valid.
    if (argc > 16) {
      largeArgs.resize(argc);
      argValues = largeArgs.data();
    }
    // Locals and constants are read where they live unless a later argument could change them.
    if (e->inPlace < 0) {
      bool quiet = true;
      for (const ScriptExpr* a : args)
        quiet = quiet && !mayTouch(a, nullptr);
      e->inPlace = quiet ? 1 : 0;
    }
    dsize_t n = 1;
    if (self) {
      values[n].assign(*self);
      argValues[n] = &values[n];
      ++n;
    }
    for (const ScriptExpr* a : args) {
      // For f(%x, %x = 5) the mark is 0, so the first argument is copied and still has the old
      // value after the second has run. The comma expression evaluates into the temporary and then
      // takes its address.
      argValues[n] = e->inPlace ? &ref(a, f, values[n]) : (eval(a, f, values[n]), &values[n]);
      ++n;
    }
    if (state().aborting) {
      out.setEmpty();
      return;
    }
    const char* small[16];
    std::vector<const char*> large;
    const char** argv = small;
    if (argc > 16) {
      large.resize(argc);
      argv = large.data();
    }
    // The argv texts belong to the values behind them, so the temporaries have to outlive the
    // call. Entry 0 has a name but no value: argValues[0] is never set.
    argv[0] = e->name;
    for (dsize_t i = 1; i < argc; ++i)
      argv[i] = argValues[i]->getText();
    // The object is looked up again now: making the arguments may have deleted it.
    SimObject* obj = nullptr;
    if (self || (objectFromArg && argc > 1)) {
      // Entry 1 is the object in both cases. For a method a missing object ends the call; for a
      // namespace call it only means that the function runs without one.
      obj = findObjectByValue(*argValues[1]);
      if (self && !obj) {
        Con::warnf("%s (%d): Unable to find object: '%s' attempting to call function '%s'", fileOf(f), e->line,
                   values[1].getText(), e->name);
        out.setEmpty();
        return;
      }
    }
    Con::ReturnBufferMark mark = Con::getReturnBufferMark();
    ScriptEngineState& st = state();
    // The C++ function may run script that calls C++ again, so the outer call's arguments are put
    // back afterwards.
    const ScriptValue* const* savedArgs = st.nativeArgs;
    const dsize_t savedArgc = st.nativeArgc;
    st.nativeArgs = argValues;
    st.nativeArgc = argc;
    // The direct way passes a null object to the callback, so it is tried only when there is none.
    if (obj || !callPlainCallback(entry, S32(argc), argv, out)) {
      const char* result = entry->execute(S32(argc), argv, obj);
      out.setText(result ? result : "");
    }
    st.nativeArgs = savedArgs;
    st.nativeArgc = savedArgc;
    // Released only after the result has been put into `out`, since the returned text may lie in a
    // buffer taken during the call.
    Con::releaseReturnBuffer(mark);
  }

  // Plain C++ functions called straight from their callback: numbers stay numbers instead of
  // being printed and read back. Float results keep the entry's own "%g" text, so they go the
  // usual way (false).
  static bool callPlainCallback(Namespace::Entry* entry, S32 argc, const char** argv, ScriptValue& out) {
    switch (entry->mType) {
      case Namespace::StringCallbackType:
      case Namespace::IntCallbackType:
      case Namespace::BoolCallbackType:
      case Namespace::VoidCallbackType:
        break;
      default:
        return false;
    }
    // A wrong argument count still returns true: the call has been dealt with, and false would
    // make the caller run it a second time through execute().
    if (!entry->checkArgCount(argc)) {
      out.setEmpty();
      return true;
    }
    switch (entry->mType) {
      case Namespace::StringCallbackType: {
        const char* result = entry->cb.mStringCallbackFunc(nullptr, argc, argv);
        out.setText(result ? result : "");
        break;
      }
      case Namespace::IntCallbackType:
        out.setNumber(F64(entry->cb.mIntCallbackFunc(nullptr, argc, argv)));
        break;
      case Namespace::BoolCallbackType:
        out.setNumber(entry->cb.mBoolCallbackFunc(nullptr, argc, argv) ? 1 : 0);
        break;
      default:
        entry->cb.mVoidCallbackFunc(nullptr, argc, argv);
        out.setEmpty();
        break;
    }
    return true;
  }

  // ---- new and datablock
  static void evalNew(const ScriptExpr* e, ScriptFrame& f, ScriptValue& out, SimObjectId enclosingId);
};

// Evaluates the class, name, copy source and arguments first, then creates the object, sets its
// fields, registers it, puts it in a group, preloads a datablock and finally builds the children.
// `enclosingId` is the object whose block this one stands in, or 0.
void Eval::evalNew(const ScriptExpr* e, ScriptFrame& f, ScriptValue& out, SimObjectId enclosingId) {
  const ScriptNewInfo& ni = *e->newInfo;
  // Set up front so that every early return below yields 0, the mark of a failed creation.
  out.setNumber(0);
  ScriptValueStack& st = stack();
  std::string className;
  if (ni.classExpr) {
    ScriptTemp t(st);
    eval(ni.classExpr, f, *t);
    className = t->getText();
  } else {
    className = ni.className;
  }
  std::string name;
  if (ni.nameExpr) {
    ScriptTemp t(st);
    eval(ni.nameExpr, f, *t);
    name = t->getText();
  }
  SimObject* copySource = nullptr;
  if (ni.copyExpr) {
    ScriptTemp t(st);
    eval(ni.copyExpr, f, *t);
    copySource = findObjectByValue(*t);
    if (!copySource)
      Con::warnf("%s (%d): Unable to find copy source '%s' for object '%s'.", fileOf(f), e->line, t->getText(),
                 name.c_str());
  }
  // The extra element keeps the count above zero when there are no arguments.
  ScriptTemp args(st, ni.args.size() + 1);
  for (dsize_t i = 0; i < ni.args.size(); ++i)
    eval(ni.args[i], f, args[i]);
  // One check serves all the expressions above, because nothing has been created yet that would
  // need undoing.
  if (state().aborting)
    return;

  AbstractClassRep* rep = AbstractClassRep::findClassRep(className.c_str());
  SimObject* obj = nullptr;
  bool reused = false;
  if (ni.datablock && !name.empty()) {
    // A datablock declared again with its class updates the existing one.
    if (SimObject* existing = Sim::findObject(name.c_str())) {
      if (!rep || existing->getClassRep() != rep) {
        Con::errorf("%s (%d): Cannot re-declare object '%s' with a different class (%s instead of %s).", fileOf(f),
                    e->line, name.c_str(), className.c_str(), existing->getClassName());
        return;
      }
      // An existing datablock skips creation, copying, arguments and registration. Only its fields
      // are set and preload runs again.
      obj = existing;
      reused = true;
    }
  }
  if (!obj) {
    ConsoleObject* co = rep ? rep->createInstance() : nullptr;
    if (!co) {
      Con::errorf("%s (%d): Unable to instantiate non-existent class %s.", fileOf(f), e->line, className.c_str());
      return;
    }
    obj = dynamic_cast<SimObject*>(co);
    if (!obj || (ni.datablock && !dynamic_cast<SimDataBlock*>(obj))) {
      Con::errorf("%s (%d): Unable to instantiate %s: it is not a %s.", fileOf(f), e->line, className.c_str(),
                  ni.datablock ? "datablock class" : "simulation object class");
      // Deletes through `co`, as `obj` is null when the cast failed. The object was never
      // registered, so a plain delete is enough.
      delete co;
      return;
    }
    // Copied before the field block is applied, so fields written in the script override those of
    // the source.
    if (copySource)
      obj->assignFieldsFrom(copySource);
    std::vector<const char*> argv(ni.args.size());
    for (dsize_t i = 0; i < ni.args.size(); ++i)
      argv[i] = args[i].getText();
    if (!obj->processArguments(S32(argv.size()), argv.data())) {
      delete obj;
      return;
    }
  }
  // Field values may run script that deletes objects: hold this one until we are done with it.
  SimObjectId id = obj->getId();
  // Every way out from here on has to give the use count back with decUseCount.
  obj->incUseCount();
  std::string array;
  for (const ScriptFieldInit& field : ni.fields) {
    ScriptTemp v(st);
    eval(field.value, f, *v);
    const char* arrayText = nullptr;
    if (!field.indices.empty()) {
      buildName("", field.indices, f, array);
      arrayText = array.c_str();
    }
    // Tested before storing, so that the leftover value of an aborted expression never reaches the
    // field.
    if (state().aborting)
      break;
    obj->setDataFieldValue(field.name, arrayText, *v);
  }
  // A new object is not registered yet and is deleted directly. A reused datablock stays alive and
  // keeps the fields set so far.
  if (state().aborting || (reused && obj->isDeleted())) {
    obj->decUseCount();
    if (!reused)
      delete obj;
    return;
  }
  if (!reused) {
    bool ok = name.empty() ? obj->registerObject() : obj->registerObject(name.c_str());
    if (!ok) {
      Con::errorf("%s (%d): Register object failed for object %s of class %s.", fileOf(f), e->line,
                  name.empty() ? "(unnamed)" : name.c_str(), className.c_str());
      obj->decUseCount();
      delete obj;
      return;
    }
    // Read again after registering, so that the children and the result carry the id of the
    // registered object.
    id = obj->getId();
    if (!ni.datablock && !obj->isDeleted()) {
      // The enclosing object takes the new one if it is a set; otherwise the group named by
      // instantGroup does, and failing that the root group. The enclosing object is found by id
      // because it may have been deleted meanwhile.
      SimObject* enclosing = enclosingId ? Sim::findObjectById(enclosingId) : nullptr;
      SimSet* set = enclosing ? dynamic_cast<SimSet*>(enclosing) : nullptr;
      if (!set) {
        SimObject* instant = Sim::findObject(Con::getVariable("instantGroup"));
        set = instant ? dynamic_cast<SimGroup*>(instant) : nullptr;
        if (!set)
          set = Sim::getRootGroup();
      }
      // An object that is already in a group stays there, and one that is itself the chosen set is
      // not added to itself.
      if (set && !obj->getGroup() && set != obj)
        set->addObject(obj);
    }
  }
  if (ni.datablock && !obj->isDeleted()) {
    char errorBuffer[256] = "";
    if (!static_cast<SimDataBlock*>(obj)->preload(true, errorBuffer)) {
      Con::errorf("%s (%d): preload failed for %s: %s.", fileOf(f), e->line, obj->getName() ? obj->getName() : "",
                  errorBuffer);
      // The object is registered by now, so it goes through deleteObject() instead of a plain
      // delete. The hold is dropped afterwards.
      obj->deleteObject();
      obj->decUseCount();
      return;
    }
  }
  // Asked before the hold is dropped, because the object may not exist after that. From here on
  // only the id is used.
  bool alive = !obj->isDeleted();
  obj->decUseCount();
  if (!alive)
    return;
  // Children come last, when the parent can be found by its id. A child that fails leaves its
  // siblings and the parent alone; only an abort stops the rest, and the result is then still 0.
  for (const ScriptExpr* child : ni.children) {
    ScriptTemp t(st);
    evalNew(child, f, *t, id);
    if (state().aborting)
      return;
  }
  out.setNumber(F64(id));
}

} // namespace

// ---- ScriptRunScope

ScriptRunScope::ScriptRunScope(const char* name) {
  ScriptEngineState& st = state();
  mSavedFile = st.currentFile;
  mSavedStepLimit = st.stepLimit;
  // The outermost run starts with fresh counters and a cleared abort flag, and measures stack use
  // from this frame. Nested runs go on with the shared counters.
  mOutermost = st.entryDepth++ == 0;
  if (mOutermost) {
    st.stackBase = static_cast<const char*>(__builtin_frame_address(0));
    st.steps = 0;
    st.stepLimit = st.stepBudget;
    st.aborting = false;
    return;
  }
  // A run begun while another is being ended does not start. Since it was not entered, its
  // destructor leaves the abort flag alone.
  if (st.aborting) {
    mEntered = false;
    return;
  }
  if (name) {
    const char* here = static_cast<const char*>(__builtin_frame_address(0));
    // Takes the distance in whichever direction the stack grows; subtracting the wrong way round
    // would wrap to a huge unsigned size.
    dsize_t used = st.stackBase > here ? dsize_t(st.stackBase - here) : dsize_t(here - st.stackBase);
    if (st.callDepth >= st.maxCallDepth || used > st.maxStackBytes) {
      Con::errorf("%s: script calls nested too deeply (more than %d); run stopped.", name, st.callDepth);
      // Only this nested run is refused. The abort flag stays clear, so the enclosing script
      // carries on.
      mEntered = false;
      return;
    }
    ++st.callDepth;
    mCounted = true;
  }
  // A nested run gets half of the steps left: at 200 of 1000 its limit is 200 + 800 / 2 = 600. If
  // it runs out, the enclosing run still has steps to go on with. The inner comparison keeps the
  // unsigned difference from wrapping.
  if (st.stepBudget)
    st.stepLimit = st.steps + (st.stepLimit > st.steps ? st.stepLimit - st.steps : 0) / 2;
}

ScriptRunScope::~ScriptRunScope() {
  ScriptEngineState& st = state();
  st.currentFile = mSavedFile;
  // Limits are absolute counts and `steps` is not set back, so whatever a nested run used stays
  // charged to the enclosing one.
  st.stepLimit = mSavedStepLimit;
  if (mCounted)
    --st.callDepth;
  // What ended this run ends here; an enclosing run being ended goes on being ended.
  if (mEntered)
    st.aborting = false;
  --st.entryDepth;
}

bool ScriptRunScope::failed() const { return !mEntered || state().aborting; }

// ---- ScriptEvaluator

void ScriptEvaluator::abortRun(const char* reason) {
  ScriptEngineState& st = state();
  // Only the first reason is printed; limits hit while unwinding add no further messages. The
  // function returns normally, so callers have to test the flag themselves.
  if (st.aborting)
    return;
  st.aborting = true;
  Con::errorf("%s", reason);
}

const ScriptValue* ScriptEvaluator::argumentValue(S32 index, const char* text) {
  const ScriptEngineState& st = state();
  // Index 0 is the function's name and has no value behind it, so it must never be read from
  // nativeArgs.
  if (index <= 0 || dsize_t(index) >= st.nativeArgc || !text)
    return nullptr;
  const ScriptValue* v = st.nativeArgs[index];
  // Compares pointers, not characters: the value is handed out only if `text` is the very argument
  // text it produced, not an equal string from elsewhere.
  return v && v->getText() == text ? v : nullptr;
}

bool ScriptEvaluator::checkStringLength(dsize_t length) {
  ScriptEngineState& st = state();
  // A length exactly at the limit passes, and a limit of 0 turns the check off.
  if (st.maxStringLength == 0 || length <= st.maxStringLength)
    return true;
  char reason[128];
  dSprintf(reason, sizeof(reason), "Script string of %zu characters is over the limit of %zu; run stopped.",
           length, st.maxStringLength);
  abortRun(reason);
  return false;
}

void ScriptEvaluator::runUnit(const ScriptUnitRef& unit, ScriptValue& result) {
  ScriptEngineState& st = state();
  StringTableEntry savedFile = st.currentFile;
  st.currentFile = unit->getFileName();
  ScriptValueStack::Mark mark = st.values.mark();
  ScriptFrame frame;
  frame.scope = &unit->topScope();
  // Asks for at least one slot, so that a unit without variables still gets a valid pointer.
  frame.slots = st.values.push(frame.scope->slotCount > 0 ? dsize_t(frame.scope->slotCount) : 1);
  // The frame only points to the caller's reference, which therefore has to last for the whole
  // run. Function declarations take theirs from it.
  frame.unit = &unit;
  frame.result = &result;
  // A unit that ends without a top-level return leaves this empty value as its result.
  result.setEmpty();
  Eval::execList(unit->topStatements(), frame);
  frame.extra.reset();
  st.values.release(mark);
  st.currentFile = savedFile;
}

void ScriptEvaluator::runFunction(const ScriptFunction& fn, Namespace* ns, ScriptValue* slots, ScriptValue& result) {
  ScriptEngineState& st = state();
  result.setEmpty();
  if (st.aborting)
    return;
  const char* here = static_cast<const char*>(__builtin_frame_address(0));
  dsize_t used = st.stackBase > here ? dsize_t(st.stackBase - here) : dsize_t(here - st.stackBase);
  // With a limit of 1000, a thousand nested frames may run and the next one stops here. Unlike a
  // refused ScriptRunScope, this aborts the run in progress.
  if (st.callDepth >= st.maxCallDepth || used > st.maxStackBytes) {
    char reason[200];
    dSprintf(reason, sizeof(reason), "%s: script calls nested too deeply (more than %d); run stopped.",
             fn.decl().name, st.callDepth);
    abortRun(reason);
    return;
  }
  ++st.callDepth;
  StringTableEntry savedFile = st.currentFile;
  st.currentFile = fn.unit().getFileName();
  ScriptFrame frame;
  // The slots belong to callScript, which has filled in the parameters and releases them after the
  // return, so nothing is released here.
  frame.slots = slots;
  frame.scope = &fn.decl().scope;
  // The namespace that holds the function; evalCall takes its parent to resolve Parent:: calls.
  frame.ns = ns;
  frame.result = &result;
  frame.unit = &fn.unitRef();
  Eval::execList(fn.decl().body, frame);
  // Script aborts unwind by ordinary returns, so the file and the depth are put back in that case
  // too.
  st.currentFile = savedFile;
  --st.callDepth;
}
