#pragma once
// Vertex buffers with real memory, so code that fills one can be checked by reading it back.
// Vertex formats are plain structs; a typed handle locks the buffer as an array of them.

#include <vector>

#include "gfx/gfxEnums.h"
#include "gfx/gfxResource.h"
#include "math/mColor.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"

// Position and texture coordinate: 3 + 2 floats, 20 bytes.
struct GFXVertexPT {
  Point3F point;
  Point2F texCoord;
};
// Position, colour and texture coordinate (what the primitive builder makes).
struct GFXVertexPCT {
  Point3F point;
  ColorI color;
  Point2F texCoord;
};
struct GFXVertexPC {
  Point3F point;
  ColorI color;
};
static_assert(sizeof(GFXVertexPT) == 20, "the effect grid relies on 20-byte vertices");

class GFXVertexBuffer : public GFXResource {
 public:
  U32 getId() const { return mId; }
  U32 getNumVerts() const { return mNumVerts; }
  U32 getVertexSize() const { return mVertexSize; }
  GFXBufferType getBufferType() const { return mBufferType; }
  bool isLocked() const { return mLocked; }

  // The whole buffer for writing; nullptr when already locked.
  void* lock();
  void unlock();
  // Read access for checks, locked or not.
  const U8* getData() const { return mData.data(); }

 private:
  friend class GFXDevice;
  GFXVertexBuffer() = default;

  U32 mId = 0;
  U32 mNumVerts = 0;
  U32 mVertexSize = 0;
  GFXBufferType mBufferType = GFXBufferTypeStatic;
  bool mLocked = false;
  std::vector<U8> mData;
};

class GFXDevice;

// A buffer of `numVerts` vertices of type T.
template <class T>
class GFXVertexBufferHandle : public GFXRef<GFXVertexBuffer> {
 public:
  GFXVertexBufferHandle() = default;
  GFXVertexBufferHandle(GFXVertexBuffer* vb) : GFXRef<GFXVertexBuffer>(vb) {}  // NOLINT

  // Makes a new buffer (the old one is released); false, with an empty handle, on failure.
  bool set(GFXDevice* device, U32 numVerts, GFXBufferType type);
  T* lock() { return mObj ? static_cast<T*>(mObj->lock()) : nullptr; }
  void unlock() {
    if (mObj) mObj->unlock();
  }
  const T* getVertices() const { return mObj ? reinterpret_cast<const T*>(mObj->getData()) : nullptr; }
  U32 getNumVerts() const { return mObj ? mObj->getNumVerts() : 0; }
};

using GFXVertexBufferRef = GFXRef<GFXVertexBuffer>;
