#include "core/zip/zipCheckedRStream.h"

#include "console/console.h"
#include "core/crc.h"

ZipCheckedRStream::ZipCheckedRStream(std::vector<std::unique_ptr<Stream>> chain, U32 size, U32 expectedCrc,
                                     const char* archiveName, const char* entryName)
    : mChain(std::move(chain)),
      mData(mChain.empty() ? nullptr : mChain.back().get()),
      mSize(size),
      mExpectedCrc(expectedCrc),
      mArchiveName(archiveName ? archiveName : ""),
      mEntryName(entryName ? entryName : "") {
  if (!mData)
    fail("has no data");
  else if (mSize == 0)
    finish();  // an empty entry is at its end from the start
}

void ZipCheckedRStream::fail(const char* what) {
  setStatus(IOError);
  if (mReported) return;
  mReported = true;
  if (Con::getBoolVariable("$Pref::Zip::Verbose", false))
    Con::errorf("ZipArchive::openFile - %s: File %s %s", mArchiveName.c_str(), mEntryName.c_str(), what);
}

void ZipCheckedRStream::finish() {
  if (~mCrc != mExpectedCrc) fail("fails its CRC check");
}

U32 ZipCheckedRStream::readBytes(U32 size, void* dst) {
  if (getStatus() == IOError || !mData) return 0;
  U32 left = mSize - mPos;
  U32 want = size < left ? size : left;
  if (want == 0) return 0;
  U32 before = mData->getPosition();
  mData->read(want, dst);
  U32 got = mData->getPosition() - before;
  if (got > want) got = want;
  mCrc = calculateCRC(dst, got, mCrc);
  if (got < want) {
    // The missing bytes are already zeros; answering them in full keeps the error state from being
    // replaced by a plain end of stream.
    fail("is damaged");
    mPos = mSize;
    return want;
  }
  mPos += got;
  if (mPos == mSize) finish();
  return got;
}
