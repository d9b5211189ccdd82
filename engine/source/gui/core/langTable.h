#pragma once
// A language table: the interface's texts of one language, numbered from 0 in the order they were
// added. Controls find theirs by name through `langTableMod`.

#include <string>
#include <vector>

#include "console/sim/simObject.h"

class LangTable : public SimObject {
  typedef SimObject Parent;

public:
  DECLARE_CONOBJECT(LangTable);

  // The new string's id.
  S32 addString(const char* text);
  // nullptr for an id that is not in the table.
  const char* getString(S32 id) const;
  S32 getNumStrings() const { return S32(mStrings.size()); }

private:
  std::vector<std::string> mStrings;
};
