#pragma once
// Render targets: the window's back buffer and render-to-texture targets with a colour slot and a
// depth-stencil slot. The device keeps the active one and a stack of pushed ones.

#include "gfx/gfxResource.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mPoint2.h"

class GFXTarget : public GFXResource {
 public:
  virtual Point2I getSize() const = 0;
  // The texture drawing goes into: the colour slot's texture, nullptr for the window.
  virtual GFXTextureObject* getColorTexture() const { return nullptr; }
  virtual bool isWindowTarget() const { return false; }
};

// The window's back buffer. Its size is the platform window's client extent.
class GFXWindowTarget : public GFXTarget {
 public:
  Point2I getSize() const override;
  bool isWindowTarget() const override { return true; }
};

class GFXTextureTarget : public GFXTarget {
 public:
  enum RenderSlot { Color0 = 0, DepthStencil = 1, MaxRenderSlotId = 2 };

  // Pass as the texture of the depth-stencil slot to use the device's default depth-stencil
  // buffer. Never dereferenced.
  static GFXTextureObject* const sDefaultDepthStencil;

  // Attaches `tex` (or nothing) at mip level `mipLevel` to a slot; the target holds a reference.
  void attachTexture(RenderSlot slot, GFXTextureObject* tex, U32 mipLevel = 0);
  // What a slot holds: nullptr, sDefaultDepthStencil or a texture.
  GFXTextureObject* getTexture(RenderSlot slot) const;
  U32 getMipLevel(RenderSlot slot) const;
  bool usesDefaultDepthStencil() const { return mDefaultDepth; }

  // The colour texture's size (0 0 with none).
  Point2I getSize() const override;
  GFXTextureObject* getColorTexture() const override { return mColor.getPointer(); }

 private:
  GFXTexHandle mColor;
  GFXTexHandle mDepth;
  bool mDefaultDepth = false;
  U32 mMip[MaxRenderSlotId] = {0, 0};
};

using GFXTextureTargetRef = GFXRef<GFXTextureTarget>;
