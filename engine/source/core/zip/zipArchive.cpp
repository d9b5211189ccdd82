/*
 * Reads a zip archive from a file or from memory and hands out its entries as checked streams.
 * Both `openArchive` overloads set up the bytes and then run `readCentralDirectory`, which fills
 * `mEntries` and the name index `mIndex`. `openFile` stacks streams over the archive: source,
 * optional decryption, decompression, then the CRC check. `readFile` drains such a stream into a
 * vector. Opening and closing both drop the previous entries, so Entry pointers and streams must
 * not be used after either.
 */
#include "core/zip/zipArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "console/console.h"
#include "core/memStream.h"
#include "core/zip/compressor.h"
#include "core/zip/fileRStream.h"
#include "core/zip/zipCheckedRStream.h"
#include "core/zip/zipCryptRStream.h"
#include "core/zip/zipPassword.h"

namespace {

constexpr U32 kEndRecordSig = 0x06054b50;
constexpr U32 kCentralSig = 0x02014b50;
constexpr U32 kLocalSig = 0x04034b50;
constexpr U32 kEndRecordSize = 22;
constexpr U32 kCentralSize = 46;
constexpr U32 kLocalSize = 30;
constexpr U16 kFlagEncrypted = 0x1;
constexpr U16 kFlagDataDescriptor = 0x8;
constexpr U16 kMethodAes = 99;

// Built byte by byte, so neither alignment nor the host's byte order matters: bytes 50 4b give
// 0x4b50.
U16 get16(const U8* p) { return U16(p[0] | (p[1] << 8)); }
U32 get32(const U8* p) { return U32(p[0]) | (U32(p[1]) << 8) | (U32(p[2]) << 16) | (U32(p[3]) << 24); }

// Makes the key for both storing and finding names, so the two must keep using it alike:
// "\Data\A.CS" becomes "data/a.cs". Only ASCII letters are folded; other bytes stay as they are.
std::string normalise(const char* path) {
  std::string out;
  for (const char* p = path; *p; p++) {
    char c = *p == '\\' ? '/' : *p;
    out += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  }
  while (!out.empty() && out[0] == '/') out.erase(0, 1);
  return out;
}

bool verbose() { return Con::getBoolVariable("$Pref::Zip::Verbose", false); }

}  // namespace

bool ZipArchive::fail(const char* reason) {
  Con::errorf("ZipArchive::openArchive - %s: %s", mFileName.empty() ? "<no filename>" : mFileName.c_str(),
              reason);
  // `closeArchive` clears the name, so it is moved out and put back to leave `getFileName` usable
  // after a failure.
  std::string name = std::move(mFileName);
  closeArchive();
  mFileName = std::move(name);
  return false;
}

