// Word, field and record functions: a text split at separator characters into units, where
// each separator ends a unit (so two separators in a row hold an empty unit).

#include <cstring>
#include <string>

#include "console/console.h"
#include "console/script/scriptEvaluator.h"
#include "console/script/scriptValue.h"
#include "core/stringFunctions.h"

namespace {

// A separator set as a table, so that splitting costs one look-up per character.
struct Separators {
  explicit Separators(const char* chars) : pad(chars[0]) {
    for (const char* c = chars; *c; ++c)
      table[U8(*c)] = true;
  }
  bool operator()(char c) const { return table[U8(c)]; }
  bool table[256] = {};
  char pad;   // what a text too short for setWord/setField is padded with
};

const Separators kWordSeps(" \t\n");
const Separators kFieldSeps("\t\n");
const Separators kRecordSeps("\n");

char* returnCopy(const char* text, dsize_t length) {
  char* out = Con::getReturnBuffer(U32(length + 1));
  std::memcpy(out, text, length);
  out[length] = 0;
  return out;
}
const char* returnString(const std::string& s) { return returnCopy(s.data(), s.size()); }

// The length of the unit at `text`.
inline dsize_t unitLength(const char* text, const Separators& seps) {
  const char* p = text;
  while (*p && !seps(*p))
    ++p;
  return dsize_t(p - text);
}

S32 argIndex(const char* text) { return Con::toS32(Con::parseNumber(text)); }

// Where unit `index` starts, or nullptr when the text has fewer units.
const char* unitStart(const char* text, S32 index, const Separators& seps) {
  if (index < 0)
    return nullptr;
  while (index-- > 0) {
    dsize_t n = unitLength(text, seps);
    if (text[n] == 0)
      return nullptr;
    text += n + 1;
  }
  return text;
}

U32 unitCount(const char* text, const Separators& seps) {
  if (!*text)
    return 0;
  U32 count = 1;
  for (; *text; ++text)
    if (seps(*text))
      ++count;
  return count;
}

const char* getUnit(const char* text, S32 index, const Separators& seps) {
  const char* start = unitStart(text, index, seps);
  if (!start)
    return "";
  return returnCopy(start, unitLength(start, seps));
}

// Units first..last inclusive with their separators; last < 0 means to the end.
const char* getUnits(const char* text, S32 first, S32 last, const Separators& seps) {
  const char* start = unitStart(text, first, seps);
  if (!start || (last >= 0 && last < first))
    return "";
  const char* end = start;
  for (S32 i = first;; ++i) {
    end += unitLength(end, seps);
    if (*end == 0 || (last >= 0 && i >= last))
      break;
    ++end;
  }
  return returnCopy(start, dsize_t(end - start));
}

// Replaces unit `index`; a text with fewer units is padded with the first separator.
const char* setUnit(const char* text, S32 index, const char* replacement, const Separators& seps) {
  if (index < 0)
    return returnCopy(text, std::strlen(text));
  std::string out;
  const char* p = text;
  S32 i = 0;
  for (; i < index; ++i) {
    dsize_t n = unitLength(p, seps);
    if (p[n] == 0) {
      p += n;
      break;
    }
    p += n + 1;
  }
  out.assign(text, dsize_t(p - text));
  // Padding grows with the index: keep it within the text cap, and within reason without one.
  dsize_t padding = dsize_t(index - i);
  if (padding > (1u << 20) || !ScriptEvaluator::checkStringLength(out.size() + padding)) {
    if (padding > (1u << 20))
      Con::errorf("setWord/setField: index %d is too far past the end of the text.", index);
    return "";
  }
  for (; i < index; ++i)
    out.push_back(seps.pad);
  out.append(replacement);
  p += unitLength(p, seps);
  out.append(p);
  return ScriptEvaluator::checkStringLength(out.size()) ? returnString(out) : "";
}

const char* removeUnit(const char* text, S32 index, const Separators& seps) {
  const char* start = unitStart(text, index, seps);
  if (!start)
    return returnCopy(text, std::strlen(text));
  const char* end = start + unitLength(start, seps);
  std::string out;
  if (*end) {
    out.assign(text, dsize_t(start - text));
    out.append(end + 1);
  } else {
    // The last unit goes with the separator before it.
    out.assign(text, start > text ? dsize_t(start - text - 1) : 0);
  }
  return returnString(out);
}

} // namespace

// ---- words
ConsoleFunction(getWord, const char*, 3, 3, "getWord(text, index)") { return getUnit(argv[1], argIndex(argv[2]), kWordSeps); }
ConsoleFunction(getWords, const char*, 3, 4, "getWords(text, first[, last])") {
  return getUnits(argv[1], argIndex(argv[2]), argc > 3 ? argIndex(argv[3]) : -1, kWordSeps);
}
ConsoleFunction(getWordCount, S32, 2, 2, "getWordCount(text)") { return S32(unitCount(argv[1], kWordSeps)); }
ConsoleFunction(setWord, const char*, 4, 4, "setWord(text, index, replacement)") {
  return setUnit(argv[1], argIndex(argv[2]), argv[3], kWordSeps);
}
ConsoleFunction(removeWord, const char*, 3, 3, "removeWord(text, index)") {
  return removeUnit(argv[1], argIndex(argv[2]), kWordSeps);
}
ConsoleFunction(firstWord, const char*, 2, 2, "firstWord(text)") { return getUnit(argv[1], 0, kWordSeps); }
ConsoleFunction(restWords, const char*, 2, 2, "restWords(text)") {
  const char* rest = unitStart(argv[1], 1, kWordSeps);
  return rest ? returnCopy(rest, std::strlen(rest)) : "";
}

// ---- fields (tab or newline separated)
ConsoleFunction(getField, const char*, 3, 3, "getField(text, index)") { return getUnit(argv[1], argIndex(argv[2]), kFieldSeps); }
ConsoleFunction(getFields, const char*, 3, 4, "getFields(text, first[, last])") {
  return getUnits(argv[1], argIndex(argv[2]), argc > 3 ? argIndex(argv[3]) : -1, kFieldSeps);
}
ConsoleFunction(getFieldCount, S32, 2, 2, "getFieldCount(text)") { return S32(unitCount(argv[1], kFieldSeps)); }
ConsoleFunction(setField, const char*, 4, 4, "setField(text, index, replacement)") {
  return setUnit(argv[1], argIndex(argv[2]), argv[3], kFieldSeps);
}

// ---- records (newline separated)
ConsoleFunction(getRecord, const char*, 3, 3, "getRecord(text, index)") { return getUnit(argv[1], argIndex(argv[2]), kRecordSeps); }
ConsoleFunction(getRecords, const char*, 3, 4, "getRecords(text, first[, last])") {
  return getUnits(argv[1], argIndex(argv[2]), argc > 3 ? argIndex(argv[3]) : -1, kRecordSeps);
}
ConsoleFunction(getRecordCount, S32, 2, 2, "getRecordCount(text)") { return S32(unitCount(argv[1], kRecordSeps)); }
