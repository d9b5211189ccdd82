/*
 * Collects vertices in one shared build record in the device state and turns them into a vertex
 * buffer for a single draw call. Colour and texture coordinate calls only set current values
 * there; vertex3f, where the other vertex calls end up, copies them into the new vertex.
 * endToBuffer closes the batch and fills the buffer, and end draws it. Batches cannot nest: a
 * second begin drops what the first collected.
 */
#include "gfx/primBuilder.h"

#include <cstring>
#include <vector>

#include "gfx/gfxDevice.h"
#include "gfx/gfxDeviceState.h"

namespace {

GFXPrimBuildState& pb() { return gfxState().primBuild; }

// Clamps, then rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, 1.7 gives 255 and -0.2 gives 0.
U8 to8(F32 v) { return U8(v >= 1.0f ? 255 : (v > 0.0f ? S32(v * 255.0f + 0.5f) : 0)); }

// Leftover vertices count for nothing: 7 in a triangle list make 2 triangles, 5 in a strip make 3.
U32 primitiveCount(GFXPrimitiveType type, U32 verts) {
  switch (type) {
    case GFXPointList:
      return verts;
    case GFXLineList:
      return verts / 2;
    case GFXLineStrip:
      return verts >= 2 ? verts - 1 : 0;
    case GFXTriangleList:
      return verts / 3;
    case GFXTriangleStrip:
    case GFXTriangleFan:
      return verts >= 3 ? verts - 2 : 0;
  }
  return 0;
}

}  // namespace

namespace PrimitiveBuilder {

void begin(GFXPrimitiveType type, U32 maxVerts) {
  GFXPrimBuildState& s = pb();
  s.building = true;
  s.type = type;
  // Only the vertices are cleared; colour and texture coordinate carry over from the batch before.
  s.verts.clear();
  s.verts.reserve(maxVerts);
}

void color(const ColorI& c) { pb().color = c; }
void color(const ColorF& c) { pb().color = ColorI(c); }
void color3i(U8 r, U8 g, U8 b) { pb().color = ColorI(r, g, b, 255); }
void color4i(U8 r, U8 g, U8 b, U8 a) { pb().color = ColorI(r, g, b, a); }
void color3f(F32 r, F32 g, F32 b) { pb().color = ColorI(to8(r), to8(g), to8(b), 255); }
void color4f(F32 r, F32 g, F32 b, F32 a) { pb().color = ColorI(to8(r), to8(g), to8(b), to8(a)); }
void texCoord2f(F32 u, F32 v) { pb().texCoord.set(u, v); }

void vertex3f(F32 x, F32 y, F32 z) {
  GFXPrimBuildState& s = pb();
  if (!s.building) return;
  GFXVertexPCT v;
  v.point.set(x, y, z);
  v.color = s.color;
  v.texCoord = s.texCoord;
  s.verts.push_back(v);
}
void vertex2f(F32 x, F32 y) { vertex3f(x, y, 0.0f); }
void vertex3fv(const F32* xyz) {
  if (xyz) vertex3f(xyz[0], xyz[1], xyz[2]);
}
void vertex3fv(const Point3F& p) { vertex3f(p.x, p.y, p.z); }

GFXVertexBuffer* endToBuffer(U32& numPrims) {
  GFXPrimBuildState& s = pb();
  numPrims = 0;
  if (!s.building) return nullptr;
  // Closed before the returns below, so a second end without a new begin draws nothing.
  s.building = false;
  const U32 prims = primitiveCount(s.type, U32(s.verts.size()));
  if (prims == 0) return nullptr;
  GFXVertexBuffer* vb =
      GFX->allocVertexBuffer(U32(s.verts.size()), U32(sizeof(GFXVertexPCT)), GFXBufferTypeVolatile);
  if (!vb) return nullptr;
  void* dst = vb->lock();
  std::memcpy(dst, s.verts.data(), s.verts.size() * sizeof(GFXVertexPCT));
  vb->unlock();
  numPrims = prims;
  return vb;
}

void end(bool useGenericShaders) {
  const GFXPrimitiveType type = pb().type;
  U32 prims = 0;
  GFXVertexBufferRef vb = endToBuffer(prims);
  if (!vb) return;
  GFXDevice* gfx = GFX;
  if (useGenericShaders) gfx->setupGenericShaders(GFXDevice::GSModColorTexture);
  gfx->setVertexBuffer(vb);
  gfx->drawPrimitive(type, 0, prims);
}

U32 getVertexCount() { return U32(pb().verts.size()); }
// The pointer holds until the next begin or vertex call, which may move the storage.
const GFXVertexPCT* getVertices() { return pb().verts.data(); }

}  // namespace PrimitiveBuilder