bool ZipArchive::openArchive(const char* fileName) {
  closeArchive();
  mFileName = fileName ? fileName : "";
  mFd = ::open(mFileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (mFd < 0) return fail("could not open the file");
  struct stat info;
  // Offsets in the directory are 32-bit; larger archives need the zip64 records we do not read.
  if (::fstat(mFd, &info) != 0 || info.st_size < 0 || info.st_size > off_t(0xffffffffu))
    return fail("could not read the file");
  mSize = U32(info.st_size);
  return readCentralDirectory();
}

bool ZipArchive::openArchive(const void* data, U32 size, const char* name) {
  closeArchive();
  mFileName = name ? name : "";
  const U8* bytes = static_cast<const U8*>(data);
  // Null or empty input leaves `mData` empty, and the size check in `readCentralDirectory` then
  // rejects it.
  if (size > 0 && bytes) mData.assign(bytes, bytes + size);
  mSize = U32(mData.size());
  return readCentralDirectory();
}

// May be called repeatedly, also on an archive that never opened: the descriptor is closed only
// when there is one, then set to -1.
void ZipArchive::closeArchive() {
  mOpen = false;
  mFileName.clear();
  if (mFd >= 0) ::close(mFd);
  mFd = -1;
  mSize = 0;
  mData.clear();
  mData.shrink_to_fit();
  mEntries.clear();
  mIndex.clear();
}

bool ZipArchive::readAt(U32 pos, U32 size, U8* dst) const {
  // Compared by subtraction because `pos + size` could wrap. With 100 bytes in the archive, 20 at
  // position 90 fail, as 20 > 10.
  if (pos > mSize || size > mSize - pos) return false;
  if (mFd < 0) {
    if (size > 0) std::memcpy(dst, mData.data() + pos, size);
    return true;
  }
  FileRStream file(mFd, mSize);
  return file.setPosition(pos) && file.read(size, dst);
}

Stream* ZipArchive::openSource() const {
  if (mFd >= 0) return new FileRStream(mFd, mSize);
  return new MemStream(mData.data(), mSize);
}

bool ZipArchive::readCentralDirectory() {
  U32 size = mSize;
  if (size < kEndRecordSize) return fail("not a zip archive");
  // The end record sits at the very end unless a comment (at most 65535 bytes) follows it.
  U32 lowest = size - kEndRecordSize > 0xffff ? size - kEndRecordSize - 0xffff : 0;
  // Holds every place the end record can start. For a 100000-byte archive `lowest` is 34443 and
  // the tail 65557 bytes, which is 22 + 65535.
  std::vector<U8> tail(size - lowest);
  if (!readAt(lowest, U32(tail.size()), tail.data())) return fail("could not read the file");
  U32 endPos = size - kEndRecordSize;
  const U8* end = nullptr;
  // Searches backwards, so the match nearest the end wins. The signature could also occur by
  // chance, so the record's comment must fit in the archive too.
  for (;;) {
    const U8* rec = tail.data() + (endPos - lowest);
    if (get32(rec) == kEndRecordSig && endPos + kEndRecordSize + get16(rec + 20) <= size) {
      end = rec;
      break;
    }
    // Tested before the decrement, which would wrap below zero when `lowest` is 0.
    if (endPos == lowest) break;
    endPos--;
  }
  if (!end) return fail("no end of central directory record");
  U32 count = get16(end + 10);
  U32 dirSize = get32(end + 12);
  U32 dirOffset = get32(end + 16);
  // The directory has to lie wholly before the end record. The offset is tested first so that the
  // subtraction cannot wrap.
  if (dirOffset > endPos || dirSize > endPos - dirOffset) return fail("central directory out of bounds");
  std::vector<U8> directory(dirSize);
  if (!readAt(dirOffset, dirSize, directory.data())) return fail("could not read the file");

  const U8* data = directory.data();
  U32 pos = 0;
  U32 dirEnd = dirSize;
  mEntries.reserve(count);
  for (U32 i = 0; i < count; i++) {
    // `pos` moves only by record sizes already found to fit, so `dirEnd - pos` cannot wrap. The
    // length test comes first to keep `get32` inside the buffer.
    if (dirEnd - pos < kCentralSize || get32(data + pos) != kCentralSig)
      return fail("damaged central directory");
    const U8* rec = data + pos;
    U32 nameLen = get16(rec + 28), extraLen = get16(rec + 30), commentLen = get16(rec + 32);
    U32 recordSize = kCentralSize + nameLen + extraLen + commentLen;
    if (dirEnd - pos < recordSize) return fail("damaged central directory");
    Entry entry;
    entry.flags = get16(rec + 8);
    entry.method = get16(rec + 10);
    entry.modTime = get16(rec + 12);
    entry.modDate = get16(rec + 14);
    entry.crc = get32(rec + 16);
    entry.compressedSize = get32(rec + 20);
    entry.uncompressedSize = get32(rec + 24);
    entry.localHeaderOffset = get32(rec + 42);
    entry.name.assign(reinterpret_cast<const char*>(rec + kCentralSize), nameLen);
    for (char& c : entry.name)
      if (c == '\\') c = '/';
    // Advanced before the skips below, so a passed-over record still leads to the next one.
    pos += recordSize;
    // Directories and names with a zero byte hold no file a path could name.
    if (entry.name.empty() || entry.name.back() == '/' || entry.name.find('\0') != std::string::npos)
      continue;
    std::string key = normalise(entry.name.c_str());
    if (mIndex.count(key)) continue;  // the first of two same names wins
    // The index holds positions rather than pointers, which would dangle if the vector moved.
    // Skipped records take no position, so `getEntryCount` may be less than `count`.
    mIndex[key] = U32(mEntries.size());
    mEntries.push_back(std::move(entry));
  }
  // Set last, so lookups find nothing until the whole directory has been read.
  mOpen = true;
  return true;
}

const ZipArchive::Entry* ZipArchive::findEntry(const char* path) const {
  if (!mOpen || !path) return nullptr;
  auto it = mIndex.find(normalise(path));
  return it == mIndex.end() ? nullptr : &mEntries[it->second];
}

Stream* ZipArchive::openFile(const Entry* entry) {
  if (!mOpen || !entry) return nullptr;
  const char* archiveName = mFileName.empty() ? "<no filename>" : mFileName.c_str();
  const char* entryName = entry->name.c_str();
  // Owns each layer while the next holds a raw pointer to it; an early return frees whatever has
  // been stacked so far.
  std::vector<std::unique_ptr<Stream>> chain;
  chain.emplace_back(openSource());
  Stream* source = chain.back().get();

  if (mSize < kLocalSize || entry->localHeaderOffset > mSize - kLocalSize ||
      !source->setPosition(entry->localHeaderOffset)) {
    if (verbose())
      Con::errorf("ZipArchive::openFile - %s: Could not locate local header for file %s", archiveName,
                  entryName);
    return nullptr;
  }
  U8 local[kLocalSize];
  // The name and extra lengths must come from the local header, as its extra field may differ from
  // the directory's. At offset 0 with an 8-byte name and no extra field, data starts at 38.
  if (!source->read(kLocalSize, local) || get32(local) != kLocalSig ||
      !source->setPosition(entry->localHeaderOffset + kLocalSize + get16(local + 26) + get16(local + 28))) {
    if (verbose())
      Con::errorf("ZipArchive::openFile - %s: Could not read local header for file %s", archiveName,
                  entryName);
    return nullptr;
  }
  // The sizes and CRC come from the central directory: with bit 3 set the local header has zeros.
  U32 dataStart = source->getPosition();
  if (entry->compressedSize > mSize - dataStart) {
    if (verbose())
      Con::errorf("ZipArchive::openFile - %s: Could not read local header for file %s", archiveName,
                  entryName);
    return nullptr;
  }

  U32 dataSize = entry->compressedSize;
  if (entry->flags & kFlagEncrypted) {
    // This branch does not return: `findCompressor` below knows no method 99, so the result is
    // still nullptr. Its message appears even when `verbose` is off.
    if (entry->method == kMethodAes) {
      Con::errorf(
          "ZipArchive::openFile - %s: File %s is AES encrypted, but AES is not supported in this version.",
          archiveName, entryName);
    } else {
      const char* password = Zip::getArchivePassword();
      if (!*password) {
        if (verbose())
          Con::errorf(
              "ZipArchive::openFile - %s: File %s is encrypted, but no archive password is configured",
              archiveName, entryName);
        return nullptr;
      }
      // Stays out of `chain` until the password check passes, hence the explicit deletes on the
      // failure paths. The stream end is a position in the archive, not a length.
      auto* crypt = new ZipCryptRStream;
      crypt->setPassword(password);
      crypt->setStreamEnd(dataStart + entry->compressedSize);
      if (!crypt->attachStream(source)) {
        delete crypt;
        if (verbose())
          Con::errorf("ZipArchive::openFile - %s: Could not read the encryption header of file %s",
                      archiveName, entryName);
        return nullptr;
      }
      // Checked before any data is handed out: a wrong password yields nothing rather than noise.
      U8 expected = (entry->flags & kFlagDataDescriptor) ? U8(entry->modTime >> 8) : U8(entry->crc >> 24);
      // One byte can match by chance, in which case the CRC at the end of the data decides. A CRC
      // of 0xCBF43926 expects 0xCB; with bit 3 set, a `modTime` of 0x7A31 expects 0x7A.
      if (crypt->getCheckByte() != expected) {
        delete crypt;
        if (verbose())
          Con::errorf("ZipArchive::openFile - %s: Wrong archive password for file %s", archiveName,
                      entryName);
        return nullptr;
      }
      chain.emplace_back(crypt);
      source = crypt;
      // The stored size includes the encryption header, which the decompressor must not count as
      // data.
      dataSize -= ZipCryptRStream::HeaderSize;
    }
  }

  Compressor* compressor = Compressor::findCompressor(entry->method);
  if (!compressor) {
    if (verbose())
      Con::errorf("ZipArchive::openFile - %s: Unsupported compression method (%d) for file %s", archiveName,
                  S32(entry->method), entryName);
    return nullptr;
  }
  chain.emplace_back(compressor->createReadStream(source, dataSize, entry->uncompressedSize));
  // The check goes outermost because the CRC covers the uncompressed bytes.
  return new ZipCheckedRStream(std::move(chain), entry->uncompressedSize, entry->crc, archiveName, entryName);
}

bool ZipArchive::findFile(const char* path, std::string* actualPath) {
  const Entry* entry = findEntry(path);
  if (!entry) return false;
  // Gives the stored spelling, which `readFile` accepts because `findEntry` folds it again.
  if (actualPath) *actualPath = entry->name;
  return true;
}

bool ZipArchive::readFile(const char* actualPath, std::vector<U8>* bytes) {
  const Entry* entry = findEntry(actualPath);
  std::unique_ptr<Stream> stream(openFile(entry));
  // When the entry cannot be opened, `bytes` keeps its old contents; a failure while reading
  // clears it.
  if (!stream || !bytes) return false;
  U32 size = stream->getStreamSize();
  bytes->clear();
  // Room for the whole entry at once when its data could hold that much (deflate makes at most
  // 1032 bytes of one), so a large entry costs its size and no copies while it grows. A larger size,
  // claimed by a damaged directory, is grown into as the data decodes and costs nothing up front.
  if (U64(size) <= U64(entry->compressedSize) * 1032) bytes->reserve(size);
  U32 have = 0;
  while (have < size) {
    U32 chunk = size - have;
    // At least 1 MiB, then as much as has already arrived: a 5 MiB entry is read as 1, 1, 2 and 1
    // MiB. An empty entry skips the loop, its CRC having been checked when the stream was made.
    U32 cap = have < (1u << 20) ? (1u << 20) : have;
    if (chunk > cap) chunk = cap;
    bytes->resize(size_t(have) + chunk);
    if (!stream->read(chunk, bytes->data() + have)) break;
    have += chunk;
  }
  // An entry that failed its checks is no file, even when every byte arrived.
  if (have < size || stream->getStatus() == Stream::IOError) {
    bytes->clear();
    return false;
  }
  return true;
}
