/*
 * Registers the script-visible fields of a shader declaration and turns their values into a device
 * shader the first time initShader succeeds.
 */
#include "materials/shaderData.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"

IMPLEMENT_CONOBJECT(ShaderData);

ShaderData::ShaderData() = default;

void ShaderData::initPersistFields() {
  Parent::initPersistFields();
  addField("DXVertexShaderFile", TypeFilename, Offset(mDXVertexShaderName, ShaderData));
  addField("DXPixelShaderFile", TypeFilename, Offset(mDXPixelShaderName, ShaderData));
  addField("pixVersion", TypeF32, Offset(mPixVersion, ShaderData));
}

bool ShaderData::initShader() {
  if (mShader) return true;
  GFXDevice* gfx = GFX;
  // Only the Direct3D 9 device runs shader programs.
  if (gfx->getAdapterType() != Direct3D9) return false;
  // An unset name is nullptr and is passed as an empty string. The fields are read only here, so
  // changing them once a shader is held has no effect.
  mShader = gfx->createShader(mDXVertexShaderName ? mDXVertexShaderName : "",
                              mDXPixelShaderName ? mDXPixelShaderName : "", mPixVersion);
  return mShader.isValid();
}
