/*
 * Hands out reference-counted surfaces and records stretched copies in the GFXDevice log without
 * moving pixels. Textures and the device each create their surface on first request and keep one
 * reference, which their destructors release.
 */
#include "gfx/gfxD3D9Device.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureHandle.h"

U32 IDirect3DSurface9::AddRef() { return ++mRefCount; }

U32 IDirect3DSurface9::Release() {
  // The count is copied out because the member is gone after the delete.
  const U32 left = --mRefCount;
  if (left == 0) delete this;
  return left;
}

IDirect3DTexture9::~IDirect3DTexture9() {
  if (mLevel0) mLevel0->Release();
}

HRESULT IDirect3DTexture9::GetSurfaceLevel(U32 level, IDirect3DSurface9** surface) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (level != 0) return D3DERR_INVALIDCALL;
  // A new surface starts at count 1, the texture's own. The first caller makes it 2, and that
  // caller's Release brings it back to 1, leaving the surface cached.
  if (!mLevel0) mLevel0 = new IDirect3DSurface9(mOwner->getId(), 0);
  mLevel0->AddRef();
  *surface = mLevel0;
  return D3D_OK;
}

IDirect3DDevice9::~IDirect3DDevice9() {
  if (mBackBuffer) mBackBuffer->Release();
}

// Adds no reference, unlike GetBackBuffer, so the caller must not release the result.
IDirect3DSurface9* IDirect3DDevice9::getBackBufferSurface() {
  if (!mBackBuffer) mBackBuffer = new IDirect3DSurface9(0, 0);
  return mBackBuffer;
}

HRESULT IDirect3DDevice9::GetBackBuffer(U32 swapChain, U32 backBuffer, D3DBACKBUFFER_TYPE,
                                        IDirect3DSurface9** surface) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (swapChain != 0 || backBuffer != 0) return D3DERR_INVALIDCALL;
  IDirect3DSurface9* s = getBackBufferSurface();
  s->AddRef();
  *surface = s;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::StretchRect(IDirect3DSurface9* src, const RECT* srcRect, IDirect3DSurface9* dst,
                                      const RECT* dstRect, D3DTEXTUREFILTERTYPE filter) {
  if (!src || !dst || src == dst) return D3DERR_INVALIDCALL;
  // Counted whether or not logging is on; refused calls do not count.
  mStretchCount++;
  GFXDevice* gfx = GFX;
  if (gfx->logging()) {
    GFXLogEntry e;
    e.op = GFXLogOp::StretchRect;
    e.objectId = src->getTextureId();  // 0 = from the back buffer
    e.value = filter;
    // Null rects mean whole surfaces; they stay empty in the entry.
    auto toRect = [](const RECT* r) {
      // RECT holds edges and RectI a corner with an extent: edges 10, 20, 110, 70 become corner
      // (10, 20) and extent 100 by 50.
      return r ? RectI(r->left, r->top, r->right - r->left, r->bottom - r->top) : RectI();
    };
    e.rect = toRect(dstRect);
    e.srcRect = toRect(srcRect);
    // A copy draws into its destination surface, whatever target is active.
    gfx->logInto(e, dst->getTextureId());
  }
  return D3D_OK;
}
