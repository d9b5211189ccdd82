#pragma once
// A zip archive opened for reading: its central directory, entries looked up by path ignoring case,
// and the entries' data as streams (stored or deflated, plain or with the traditional encryption,
// decrypted with the archive password setting). Mounted into the ResManager it is a volume: a file
// inside it is found by its path like any file on disk. An archive opened from a file stays on
// disk: only its directory is held in memory, and entries are read from the file as they decode.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/resManager.h"
#include "core/stream.h"

class ZipArchive : public ResourceVolume {
 public:
  // One record of the central directory.
  struct Entry {
    std::string name;  // as stored, "/"-separated
    U16 flags = 0;     // general-purpose bits; bit 0: encrypted, bit 3: sizes after the data
    U16 method = 0;
    U16 modTime = 0;
    U16 modDate = 0;
    U32 crc = 0;
    U32 compressedSize = 0;
    U32 uncompressedSize = 0;
    U32 localHeaderOffset = 0;
  };

  ZipArchive() = default;
  ~ZipArchive() override { closeArchive(); }
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // Opens the archive file and reads its central directory; false, with one error line, when it is
  // not a zip archive we can read. The file stays open until the archive is closed.
  bool openArchive(const char* fileName);
  // The same from bytes in memory (copied); `name` is what the messages call it.
  bool openArchive(const void* data, U32 size, const char* name);
  void closeArchive();
  bool isOpen() const { return mOpen; }
  const char* getFileName() const { return mFileName.c_str(); }

  U32 getEntryCount() const { return U32(mEntries.size()); }
  const Entry& getEntry(U32 index) const { return mEntries[index]; }
  // The entry of a path, "/" or "\" separated, matched ignoring case; nullptr when absent.
  const Entry* findEntry(const char* path) const;

  // A read stream over the entry's data, or nullptr (after its error line). The caller owns the
  // stream; it reads from the archive, which must outlive it.
  Stream* openFile(const Entry* entry);
  Stream* openFile(const char* path) { return openFile(findEntry(path)); }

  // ResourceVolume: an entry's bytes fail to read when its stream ends in an error.
  bool findFile(const char* path, std::string* actualPath) override;
  bool readFile(const char* actualPath, std::vector<U8>* bytes) override;

 private:
  bool readCentralDirectory();
  bool fail(const char* reason);
  // `size` bytes at `pos` of the archive; false when they are not all there.
  bool readAt(U32 pos, U32 size, U8* dst) const;
  // A stream over the whole archive, positions counted from its start.
  Stream* openSource() const;

  bool mOpen = false;
  std::string mFileName;
  int mFd = -1;            // the archive file, or -1 for bytes in memory
  U32 mSize = 0;           // of the whole archive
  std::vector<U8> mData;   // the archive's bytes when opened from memory
  std::vector<Entry> mEntries;
  std::unordered_map<std::string, U32> mIndex;  // lower-case name -> entry
};
