#pragma once
// A function defined in script, as its namespace holds it. It keeps its compiled unit alive.

#include "console/consoleInternal.h"
#include "console/script/scriptAst.h"

class ScriptFunction : public Con::ScriptFunctionBody {
public:
  ScriptFunction(ScriptUnitRef unit, const ScriptFunctionDecl* decl) : mUnit(std::move(unit)), mDecl(decl) {}

  // Entry from C++ (Con::execute and friends): the arguments arrive as text.
  const char* call(Namespace::Entry* entry, SimObject* thisObj, S32 argc, const char** argv) override;

  const ScriptFunctionDecl& decl() const { return *mDecl; }
  const ScriptUnit& unit() const { return *mUnit; }
  const ScriptUnitRef& unitRef() const { return mUnit; }
  // Slots a frame of this function needs (never 0, so a frame always has an address).
  dsize_t frameSize() const { return mDecl->scope.slotCount > 0 ? dsize_t(mDecl->scope.slotCount) : 1; }

private:
  ScriptUnitRef mUnit;
  const ScriptFunctionDecl* mDecl;
};
