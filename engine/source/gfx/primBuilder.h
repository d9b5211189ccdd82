#pragma once
// Immediate-mode geometry: begin, then colour, texture coordinate and vertex calls, then end to
// draw (or endToBuffer to get the filled buffer without drawing). Vertices take the colour and
// texture coordinate last given.

#include "gfx/gfxEnums.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mColor.h"
#include "math/mPoint3.h"

namespace PrimitiveBuilder {

// `maxVerts` is a hint; more vertices are accepted.
void begin(GFXPrimitiveType type, U32 maxVerts);
void color(const ColorI& c);
void color(const ColorF& c);
void color3i(U8 r, U8 g, U8 b);
void color4i(U8 r, U8 g, U8 b, U8 a);
void color3f(F32 r, F32 g, F32 b);  // alpha 255
void color4f(F32 r, F32 g, F32 b, F32 a);
void texCoord2f(F32 u, F32 v);
void vertex2f(F32 x, F32 y);
void vertex3f(F32 x, F32 y, F32 z);
void vertex3fv(const F32* xyz);
void vertex3fv(const Point3F& p);
// Draws what was built; with `useGenericShaders` the device's generic modulate-texture set-up is
// made first. Nothing happens without a begin or with too few vertices for one primitive.
void end(bool useGenericShaders = true);
// The built geometry as a new vertex buffer of GFXVertexPCT, not drawn; `numPrims` gets the
// primitive count. nullptr (numPrims 0) when nothing was built or the buffer could not be made.
GFXVertexBuffer* endToBuffer(U32& numPrims);

// Vertices built since the last begin (for checks).
U32 getVertexCount();
const GFXVertexPCT* getVertices();

}  // namespace PrimitiveBuilder

// The platform's short name.
namespace PrimBuild = PrimitiveBuilder;
