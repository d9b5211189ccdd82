// Word, field and record functions: a text split at separator characters into units, where
// each separator ends a unit (so two separators in a row hold an empty unit).

#include <cstring>
#include <string>
#include <vector>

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

// A text's units, found through the index its script value keeps when it came from one (and is
// long enough for an index to pay), else by scanning the text as each call did before.
class UnitText {
public:
  UnitText(const char* const* argv, S32 arg, const Separators& seps) : mText(argv[arg]), mSeps(seps) {
    const ScriptValue* v = ScriptEvaluator::argumentValue(arg, mText);
    if (v && v->getTextLength() >= kIndexedLength)
      mStarts = &v->unitStarts(&seps, buildStarts);
  }

  const char* text() const { return mText; }
  U32 count() const { return mStarts ? U32(mStarts->size() - 1) : unitCount(mText, mSeps); }
  // Where unit `index` starts, or nullptr when the text has fewer units (an empty text starts its
  // only, empty, unit 0).
  const char* start(S32 index) const {
    if (!mStarts)
      return unitStart(mText, index, mSeps);
    if (index < 0)
      return nullptr;
    if (dsize_t(index) + 1 < mStarts->size())
      return mText + (*mStarts)[index];
    return index == 0 ? mText : nullptr;
  }
  // Where unit `index`, starting at `start`, ends.
  const char* end(S32 index, const char* start) const {
    if (!mStarts)
      return start + unitLength(start, mSeps);
    return dsize_t(index) + 1 < mStarts->size() ? mText + (*mStarts)[index + 1] - 1 : start;
  }
  // Where the whole text ends.
  const char* textEnd() const { return mStarts ? mText + mStarts->back() - 1 : mText + std::strlen(mText); }

private:
  static constexpr dsize_t kIndexedLength = 64;

  // Every unit's start, then one past the end of the text (where a last separator would be).
  static void buildStarts(const char* text, dsize_t length, const void* key, std::vector<U32>& starts) {
    const Separators& seps = *static_cast<const Separators*>(key);
    // Counted first, so a long text's index is allocated once instead of grown and copied.
    const dsize_t end = strnlen(text, length);
    dsize_t count = 0;
    for (dsize_t i = 0; i < end; ++i)
      count += seps(text[i]);
    starts.resize(end ? count + 2 : 1);
    U32* out = starts.data();
    if (end) {
      *out++ = 0;
      // Written at every character, kept only after a separator: no branch to mispredict.
      for (dsize_t i = 0; i < end; ++i) {
        *out = U32(i + 1);
        out += seps(text[i]);
      }
    }
    *out = U32(end + 1);
  }

  const char* mText;
  const Separators& mSeps;
  const std::vector<U32>* mStarts = nullptr;
};

const char* getUnit(const UnitText& t, S32 index) {
  const char* start = t.start(index);
  if (!start)
    return "";
  return returnCopy(start, dsize_t(t.end(index, start) - start));
}

// Units first..last inclusive with their separators; last < 0 means to the end.
const char* getUnits(const UnitText& t, S32 first, S32 last) {
  const char* start = t.start(first);
  if (!start || (last >= 0 && last < first))
    return "";
  const U32 count = t.count();
  const char* end;
  if (last < 0 || count == 0 || U32(last) >= count - 1)
    end = t.textEnd();
  else
    end = t.end(last, t.start(last));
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

const char* removeUnit(const UnitText& t, S32 index) {
  const char* text = t.text();
  const char* start = t.start(index);
  if (!start)
    return returnCopy(text, std::strlen(text));
  const char* end = t.end(index, start);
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
ConsoleFunction(getWord, const char*, 3, 3, "getWord(text, index)") { return getUnit(UnitText(argv, 1, kWordSeps), argIndex(argv[2])); }
ConsoleFunction(getWords, const char*, 3, 4, "getWords(text, first[, last])") {
  return getUnits(UnitText(argv, 1, kWordSeps), argIndex(argv[2]), argc > 3 ? argIndex(argv[3]) : -1);
}
ConsoleFunction(getWordCount, S32, 2, 2, "getWordCount(text)") { return S32(UnitText(argv, 1, kWordSeps).count()); }
ConsoleFunction(setWord, const char*, 4, 4, "setWord(text, index, replacement)") {
  return setUnit(argv[1], argIndex(argv[2]), argv[3], kWordSeps);
}
ConsoleFunction(removeWord, const char*, 3, 3, "removeWord(text, index)") {
  return removeUnit(UnitText(argv, 1, kWordSeps), argIndex(argv[2]));
}
ConsoleFunction(firstWord, const char*, 2, 2, "firstWord(text)") { return getUnit(UnitText(argv, 1, kWordSeps), 0); }
ConsoleFunction(restWords, const char*, 2, 2, "restWords(text)") {
  UnitText t(argv, 1, kWordSeps);
  const char* rest = t.start(1);
  return rest ? returnCopy(rest, dsize_t(t.textEnd() - rest)) : "";
}

// ---- fields (tab or newline separated)
ConsoleFunction(getField, const char*, 3, 3, "getField(text, index)") { return getUnit(UnitText(argv, 1, kFieldSeps), argIndex(argv[2])); }
ConsoleFunction(getFields, const char*, 3, 4, "getFields(text, first[, last])") {
  return getUnits(UnitText(argv, 1, kFieldSeps), argIndex(argv[2]), argc > 3 ? argIndex(argv[3]) : -1);
}
ConsoleFunction(getFieldCount, S32, 2, 2, "getFieldCount(text)") { return S32(UnitText(argv, 1, kFieldSeps).count()); }
ConsoleFunction(setField, const char*, 4, 4, "setField(text, index, replacement)") {
  return setUnit(argv[1], argIndex(argv[2]), argv[3], kFieldSeps);
}

// ---- records (newline separated)
ConsoleFunction(getRecord, const char*, 3, 3, "getRecord(text, index)") { return getUnit(UnitText(argv, 1, kRecordSeps), argIndex(argv[2])); }
ConsoleFunction(getRecords, const char*, 3, 4, "getRecords(text, first[, last])") {
  return getUnits(UnitText(argv, 1, kRecordSeps), argIndex(argv[2]), argc > 3 ? argIndex(argv[3]) : -1);
}
ConsoleFunction(getRecordCount, S32, 2, 2, "getRecordCount(text)") { return S32(UnitText(argv, 1, kRecordSeps).count()); }
