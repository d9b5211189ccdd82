#pragma once
// The string helpers engine and game code use in place of the C library's names.

#include <cstdarg>
#include <cstring>

#include "core/types.h"

// Bounded printf: always terminates (when size > 0), truncates, returns the length written.
S32 dSprintf(char* buffer, dsize_t bufferSize, const char* format, ...) __attribute__((format(printf, 3, 4)));
S32 dVsprintf(char* buffer, dsize_t bufferSize, const char* format, va_list args);
S32 dSscanf(const char* text, const char* format, ...);

inline dsize_t dStrlen(const char* s) { return std::strlen(s); }
inline S32 dStrcmp(const char* a, const char* b) { return std::strcmp(a, b); }
inline S32 dStrncmp(const char* a, const char* b, dsize_t n) { return std::strncmp(a, b, n); }
S32 dStricmp(const char* a, const char* b);
S32 dStrnicmp(const char* a, const char* b, dsize_t n);
// Copies at most size-1 characters and terminates; returns dst.
char* dStrncpy(char* dst, const char* src, dsize_t size);
char* dStrcpy(char* dst, const char* src);
char* dStrcat(char* dst, const char* src);
const char* dStrstr(const char* text, const char* sub);
const char* dStrchr(const char* text, int c);
const char* dStrrchr(const char* text, int c);
char* dStrlwr(char* s);
char* dStrupr(char* s);
char* dStrdup(const char* s);   // new[]; free with delete[]
inline char dTolower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
inline char dToupper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
inline bool dIsspace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
inline bool dIsdigit(char c) { return c >= '0' && c <= '9'; }
inline bool dIsalpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool dIsalnum(char c) { return dIsalpha(c) || dIsdigit(c); }
// The value of a hexadecimal digit, -1 for any other character.
inline S32 dHexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
bool dStrStartsWith(const char* text, const char* prefix);   // case-insensitive prefix test

// Number parsing as the console does it: a non-number reads as 0. dAtoi is base 10.
S32 dAtoi(const char* text);
F32 dAtof(const char* text);
// "true" in any case, or any non-zero number, is true; everything else is false.
bool dAtob(const char* text);

// Word ("unit") splitting at any of the separator characters, " \t\n" for words.
namespace StringUnit {
  U32 getUnitCount(const char* text, const char* separators);
  // Copies unit `index` into the caller's buffer (truncated to fit); "" when there is no such unit.
  const char* getUnit(const char* text, U32 index, const char* separators, char* buffer, dsize_t bufferSize);
}
