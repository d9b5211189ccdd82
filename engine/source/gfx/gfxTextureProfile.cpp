/*
 * Defines the shared texture profiles, each a name with usage bits. The name is part of the key
 * under which file textures are shared, so one image loaded under two profiles gives two texture
 * objects. Keep the names distinct, or their textures would be shared.
 */
#include "gfx/gfxTextureProfile.h"

GFXTextureProfile GFXDefaultRenderTargetProfile("GFXDefaultRenderTargetProfile",
                                                GFXTextureProfile::RenderTarget |
                                                    GFXTextureProfile::NoMipmap);
GFXTextureProfile GFXDefaultRenderTargetZBufferProfile("GFXDefaultRenderTargetZBufferProfile",
                                                       GFXTextureProfile::RenderTarget |
                                                           GFXTextureProfile::ZTarget |
                                                           GFXTextureProfile::NoMipmap);
GFXTextureProfile GFXDefaultGUIProfile("GFXDefaultGUIProfile", GFXTextureProfile::Static |
                                                                   GFXTextureProfile::NoMipmap |
                                                                   GFXTextureProfile::PreserveSize);
// Alone among these in leaving out NoMipmap, so noMip() is false for it.
GFXTextureProfile GFXDefaultStaticDiffuseProfile("GFXDefaultStaticDiffuseProfile", GFXTextureProfile::Static);
// The GUI profile's flags plus Persistent.
GFXTextureProfile GFXDefaultPersistentProfile("GFXDefaultPersistentProfile",
                                              GFXTextureProfile::Static | GFXTextureProfile::NoMipmap |
                                                  GFXTextureProfile::PreserveSize |
                                                  GFXTextureProfile::Persistent);
