/*
 * Shares one heap record of tag and text among copied handles through a plain, non-atomic count. A
 * constructor that finds a text starts a record at one reference, copies add one, moves hand it
 * over, and release() drops one and deletes the record at zero. Over a stream only the tag
 * travels, and the reader looks its text up again.
 */
#include "sim/netStringHandle.h"

#include <string>

#include "console/console.h"
#include "core/bitStream.h"

// The text is kept with the tag so a handle stays readable whatever the tag table does later.
struct NetStringHandle::Record {
  U32 tag;
  std::string text;
  U32 refs;
};

NetStringHandle::NetStringHandle(const char* text) {
  if (!text || !*text)
    return;
  // Two handles built separately from the same text get two records with the same tag, so they
  // compare equal though each counts only its own sharers.
  mRecord = new Record{Con::addTaggedString(text), text, 1};
}

NetStringHandle::NetStringHandle(U32 tag) {
  const char* text = tag ? Con::getTaggedString(tag) : nullptr;
  if (!text)
    return;
  mRecord = new Record{tag, text, 1};
}

NetStringHandle::NetStringHandle(const NetStringHandle& other) : mRecord(other.mRecord) {
  if (mRecord)
    ++mRecord->refs;
}

NetStringHandle::NetStringHandle(NetStringHandle&& other) noexcept : mRecord(other.mRecord) {
  other.mRecord = nullptr;
}

NetStringHandle& NetStringHandle::operator=(const NetStringHandle& other) {
  // Taken first: other may be this handle.
  Record* record = other.mRecord;
  if (record)
    ++record->refs;
  // With a self-assignment the count goes 1, 2, 1, so the record survives this release.
  release();
  mRecord = record;
  return *this;
}

NetStringHandle& NetStringHandle::operator=(NetStringHandle&& other) noexcept {
  if (this != &other) {
    release();
    mRecord = other.mRecord;
    other.mRecord = nullptr;
  }
  return *this;
}

NetStringHandle::~NetStringHandle() { release(); }

void NetStringHandle::release() {
  if (mRecord && --mRecord->refs == 0)
    delete mRecord;
  mRecord = nullptr;
}

void NetStringHandle::clear() { release(); }

U32 NetStringHandle::getIndex() const { return mRecord ? mRecord->tag : 0; }

const char* NetStringHandle::getString() const { return mRecord ? mRecord->text.c_str() : ""; }

U32 NetStringHandle::getRefCount() const { return mRecord ? mRecord->refs : 0; }

void writeNetStringHandle(BitStream* stream, const NetStringHandle& handle) {
  if (stream->writeFlag(!handle.isNull()))
    stream->write(U32(handle.getIndex()));
}

bool readNetStringHandle(BitStream* stream, NetStringHandle* handle) {
  handle->clear();
  if (!stream->readFlag())
    return true;
  U32 tag = 0;
  stream->read(&tag);
  if (!stream->isValid())
    return true;   // the caller's stream check reports the truncation
  *handle = NetStringHandle(tag);
  // A set flag followed by tag 0 also gives false, because the constructor makes tag 0 the empty
  // handle.
  return !handle->isNull();
}
