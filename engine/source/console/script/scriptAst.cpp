/*
 * Creates the nodes of a script tree: each is owned by a vector of unique_ptr in the unit, so the
 * bare pointer handed back survives the vector's growth and dies with the unit.
 */
#include "console/script/scriptAst.h"

ScriptExpr* ScriptUnit::newExpr(ExprKind kind, S32 line) {
  mExprs.push_back(std::make_unique<ScriptExpr>());
  ScriptExpr* e = mExprs.back().get();
  e->kind = kind;
  e->line = line;
  return e;
}

ScriptStmt* ScriptUnit::newStmt(StmtKind kind, S32 line) {
  mStmts.push_back(std::make_unique<ScriptStmt>());
  ScriptStmt* s = mStmts.back().get();
  s->kind = kind;
  s->line = line;
  return s;
}

ScriptNewInfo* ScriptUnit::newNewInfo() {
  mNewInfos.push_back(std::make_unique<ScriptNewInfo>());
  return mNewInfos.back().get();
}

ScriptFunctionDecl* ScriptUnit::newFunction() {
  mFunctions.push_back(std::make_unique<ScriptFunctionDecl>());
  return mFunctions.back().get();
}
