#pragma once
// What ZipArchive::openFile hands out: the entry's decoded bytes, with the CRC-32 of the data
// checked when the last byte has been read. A mismatch, or data that ends early or does not
// decode, puts the stream in the IOError state with one error line, so a reader never takes a
// damaged entry for a good one. It owns the chain of streams it reads through.

#include <memory>
#include <string>
#include <vector>

#include "core/stream.h"

class ZipCheckedRStream : public Stream {
 public:
  // `chain` holds the streams the data passes through, source first; the last one is read.
  ZipCheckedRStream(std::vector<std::unique_ptr<Stream>> chain, U32 size, U32 expectedCrc,
                    const char* archiveName, const char* entryName);

  U32 getPosition() const override { return mPos; }
  // Forward only: later positions are reached by decoding and dropping the bytes between.
  bool setPosition(U32 pos) override { return skipForwardTo(pos); }
  U32 getStreamSize() const override { return mSize; }

 protected:
  U32 readBytes(U32 size, void* dst) override;

 private:
  void fail(const char* what);
  void finish();

  std::vector<std::unique_ptr<Stream>> mChain;
  Stream* mData;
  U32 mSize;
  U32 mPos = 0;
  U32 mExpectedCrc;
  U32 mCrc = 0xffffffffu;
  bool mReported = false;
  std::string mArchiveName;
  std::string mEntryName;
};
