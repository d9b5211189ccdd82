/*
 * Guards the vertex memory with one flag: a second lock before unlock gets nullptr.
 */
#include "gfx/gfxVertexBuffer.h"

#include "console/console.h"

void* GFXVertexBuffer::lock() {
  if (mLocked) {
    Con::errorf("GFXVertexBuffer::lock: the buffer is already locked");
    return nullptr;
  }
  mLocked = true;
  return mData.data();
}

void GFXVertexBuffer::unlock() { mLocked = false; }
