#pragma once
// A shader object on the device: the vertex and pixel program files and the shader model it was
// made for. Nothing is compiled; the device records which shader is active.

#include <string>

#include "gfx/gfxResource.h"

class GFXShader : public GFXResource {
 public:
  U32 getId() const { return mId; }
  const char* getVertexFile() const { return mVertexFile.c_str(); }
  const char* getPixelFile() const { return mPixelFile.c_str(); }
  F32 getPixVersion() const { return mPixVersion; }

  // Makes this the device's active shader.
  void process();

 private:
  friend class GFXDevice;
  GFXShader() = default;

  U32 mId = 0;
  std::string mVertexFile;
  std::string mPixelFile;
  F32 mPixVersion = 0.0f;
};

using GFXShaderRef = GFXRef<GFXShader>;
