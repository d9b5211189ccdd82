#pragma once
// Textures: a reference-counted GFXTextureObject with its size, format, profile and mip count,
// and the GFXTexHandle that holds one. Handles are made blank, from a GBitmap or from a file.

#include <memory>
#include <string>

#include "gfx/gBitmap.h"
#include "gfx/gfxEnums.h"
#include "gfx/gfxResource.h"
#include "gfx/gfxTextureProfile.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"

class IDirect3DTexture9;

class GFXTextureObject : public GFXResource {
 public:
  ~GFXTextureObject() override;

  // Unique per texture over the process's life (never reused), so a log entry can name a texture
  // that is gone by the time the test reads it.
  U32 getId() const { return mId; }
  U32 getWidth() const { return mWidth; }
  U32 getHeight() const { return mHeight; }
  Point2I getSize() const { return Point2I(S32(mWidth), S32(mHeight)); }
  GFXFormat getFormat() const { return mFormat; }
  GFXTextureProfile* getProfile() const { return mProfile; }
  U32 getMipLevels() const { return mMipLevels; }
  bool isCubemap() const { return mCubemap; }
  // The file it was loaded from ("" for blank and bitmap textures).
  const char* getPath() const { return mPath.c_str(); }
  // The bitmap handed over at creation, or the pixels of a file that carries them (nullptr when
  // there are none).
  GBitmap* getBitmap() const { return mBitmap.get(); }

  // A dynamic cube map is redrawn around a point before a frame; we keep how often and where.
  void updateDynamic(const Point3F& pos) {
    ++mDynamicUpdates;
    mDynamicPosition = pos;
  }
  U32 getDynamicUpdateCount() const { return mDynamicUpdates; }
  const Point3F& getDynamicPosition() const { return mDynamicPosition; }

  // The Direct3D 9 face of this texture, made on first use.
  IDirect3DTexture9* getD3DTexture();

 private:
  friend class GFXDevice;
  GFXTextureObject() = default;

  U32 mId = 0;
  U32 mWidth = 0;
  U32 mHeight = 0;
  GFXFormat mFormat = GFXFormatR8G8B8A8;
  GFXTextureProfile* mProfile = nullptr;
  U32 mMipLevels = 1;
  bool mCubemap = false;
  U32 mDynamicUpdates = 0;
  Point3F mDynamicPosition{0.0f, 0.0f, 0.0f};
  std::string mPath;
  std::unique_ptr<GBitmap> mBitmap;
  IDirect3DTexture9* mD3DTexture = nullptr;
};

class GFXTexHandle : public GFXRef<GFXTextureObject> {
 public:
  GFXTexHandle() = default;
  GFXTexHandle(GFXTextureObject* obj) : GFXRef<GFXTextureObject>(obj) {}  // NOLINT
  // From a file (see set(file, profile)).
  GFXTexHandle(const char* file, GFXTextureProfile* profile) { set(file, profile); }
  // From a bitmap; with `deleteBmp` the texture takes the bitmap over.
  GFXTexHandle(GBitmap* bmp, GFXTextureProfile* profile, bool deleteBmp) { set(bmp, profile, deleteBmp); }
  // Blank.
  GFXTexHandle(U32 width, U32 height, GFXFormat format, GFXTextureProfile* profile, U32 numMips = 1) {
    set(width, height, format, profile, numMips);
  }

  // Each returns whether the handle now holds a texture; on failure the handle is empty and the
  // device has printed why.
  //
  // Files are found through the resource manager; a name without an extension tries ".png",
  // ".jpg", ".bmp", ".dds", ".gif" and ".img" (our own stand-in) in turn. The same file with the
  // same profile gives the same texture object while any handle holds it.
  bool set(const char* file, GFXTextureProfile* profile);
  bool set(GBitmap* bmp, GFXTextureProfile* profile, bool deleteBmp);
  bool set(U32 width, U32 height, GFXFormat format, GFXTextureProfile* profile, U32 numMips = 1);
  bool constructFromFile(const char* file, GFXTextureProfile* profile) { return set(file, profile); }

  U32 getWidth() const { return mObj ? mObj->getWidth() : 0; }
  U32 getHeight() const { return mObj ? mObj->getHeight() : 0; }
  Point2I getSize() const { return mObj ? mObj->getSize() : Point2I(); }
};

// A cube map: six square faces of one size. Only its existence and size matter here.
using GFXCubemap = GFXTextureObject;
using GFXCubemapHandle = GFXTexHandle;
