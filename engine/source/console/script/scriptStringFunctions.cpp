// The script's string functions: search, compare, case, trim, replace. Positions count from 0;
// a search that fails gives -1.

#include <cstring>
#include <string>

#include "console/console.h"
#include "console/script/scriptEvaluator.h"
#include "console/script/scriptValue.h"
#include "core/stringFunctions.h"

namespace {

// Copies exactly length bytes and adds the terminator, so the source may be a slice in the middle
// of a longer text. The buffer is writable, and the case functions and stripChars edit it in
// place.
char* returnCopy(const char* text, dsize_t length) {
  char* out = Con::getReturnBuffer(U32(length + 1));
  std::memcpy(out, text, length);
  out[length] = 0;
  return out;
}

inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

const char* trimmed(const char* text, bool left, bool right) {
  const char* start = text;
  const char* end = text + std::strlen(text);
  if (left)
    while (start < end && isBlank(*start))
      ++start;
  // The end stops at start, so a text of blanks alone becomes "".
  if (right)
    while (end > start && isBlank(end[-1]))
      --end;
  return returnCopy(start, dsize_t(end - start));
}

// The C library promises only the sign of a comparison, so scripts are given a fixed -1, 0 or 1.
S32 sign(S32 v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

} // namespace

ConsoleFunction(strlen, S32, 2, 2, "strlen(text)") { return S32(std::strlen(argv[1])); }

ConsoleFunction(strstr, S32, 3, 3, "strstr(text, search)") {
  const char* hit = std::strstr(argv[1], argv[2]);
  // An empty search text is found at position 0.
  return hit ? S32(hit - argv[1]) : -1;
}

ConsoleFunction(strpos, S32, 3, 4, "strpos(text, search[, offset])") {
  S32 length = S32(std::strlen(argv[1]));
  S32 offset = argc > 3 ? Con::toS32(Con::parseNumber(argv[3])) : 0;
  // An offset equal to the length is allowed and searches the empty tail.
  if (offset < 0 || offset > length)
    return -1;
  const char* hit = std::strstr(argv[1] + offset, argv[2]);
  // The position counts from the start of the text, not from the offset: strpos("abcabc", "a", 1)
  // is 3.
  return hit ? S32(hit - argv[1]) : -1;
}

ConsoleFunction(getSubStr, const char*, 4, 4, "getSubStr(text, start, count)") {
  S32 length = S32(std::strlen(argv[1]));
  S32 start = Con::toS32(Con::parseNumber(argv[2]));
  S32 count = Con::toS32(Con::parseNumber(argv[3]));
  if (start < 0 || count < 0) {
    Con::errorf("getSubStr(...): error, starting position and desired length must be >= 0: (%d, %d)", start, count);
    return "";
  }
  if (start >= length)
    return "";
  // Comparing with length - start avoids the overflow that start + count could have. For "hello",
  // start 3 and count 10, the count becomes 2 and the result is "lo".
  if (count > length - start)
    count = length - start;
  return returnCopy(argv[1] + start, dsize_t(count));
}

ConsoleFunction(strcmp, S32, 3, 3, "strcmp(a, b)") { return sign(std::strcmp(argv[1], argv[2])); }
ConsoleFunction(stricmp, S32, 3, 3, "stricmp(a, b)") { return sign(dStricmp(argv[1], argv[2])); }

ConsoleFunction(strlwr, const char*, 2, 2, "strlwr(text)") {
  char* out = returnCopy(argv[1], std::strlen(argv[1]));
  for (char* p = out; *p; ++p)
    *p = dTolower(*p);
  return out;
}

ConsoleFunction(strupr, const char*, 2, 2, "strupr(text)") {
  char* out = returnCopy(argv[1], std::strlen(argv[1]));
  for (char* p = out; *p; ++p)
    *p = dToupper(*p);
  return out;
}

ConsoleFunction(strreplace, const char*, 4, 4, "strreplace(text, from, to)") {
  const char* text = argv[1];
  const char* from = argv[2];
  dsize_t fromLength = std::strlen(from);
  // An empty search text would match at every step without moving p, and the loop would not end.
  if (fromLength == 0)
    return returnCopy(text, std::strlen(text));
  std::string out;
  for (const char* p = text;;) {
    const char* hit = std::strstr(p, from);
    if (!hit) {
      out.append(p);
      break;
    }
    out.append(p, dsize_t(hit - p));
    out.append(argv[3]);
    // The length is tested after each replacement, so a result that grows too long is dropped
    // during the work.
    if (!ScriptEvaluator::checkStringLength(out.size()))
      return "";
    // The search resumes in the original text after the match, so inserted text is not searched
    // again: replacing "aa" by "b" in "aaa" gives "ba".
    p = hit + fromLength;
  }
  return returnCopy(out.data(), out.size());
}

ConsoleFunction(trim, const char*, 2, 2, "trim(text)") { return trimmed(argv[1], true, true); }
ConsoleFunction(ltrim, const char*, 2, 2, "ltrim(text)") { return trimmed(argv[1], true, false); }
ConsoleFunction(rtrim, const char*, 2, 2, "rtrim(text)") { return trimmed(argv[1], false, true); }

ConsoleFunction(strchr, const char*, 3, 3, "strchr(text, char)") {
  // Only the first character of the second argument counts. An empty one is caught because
  // std::strchr would find the terminator.
  const char* hit = argv[2][0] ? std::strchr(argv[1], argv[2][0]) : nullptr;
  return hit ? returnCopy(hit, std::strlen(hit)) : "";
}

ConsoleFunction(stripChars, const char*, 3, 3, "stripChars(text, chars)") {
  char* out = returnCopy(argv[1], std::strlen(argv[1]));
  // The write position never overtakes the read position, so the copy can be filtered in place.
  char* w = out;
  for (const char* r = out; *r; ++r)
    if (!std::strchr(argv[2], *r))
      *w++ = *r;
  *w = 0;
  return out;
}
