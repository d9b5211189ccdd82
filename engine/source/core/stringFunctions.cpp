/*
 * Provides string formatting, comparison, copying, number parsing and unit splitting on plain C
 * strings. Case folding covers ASCII letters only and ignores the locale, so results are the same
 * on every machine. Several parsers and the unit functions accept null text, while the comparison
 * and copy helpers read their pointers unchecked.
 */
#include "core/stringFunctions.h"

#include <cstdio>
#include <cstdlib>
#include <string>

S32 dVsprintf(char* buffer, dsize_t bufferSize, const char* format, va_list args) {
  if (!buffer || bufferSize == 0) return 0;
  int n = std::vsnprintf(buffer, bufferSize, format, args);
  if (n < 0) {
    buffer[0] = '\0';
    return 0;
  }
  // vsnprintf returns the length the full text needs, so it is cut to what was stored: "hello"
  // into 4 bytes gives 5 from the library and 3 here.
  return dsize_t(n) < bufferSize ? S32(n) : S32(bufferSize - 1);
}

S32 dSprintf(char* buffer, dsize_t bufferSize, const char* format, ...) {
  va_list args;
  va_start(args, format);
  S32 n = dVsprintf(buffer, bufferSize, format, args);
  va_end(args);
  return n;
}

S32 dSscanf(const char* text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  S32 n = std::vsscanf(text, format, args);
  va_end(args);
  return n;
}

S32 dStricmp(const char* a, const char* b) {
  for (;; a++, b++) {
    char ca = dTolower(*a), cb = dTolower(*b);
    // Compared as unsigned bytes, so characters above 127 sort after ASCII. Testing ca alone for
    // the end is enough, since the two are equal at that point.
    if (ca != cb || ca == '\0') return S32(U8(ca)) - S32(U8(cb));
  }
}

S32 dStrnicmp(const char* a, const char* b, dsize_t n) {
  for (dsize_t i = 0; i < n; i++) {
    char ca = dTolower(a[i]), cb = dTolower(b[i]);
    if (ca != cb || ca == '\0') return S32(U8(ca)) - S32(U8(cb));
  }
  return 0;
}

char* dStrncpy(char* dst, const char* src, dsize_t size) {
  if (size == 0) return dst;
  dsize_t i = 0;
  // Writing i + 1 < size keeps one byte for the terminator and avoids the unsigned wrap of size -
  // 1.
  for (; i + 1 < size && src[i]; i++) dst[i] = src[i];
  dst[i] = '\0';
  return dst;
}

char* dStrcpy(char* dst, const char* src) { return std::strcpy(dst, src); }
char* dStrcat(char* dst, const char* src) { return std::strcat(dst, src); }
const char* dStrstr(const char* text, const char* sub) { return std::strstr(text, sub); }
const char* dStrchr(const char* text, int c) { return std::strchr(text, c); }
const char* dStrrchr(const char* text, int c) { return std::strrchr(text, c); }

char* dStrlwr(char* s) {
  for (char* p = s; *p; p++) *p = dTolower(*p);
  return s;
}

char* dStrupr(char* s) {
  for (char* p = s; *p; p++) *p = dToupper(*p);
  return s;
}

char* dStrdup(const char* s) {
  if (!s) return nullptr;
  dsize_t len = std::strlen(s);
  char* out = new char[len + 1];
  // The extra byte copies the terminator too.
  std::memcpy(out, s, len + 1);
  return out;
}

bool dStrStartsWith(const char* text, const char* prefix) {
  return dStrnicmp(text, prefix, std::strlen(prefix)) == 0;
}

S32 dAtoi(const char* text) {
  if (!text) return 0;
  while (dIsspace(*text)) text++;
  bool negative = false;
  if (*text == '-' || *text == '+') negative = *text++ == '-';
  // Accumulate with saturation, then keep the low 32 bits: big values wrap as the console's
  // signed 32-bit integers do.
  U64 value = 0;
  for (; dIsdigit(*text); text++) {
    // Below 2^60, ten times the value plus a digit still fits 64 bits. Once the value reaches 2^60
    // the remaining digits are skipped.
    if (value < (U64(1) << 60)) value = value * 10 + U64(*text - '0');
  }
  U32 low = U32(value);
  // Negating as unsigned is defined for every value: 5 becomes 0xFFFFFFFB, which reads back as -5.
  // Without a sign, 4294967295 also gives -1.
  if (negative) low = 0u - low;
  return S32(low);
}

F32 dAtof(const char* text) {
  if (!text) return 0.0f;
  while (dIsspace(*text)) text++;
  // Only the decimal form: [sign] digits [. digits] [e [sign] digits]. The C library would also
  // take hex, "inf" and "nan", which the console reads as 0.
  const char* p = text;
  if (*p == '-' || *p == '+') p++;
  const char* digitsStart = p;
  while (dIsdigit(*p)) p++;
  bool any = p != digitsStart;
  if (*p == '.') {
    p++;
    const char* frac = p;
    while (dIsdigit(*p)) p++;
    // Digits on either side of the point are enough, so "5." and ".5" are numbers and "." alone is
    // not.
    any = any || p != frac;
  }
  if (!any) return 0.0f;
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    if (*e == '-' || *e == '+') e++;
    // The exponent counts only if it has a digit; "2e+" is read as 2.
    if (dIsdigit(*e)) {
      while (dIsdigit(*e)) e++;
      p = e;
    }
  }
  // "0x10" stops after the "0" above; strtod never sees the prefix. Copy the number out so strtod
  // cannot read past it; numbers fit the stack buffer, absurdly long ones take the slow path.
  dsize_t len = dsize_t(p - text);
  char local[128];
  if (len < sizeof(local)) {
    std::memcpy(local, text, len);
    local[len] = '\0';
    return F32(std::strtod(local, nullptr));
  }
  std::string number(text, p);
  return F32(std::strtod(number.c_str(), nullptr));
}

bool dAtob(const char* text) {
  if (!text) return false;
  if (dStricmp(text, "true") == 0) return true;
  // Parsed as a float so that "0.5" counts as true.
  return dAtof(text) != 0.0f;
}

namespace StringUnit {

namespace {
inline bool isSeparator(char c, const char* separators) {
  for (const char* s = separators; *s; s++)
    if (*s == c) return true;
  return false;
}
}  // namespace

U32 getUnitCount(const char* text, const char* separators) {
  if (!text || !*text) return 0;
  if (!separators) separators = "";
  // Adjacent separators enclose an empty unit: "a  b" split at spaces has 3 units, and unit 1 is
  // "".
  U32 count = 1;  // every separator ends one unit and starts the next
  for (const char* p = text; *p; p++)
    if (isSeparator(*p, separators)) count++;
  return count;
}

const char* getUnit(const char* text, U32 index, const char* separators, char* buffer, dsize_t bufferSize) {
  if (!buffer || bufferSize == 0) return "";
  buffer[0] = '\0';
  if (!text || !*text) return buffer;
  if (!separators) separators = "";
  const char* p = text;
  // Each pass drops one unit and the single separator that ends it, which matches how
  // getUnitCount() counts.
  for (; index > 0; index--) {
    while (*p && !isSeparator(*p, separators)) p++;
    if (!*p) return buffer;  // fewer units than asked for
    p++;
  }
  dsize_t len = 0;
  while (p[len] && !isSeparator(p[len], separators)) len++;
  // Leaves room for the terminator.
  if (len >= bufferSize) len = bufferSize - 1;
  std::memcpy(buffer, p, len);
  buffer[len] = '\0';
  return buffer;
}

}  // namespace StringUnit
