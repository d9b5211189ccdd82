#pragma once
// Everything the device keeps, in one struct so resetState puts it all back at once. Private to
// gfx/: other code goes through GFXDevice.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gfx/gfxD3D9Device.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"

// The primitive builder's geometry in progress.
struct GFXPrimBuildState {
  bool building = false;
  GFXPrimitiveType type = GFXTriangleList;
  ColorI color{255, 255, 255, 255};
  Point2F texCoord;
  std::vector<GFXVertexPCT> verts;
};

struct GFXDeviceState {
  GFXDeviceState();

  GFXAdapterType adapter = Direct3D9;
  F32 fillOffset = 0.5f;
  bool canRender = true;

  GFXRef<GFXWindowTarget> window;
  GFXRef<GFXTarget> active;
  std::vector<GFXRef<GFXTarget>> targetStack;

  S32 renderStates[GFXRenderState_COUNT] = {};
  S32 stageStates[GFXDevice::TEXTURE_STAGE_COUNT][GFXTSS_COUNT] = {};
  S32 samplerStates[GFXDevice::TEXTURE_STAGE_COUNT][GFXSAMP_COUNT] = {};
  GFXTexHandle textures[GFXDevice::TEXTURE_STAGE_COUNT];
  GFXVertexBufferRef vertexBuffer;
  GFXShaderRef shader;
  GFXDevice::GenericShaderType genericShader = GFXDevice::GSColor;
  Point4F vertexConsts[GFXDevice::SHADER_CONSTANT_COUNT];
  Point4F pixelConsts[GFXDevice::SHADER_CONSTANT_COUNT];

  RectI clipRect;
  RectI viewport;
  MatrixF projection;
  GFXFrustum frustum;
  MatrixF view;
  std::vector<MatrixF> worldStack;

  bool inScene = false;
  U32 frameCount = 0;
  std::vector<GFXLogEntry> log;
  bool logEnabled = true;
  S32 failures[U32(GFXCreateKind::COUNT)] = {};

  // Loaded files by lower-case path and profile; entries leave when the texture dies.
  std::unordered_map<std::string, GFXTextureObject*> fileTextures;
  std::unique_ptr<IDirect3DDevice9> d3d;
  GFXDrawUtil drawUtil;
  GFXPrimBuildState primBuild;
  U32 waterMark = 0;
};

// The state, made on first use and never destroyed, so handles released at exit still find it.
GFXDeviceState& gfxState();
// Ids for textures, shaders and buffers: unique over the process's life, never reset.
U32 gfxNextResourceId();
