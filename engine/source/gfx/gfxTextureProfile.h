#pragma once
// Named texture profiles: how a texture is meant to be used (render target, GUI bitmap, static
// diffuse map, ...). Textures keep the profile they were made with, so code and tests can ask.

#include "core/types.h"

class GFXTextureProfile {
 public:
  enum Flags : U32 {
    RenderTarget = BIT(0),
    ZTarget = BIT(1),  // also has a depth buffer of its own size
    Static = BIT(2),
    Dynamic = BIT(3),
    NoMipmap = BIT(4),
    Persistent = BIT(5),  // kept across device resets
    PreserveSize = BIT(6)
  };

  constexpr GFXTextureProfile(const char* name, U32 flags) : mName(name), mFlags(flags) {}

  const char* getName() const { return mName; }
  U32 getFlags() const { return mFlags; }
  bool isRenderTarget() const { return (mFlags & RenderTarget) != 0; }
  bool noMip() const { return (mFlags & NoMipmap) != 0; }

 private:
  const char* mName;
  U32 mFlags;
};

extern GFXTextureProfile GFXDefaultRenderTargetProfile;
extern GFXTextureProfile GFXDefaultRenderTargetZBufferProfile;
extern GFXTextureProfile GFXDefaultGUIProfile;
extern GFXTextureProfile GFXDefaultStaticDiffuseProfile;
extern GFXTextureProfile GFXDefaultPersistentProfile;
