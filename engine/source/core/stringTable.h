#pragma once
// Interned strings. `insert` folds case (equal ignoring case gives one pointer, spelled as first
// inserted); `insert(s, true)` keeps case (equal only when equal letter for letter). Entries live
// until the process ends, so a StringTableEntry may be kept anywhere.

#include "core/types.h"

class StringTableClass {
public:
  // Constant-initialised, so the process's table is usable from static initialisers.
  constexpr StringTableClass() = default;
  ~StringTableClass();
  StringTableClass(const StringTableClass&) = delete;
  StringTableClass& operator=(const StringTableClass&) = delete;

  // Case-insensitive unless caseSensitive; the empty string and nullptr give EmptyString.
  StringTableEntry insert(const char* text, bool caseSensitive = false);
  StringTableEntry insertn(const char* text, S32 length, bool caseSensitive = false);
  // The interned entry if present, else nullptr; never inserts.
  StringTableEntry lookup(const char* text, bool caseSensitive = false) const;

  static U32 hashString(const char* text);   // case-insensitive hash
  static U32 hashStringn(const char* text, S32 length);

private:
  struct Impl;
  Impl& impl();
  Impl* mImpl = nullptr;
};

extern StringTableClass* const StringTable;   // the process's one table
extern const char* const EmptyString;         // "" as an entry of the table
