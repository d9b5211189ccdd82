/*
 * Interns strings, so that equal texts share one stored pointer and can be compared by address.
 * Each new text is copied into block storage that is released only with the whole table, which
 * keeps entries valid for the table's lifetime. Two maps index the copies, one by exact spelling
 * and one ignoring case. Empty or null text bypasses both and yields EmptyString.
 */
#include "core/stringTable.h"

#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/stringFunctions.h"

namespace {

const char sEmptyString[1] = "";

U32 hashFolded(const char* text, size_t length) {
  // FNV-1a over the lower-cased characters, so texts equal ignoring case hash alike.
  U32 h = 2166136261u;
  for (size_t i = 0; i < length; i++) {
    h ^= U8(dTolower(text[i]));
    h *= 16777619u;
  }
  return h;
}

// The hash and the equality must fold case the same way, or equal texts could land in different
// buckets and be missed.
struct FoldedHash {
  size_t operator()(std::string_view s) const { return hashFolded(s.data(), s.size()); }
};
struct FoldedEqual {
  bool operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
      if (dTolower(a[i]) != dTolower(b[i])) return false;
    return true;
  }
};
struct ExactHash {
  size_t operator()(std::string_view s) const {
    U32 h = 2166136261u;
    for (char c : s) {
      h ^= U8(c);
      h *= 16777619u;
    }
    return h;
  }
};

}  // namespace

struct StringTableClass::Impl {
  // Every entry is in `exact` under its own spelling; `folded` holds the first spelling of each
  // case-insensitive entry. Sharing the exact map makes one text one pointer whichever way it came in.
  std::unordered_map<std::string_view, const char*, FoldedHash, FoldedEqual> folded;
  std::unordered_map<std::string_view, const char*, ExactHash> exact;
  std::vector<char*> blocks;
  char* blockPos = nullptr;
  size_t blockLeft = 0;

  ~Impl() {
    for (char* b : blocks) delete[] b;
  }

  // Carves the copy from the current block. Blocks are never resized or moved, because both the
  // returned pointers and the map keys point into them.
  const char* store(std::string_view text) {
    size_t need = text.size() + 1;
    if (need > blockLeft) {
      constexpr size_t BlockSize = 16384;
      // A text that does not fit and needs over 4096 bytes, terminator included, gets a block of
      // exactly its size; others start a new 16384-byte block.
      size_t size = need > BlockSize / 4 ? need : BlockSize;
      char* block = new char[size];
      blocks.push_back(block);
      blockPos = block;
      blockLeft = size;
    }
    char* out = blockPos;
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    blockPos += need;
    blockLeft -= need;
    return out;
  }

  // Ignoring case, the first spelling inserted that way wins. After a case-sensitive "Foo", a
  // case-insensitive "foo" stores its own copy, and a later case-insensitive "FOO" returns that
  // "foo".
  const char* insert(std::string_view text, bool caseSensitive) {
    if (caseSensitive) {
      auto it = exact.find(text);
      if (it != exact.end()) return it->second;
      const char* entry = store(text);
      // The key views the stored copy, not the caller's text, which may be gone after the call.
      exact.emplace(std::string_view(entry, text.size()), entry);
      return entry;
    }
    auto it = folded.find(text);
    if (it != folded.end()) return it->second;
    const char* entry;
    auto ex = exact.find(text);
    if (ex != exact.end()) {
      entry = ex->second;
    } else {
      entry = store(text);
      exact.emplace(std::string_view(entry, text.size()), entry);
    }
    folded.emplace(std::string_view(entry, text.size()), entry);
    return entry;
  }
};

namespace {
StringTableClass gStringTable;
}

StringTableClass* const StringTable = &gStringTable;
const char* const EmptyString = sEmptyString;

StringTableClass::~StringTableClass() {
  // The process's table outlives every static that may still read an entry: never freed.
  if (this != &gStringTable) delete mImpl;
}

StringTableClass::Impl& StringTableClass::impl() {
  if (!mImpl) mImpl = new Impl;
  return *mImpl;
}

StringTableEntry StringTableClass::insert(const char* text, bool caseSensitive) {
  if (!text || !*text) return EmptyString;
  return impl().insert(std::string_view(text), caseSensitive);
}

StringTableEntry StringTableClass::insertn(const char* text, S32 length, bool caseSensitive) {
  if (!text || length <= 0) return EmptyString;
  // Stops at a terminator inside length, so length may exceed the text; otherwise the text needs
  // no terminator.
  size_t len = strnlen(text, size_t(length));
  if (len == 0) return EmptyString;
  return impl().insert(std::string_view(text, len), caseSensitive);
}

// Never adds anything; null means not found. A text inserted only case-sensitively is not in the
// folded map, so a case-insensitive lookup misses it.
StringTableEntry StringTableClass::lookup(const char* text, bool caseSensitive) const {
  if (!text || !*text) return EmptyString;
  if (!mImpl) return nullptr;
  std::string_view key(text);
  if (caseSensitive) {
    auto it = mImpl->exact.find(key);
    return it == mImpl->exact.end() ? nullptr : it->second;
  }
  auto it = mImpl->folded.find(key);
  return it == mImpl->folded.end() ? nullptr : it->second;
}

U32 StringTableClass::hashString(const char* text) {
  // Null hashes like the empty string, and spellings that differ only in case hash alike.
  return text ? hashFolded(text, std::strlen(text)) : hashFolded("", 0);
}

U32 StringTableClass::hashStringn(const char* text, S32 length) {
  if (!text || length <= 0) return hashFolded("", 0);
  return hashFolded(text, strnlen(text, size_t(length)));
}
