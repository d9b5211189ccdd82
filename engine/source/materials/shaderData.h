#pragma once
// A script-declared shader: the vertex and pixel program files and the pixel shader version. The
// device's shader object is made on first use by initShader, never at registration, so scripts
// may declare shaders before the device can make them.

#include "console/sim/simObject.h"
#include "gfx/gfxShader.h"

class ShaderData : public SimObject {
  typedef SimObject Parent;

 public:
  ShaderData();
  DECLARE_CONOBJECT(ShaderData);
  // "DXVertexShaderFile", "DXPixelShaderFile" (file names), "pixVersion" (F32).
  static void initPersistFields();

  // Makes the shader object when there is none yet; true when one is held afterwards. A device
  // without shader support (not Direct3D 9) or a failed creation leaves none (the failure prints
  // an error line once per attempt).
  bool initShader();
  // The shader object, nullptr before initShader or when none could be made.
  GFXShader* getShader() const { return mShader.getPointer(); }

  StringTableEntry mDXVertexShaderName = nullptr;
  StringTableEntry mDXPixelShaderName = nullptr;
  F32 mPixVersion = 1.0f;

 private:
  GFXShaderRef mShader;
};
