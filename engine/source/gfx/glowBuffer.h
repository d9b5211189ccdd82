#pragma once
// The glow pass's buffer: glowing surfaces are drawn into it and blurred, and copyToScreen lays
// the blurred image over the frame. Whether the glow is blended onto the frame follows the
// script setting $translucentGlow (true when unset), read at every composite.

#include "gfx/gfxRect.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxVertexBuffer.h"

class GlowBuffer {
 public:
  // The blurred glow image the composite draws; an empty handle draws nothing.
  void setSurface(const GFXTexHandle& surface) { mSurface = surface; }
  const GFXTexHandle& getSurface() const { return mSurface; }

  // Draws the glow image over `viewport` of the active target: additive, unshaded, unculled, no
  // depth test. Alpha blending (render state 13) is on only while $translucentGlow is true.
  // Afterwards blending is off and depth testing on again, and the world matrix is restored.
  void copyToScreen(const RectI& viewport);

 private:
  GFXTexHandle mSurface;
  GFXVertexBufferHandle<GFXVertexPT> mQuad;  // made on the first composite
};
