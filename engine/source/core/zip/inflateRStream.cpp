/*
 * Decodes raw deflate data on demand, as much per call as the caller's buffer takes. Each
 * `readBytes` resumes from the `z_stream` and the unused input the previous call left behind. The
 * destructor ends zlib only if the constructor managed to start it, and reads return 0 while the
 * status is IOError.
 */
#include "core/zip/inflateRStream.h"

#include <zlib.h>

namespace {

constexpr U32 kInputChunk = 64 * 1024;

}  // namespace

struct InflateRStream::Inflater {
  z_stream z{};
  bool initialised = false;
  bool finished = false;
  U8 input[kInputChunk];
};

bool InflateRStream::isAvailable() { return true; }

InflateRStream::InflateRStream(Stream* source, U32 compressedSize, U32 uncompressedSize)
    : mInflater(new Inflater), mSource(source), mCompressedLeft(compressedSize), mSize(uncompressedSize) {
  // Negative window bits: zip entries hold raw deflate data, without the zlib wrapper.
  if (!source || inflateInit2(&mInflater->z, -MAX_WBITS) != Z_OK) {
    setStatus(IOError);
    return;
  }
  mInflater->initialised = true;
}

InflateRStream::~InflateRStream() {
  if (mInflater->initialised) inflateEnd(&mInflater->z);
}

U32 InflateRStream::readBytes(U32 size, void* dst) {
  if (getStatus() == IOError || !mInflater->initialised) return 0;
  z_stream& z = mInflater->z;
  U32 left = mSize - mPos;
  U32 want = size < left ? size : left;
  z.next_out = static_cast<Bytef*>(dst);
  z.avail_out = want;
  while (z.avail_out > 0 && !mInflater->finished) {
    // Refilled only once zlib has used everything, since `next_in` points into this buffer between
    // calls.
    if (z.avail_in == 0 && mCompressedLeft > 0) {
      U32 chunk = mCompressedLeft < kInputChunk ? mCompressedLeft : kInputChunk;
      U32 before = mSource->getPosition();
      mSource->read(chunk, mInflater->input);
      U32 got = mSource->getPosition() - before;
      if (got > chunk) got = chunk;
      // A short read means the source has run out, so nothing more is asked of it.
      mCompressedLeft = got < chunk ? 0 : mCompressedLeft - chunk;
      z.next_in = mInflater->input;
      z.avail_in = got;
    }
    // Taken before the call: zlib may still hold output that needs no new input, so only a call
    // that leaves room unfilled is an error.
    bool noInput = z.avail_in == 0 && mCompressedLeft == 0;
    int result = inflate(&z, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
      mInflater->finished = true;
    } else if (result != Z_OK || (noInput && z.avail_out > 0)) {
      // Damaged data, or all input used with output still owed: the data stops short.
      setStatus(IOError);
      break;
    }
  }
  U32 got = want - z.avail_out;
  mPos += got;
  if (got < want && getStatus() == Ok) setStatus(IOError);  // the data ended before its size
  return got;
}
