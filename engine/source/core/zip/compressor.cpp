#include "core/zip/compressor.h"

#include "core/zip/inflateRStream.h"

namespace {

// A stored entry: the source's bytes as they are, up to the entry's size.
class StoredRStream : public Stream {
 public:
  StoredRStream(Stream* source, U32 size) : mSource(source), mSize(size) {}
  U32 getPosition() const override { return mPos; }
  bool setPosition(U32 pos) override { return pos == mPos; }
  U32 getStreamSize() const override { return mSize; }

 protected:
  U32 readBytes(U32 size, void* dst) override {
    U32 left = mSize - mPos;
    U32 want = size < left ? size : left;
    if (want == 0 || !mSource) return 0;
    U32 before = mSource->getPosition();
    mSource->read(want, dst);
    U32 got = mSource->getPosition() - before;
    if (got > want) got = want;
    mPos += got;
    if (got < want) setStatus(IOError);
    return got;
  }

 private:
  Stream* mSource;
  U32 mSize;
  U32 mPos = 0;
};

class StoredCompressor : public Compressor {
 public:
  S32 getMethod() const override { return 0; }
  Stream* createReadStream(Stream* source, U32 compressedSize, U32 uncompressedSize) override {
    // A stored entry's two sizes agree; the smaller one keeps reads inside the entry's data.
    return new StoredRStream(source, compressedSize < uncompressedSize ? compressedSize : uncompressedSize);
  }
};

class DeflateCompressor : public Compressor {
 public:
  S32 getMethod() const override { return 8; }
  Stream* createReadStream(Stream* source, U32 compressedSize, U32 uncompressedSize) override {
    return new InflateRStream(source, compressedSize, uncompressedSize);
  }
};

StoredCompressor gStored;
DeflateCompressor gDeflate;

}  // namespace

Compressor* Compressor::findCompressor(S32 method) {
  if (method == gStored.getMethod()) return &gStored;
  // Without zlib in the program deflated entries cannot be read at all.
  if (method == gDeflate.getMethod() && InflateRStream::isAvailable()) return &gDeflate;
  return nullptr;
}
