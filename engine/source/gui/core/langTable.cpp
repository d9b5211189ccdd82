/*
 * Keeps the strings in a vector whose index is the id and gives scripts the same operations;
 * nothing here removes an entry, so an id stays good for the table's life.
 */
#include "gui/core/langTable.h"

IMPLEMENT_CONOBJECT(LangTable);

S32 LangTable::addString(const char* text) {
  mStrings.emplace_back(text ? text : "");
  return S32(mStrings.size()) - 1;
}

// The pointer holds only until the next addString, which may move the strings.
const char* LangTable::getString(S32 id) const {
  return id >= 0 && id < S32(mStrings.size()) ? mStrings[size_t(id)].c_str() : nullptr;
}

ConsoleMethod(LangTable, addString, S32, 3, 3, "(string text) adds a string and returns its id") {
  return object->addString(argv[2]);
}

ConsoleMethod(LangTable, getString, const char*, 3, 3, "(int id) returns the string of that id") {
  const char* text = object->getString(dAtoi(argv[2]));
  return text ? text : "";
}

ConsoleMethod(LangTable, getNumStrings, S32, 2, 2, "returns how many strings the table holds") {
  return object->getNumStrings();
}
