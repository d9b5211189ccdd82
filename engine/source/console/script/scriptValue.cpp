#include "console/script/scriptValue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ScriptNumber {

static inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

static inline S32 hexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

F64 parse(const char* text) {
  if (!text)
    return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
    ++p;
  const char* start = p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && hexDigit(p[2]) >= 0) {
    U32 value = 0;
    for (p += 2; hexDigit(*p) >= 0; ++p)
      value = (value << 4) | U32(hexDigit(*p));
    F64 result = F64(S32(value));
    return negative ? -result : result;
  }
  // Plain integers are the common case: add the digits up without strtod.
  const char* digits = p;
  U64 whole = 0;
  while (isDigit(*p) && p - digits < 18)
    whole = whole * 10 + U64(*p++ - '0');
  if (!isDigit(*p) && *p != '.' && *p != 'e' && *p != 'E') {
    if (p == digits)
      return 0;
    F64 result = F64(whole);
    return negative ? -result : result;
  }
  // "1.5", "-0.25": few digits and no exponent convert exactly as digits / 10^k.
  if (*p == '.' && p - digits < 16) {
    const char* q = p + 1;
    U64 mantissa = whole;
    S32 fraction = 0;
    while (isDigit(*q) && fraction < 15) {
      mantissa = mantissa * 10 + U64(*q++ - '0');
      ++fraction;
    }
    if (!isDigit(*q) && *q != 'e' && *q != 'E' && (fraction > 0 || p > digits) && mantissa < (U64(1) << 53)) {
      static const F64 kPowers[16] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
      F64 result = F64(mantissa) / kPowers[fraction];
      return negative ? -result : result;
    }
  }
  // Find the extent of a decimal number and let strtod read exactly that (it would also accept
  // "inf", "nan" and hex floats, which the console does not).
  p = digits;
  bool any = false;
  while (isDigit(*p)) {
    ++p;
    any = true;
  }
  if (*p == '.') {
    ++p;
    while (isDigit(*p)) {
      ++p;
      any = true;
    }
  }
  if (!any)
    return 0;
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    if (*e == '+' || *e == '-')
      ++e;
    if (isDigit(*e)) {
      while (isDigit(*e))
        ++e;
      p = e;
    }
  }
  char local[64];
  dsize_t length = dsize_t(p - start);
  if (length < sizeof(local)) {
    std::memcpy(local, start, length);
    local[length] = 0;
    return std::strtod(local, nullptr);
  }
  std::string copy(start, length);
  return std::strtod(copy.c_str(), nullptr);
}

S32 format(F64 value, char* buffer) {
  if (value >= -2147483648.0 && value <= 2147483647.0) {
    S32 whole = S32(value);
    if (F64(whole) == value) {
      // Integers are the common case: no printf.
      char digits[12];
      S32 n = 0;
      U32 magnitude = whole < 0 ? U32(0) - U32(whole) : U32(whole);
      do {
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
      } while (magnitude);
      S32 length = 0;
      if (whole < 0)
        buffer[length++] = '-';
      while (n)
        buffer[length++] = digits[--n];
      buffer[length] = 0;
      return length;
    }
  }
  if (std::isnan(value)) {
    std::memcpy(buffer, "nan", 4);
    return 3;
  }
  return std::snprintf(buffer, 32, "%g", value);
}

S32 toS32(F64 value) {
  if (!(value > -9.2e18 && value < 9.2e18))
    return 0;
  return S32(U32(U64(S64(value))));
}

} // namespace ScriptNumber
