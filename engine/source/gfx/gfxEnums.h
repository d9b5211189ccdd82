#pragma once
// The device's enumerations: render, texture-stage and sampler states and their values, texture
// formats, primitive types and clear flags. Render-state numbers are fixed: scripts and data name
// them by number (alpha blending is render state 13).

#include "core/types.h"

enum GFXRenderState : S32 {
  GFXRSZEnable = 0,
  GFXRSFillMode,
  GFXRSShadeMode,
  GFXRSZWriteEnable,
  GFXRSAlphaTestEnable,
  GFXRSLastPixel,
  GFXRSSrcBlend,
  GFXRSDestBlend,
  GFXRSCullMode,
  GFXRSZFunc,
  GFXRSAlphaRef,
  GFXRSAlphaFunc,
  GFXRSDitherEnable,
  GFXRSAlphaBlendEnable,  // 13
  GFXRSFogEnable,
  GFXRSSpecularEnable,
  GFXRSStencilEnable,
  GFXRSLighting,
  GFXRSColorVertex,
  GFXRSBlendOp,
  GFXRenderState_COUNT
};

enum GFXTextureStageState : S32 {
  GFXTSSColorOp = 0,
  GFXTSSColorArg1,
  GFXTSSColorArg2,
  GFXTSSAlphaOp,
  GFXTSSAlphaArg1,
  GFXTSSAlphaArg2,
  GFXTSSTexCoordIndex,
  GFXTSSTextureTransformFlags,
  GFXTSS_COUNT
};

enum GFXSamplerState : S32 {
  GFXSAMPAddressU = 0,
  GFXSAMPAddressV,
  GFXSAMPAddressW,
  GFXSAMPBorderColor,
  GFXSAMPMagFilter,
  GFXSAMPMinFilter,
  GFXSAMPMipFilter,
  GFXSAMPMipMapLodBias,
  GFXSAMPMaxMipLevel,
  GFXSAMP_COUNT
};

// Values of the states above.
enum GFXCullMode : S32 { GFXCullNone = 1, GFXCullCW = 2, GFXCullCCW = 3 };
enum GFXFillMode : S32 { GFXFillPoint = 1, GFXFillWireframe = 2, GFXFillSolid = 3 };
enum GFXCmpFunc : S32 {
  GFXCmpNever = 1,
  GFXCmpLess,
  GFXCmpEqual,
  GFXCmpLessEqual,
  GFXCmpGreater,
  GFXCmpNotEqual,
  GFXCmpGreaterEqual,
  GFXCmpAlways
};
enum GFXBlend : S32 {
  GFXBlendZero = 1,
  GFXBlendOne,
  GFXBlendSrcColor,
  GFXBlendInvSrcColor,
  GFXBlendSrcAlpha,
  GFXBlendInvSrcAlpha,
  GFXBlendDestAlpha,
  GFXBlendInvDestAlpha,
  GFXBlendDestColor,
  GFXBlendInvDestColor
};
enum GFXTextureOp : S32 {
  GFXTOPDisable = 1,
  GFXTOPSelectARG1,
  GFXTOPSelectARG2,
  GFXTOPModulate,
  GFXTOPModulate2X,
  GFXTOPAdd
};
enum GFXTextureArgument : S32 { GFXTATDiffuse = 0, GFXTATCurrent = 1, GFXTATTexture = 2 };
enum GFXTextureAddressMode : S32 { GFXAddressWrap = 1, GFXAddressMirror, GFXAddressClamp, GFXAddressBorder };
enum GFXTextureFilterType : S32 {
  GFXTextureFilterNone = 0,
  GFXTextureFilterPoint,
  GFXTextureFilterLinear,
  GFXTextureFilterAnisotropic
};

// Texture formats. 10 is 32-bit colour with 8-bit alpha (A8R8G8B8 on Direct3D 9).
enum GFXFormat : S32 {
  GFXFormatR8G8B8 = 0,
  GFXFormatR5G6B5 = 1,
  GFXFormatA8 = 2,
  GFXFormatL8 = 3,
  GFXFormatD24S8 = 4,
  GFXFormatR8G8B8A8 = 10,
  GFXFormatR8G8B8X8 = 11,
  GFXFormat_COUNT
};
// Bytes per pixel of a format (0 for depth formats, which hold no readable pixels here).
U32 GFXFormatBytesPerPixel(GFXFormat format);

enum GFXPrimitiveType : S32 {
  GFXPointList = 1,
  GFXLineList,
  GFXLineStrip,
  GFXTriangleList,
  GFXTriangleStrip,
  GFXTriangleFan
};
// Vertices a draw of `primitiveCount` primitives of `type` uses.
U64 GFXVertexCountForPrimitives(GFXPrimitiveType type, U32 primitiveCount);

enum GFXClearFlags : U32 { GFXClearTarget = BIT(0), GFXClearZBuffer = BIT(1), GFXClearStencil = BIT(2) };

enum GFXBufferType : S32 { GFXBufferTypeStatic = 0, GFXBufferTypeDynamic, GFXBufferTypeVolatile };

enum GFXAdapterType : S32 { Direct3D9 = 0, OpenGL, NullDevice };
