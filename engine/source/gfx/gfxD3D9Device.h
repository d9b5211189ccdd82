#pragma once
// The few Direct3D 9 calls the screen effects make, on our own types: the back buffer, the
// surface of a texture's level, and a stretched copy between surfaces. Surfaces count their
// references as COM objects do: every Get... adds one, the caller releases it.

#include "core/types.h"
#include "gfx/gfxRect.h"

using HRESULT = S32;
constexpr HRESULT D3D_OK = 0;
constexpr HRESULT D3DERR_INVALIDCALL = -2005530516;  // 0x8876086C

enum D3DBACKBUFFER_TYPE : S32 {
  D3DBACKBUFFER_TYPE_MONO = 0,
  D3DBACKBUFFER_TYPE_LEFT,
  D3DBACKBUFFER_TYPE_RIGHT
};
enum D3DTEXTUREFILTERTYPE : S32 { D3DTEXF_NONE = 0, D3DTEXF_POINT, D3DTEXF_LINEAR };

struct RECT {
  S32 left = 0;
  S32 top = 0;
  S32 right = 0;
  S32 bottom = 0;
};

class GFXTextureObject;

class IDirect3DSurface9 {
 public:
  // Each returns the count after the change; the last release frees the surface.
  U32 AddRef();
  U32 Release();

  // For checks: references held now, and what the surface is (a texture level or the back buffer).
  U32 getRefCount() const { return mRefCount; }
  bool isBackBuffer() const { return mTextureId == 0; }
  U32 getTextureId() const { return mTextureId; }
  U32 getLevel() const { return mLevel; }

 private:
  friend class IDirect3DDevice9;
  friend class IDirect3DTexture9;
  IDirect3DSurface9(U32 textureId, U32 level) : mTextureId(textureId), mLevel(level) {}
  ~IDirect3DSurface9() = default;

  U32 mRefCount = 1;
  U32 mTextureId;
  U32 mLevel;
};

class IDirect3DTexture9 {
 public:
  // Level `level` of the texture (0 only, for our single-level textures); adds a reference.
  HRESULT GetSurfaceLevel(U32 level, IDirect3DSurface9** surface);

 private:
  friend class GFXTextureObject;
  explicit IDirect3DTexture9(GFXTextureObject* owner) : mOwner(owner) {}
  ~IDirect3DTexture9();

  GFXTextureObject* mOwner;
  IDirect3DSurface9* mLevel0 = nullptr;  // the texture's own reference
};

class IDirect3DDevice9 {
 public:
  // Back buffer `backBuffer` of swap chain `swapChain` (0 and 0 only); adds a reference.
  HRESULT GetBackBuffer(U32 swapChain, U32 backBuffer, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface);
  // A copy of part of `src` into part of `dst` (whole surfaces when the rects are null). Logged
  // as a draw into the destination's texture.
  HRESULT StretchRect(IDirect3DSurface9* src, const RECT* srcRect, IDirect3DSurface9* dst,
                      const RECT* dstRect, D3DTEXTUREFILTERTYPE filter);

  // For checks: the back buffer surface (its count includes the device's own reference), and the
  // copies made so far.
  IDirect3DSurface9* getBackBufferSurface();
  U32 getStretchRectCount() const { return mStretchCount; }

  IDirect3DDevice9() = default;
  ~IDirect3DDevice9();
  IDirect3DDevice9(const IDirect3DDevice9&) = delete;
  IDirect3DDevice9& operator=(const IDirect3DDevice9&) = delete;

 private:
  IDirect3DSurface9* mBackBuffer = nullptr;  // the device's own reference
  U32 mStretchCount = 0;
};
