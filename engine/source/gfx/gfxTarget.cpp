/*
 * Records what a texture target draws into and answers size, texture and mip queries from it. The
 * default depth buffer is kept as a flag beside the counted handles, since its marker is an
 * address and not a texture.
 */
#include "gfx/gfxTarget.h"

#include "platform/platformWindow.h"

namespace {
// Any unique address serves: the marker is compared, never used.
char sDefaultDepthMarker;
}  // namespace

GFXTextureObject* const GFXTextureTarget::sDefaultDepthStencil =
    reinterpret_cast<GFXTextureObject*>(&sDefaultDepthMarker);

Point2I GFXWindowTarget::getSize() const { return PlatformWindow::get().getClientExtent(); }

void GFXTextureTarget::attachTexture(RenderSlot slot, GFXTextureObject* tex, U32 mipLevel) {
  if (slot == Color0) {
    mColor = tex == sDefaultDepthStencil ? nullptr : tex;
    mMip[Color0] = mipLevel;
  } else if (slot == DepthStencil) {
    mDefaultDepth = tex == sDefaultDepthStencil;
    // A handle would call addRef on the marker, so the flag stands in and mDepth stays null.
    mDepth = mDefaultDepth ? nullptr : tex;
    mMip[DepthStencil] = mipLevel;
  }
}

GFXTextureObject* GFXTextureTarget::getTexture(RenderSlot slot) const {
  if (slot == Color0) return mColor.getPointer();
  if (slot == DepthStencil) return mDefaultDepth ? sDefaultDepthStencil : mDepth.getPointer();
  return nullptr;
}

U32 GFXTextureTarget::getMipLevel(RenderSlot slot) const {
  // An unknown slot reads as mip 0 instead of indexing past the array.
  return slot >= 0 && slot < MaxRenderSlotId ? mMip[slot] : 0;
}

Point2I GFXTextureTarget::getSize() const { return mColor ? mColor->getSize() : Point2I(); }
