#pragma once
// The recording graphics device. It keeps real state wherever code reads it back (targets and
// their stack, textures, vertex buffers, shader constants, clip rect, viewport, matrices, states)
// and logs every state change and draw with the texture it drew into (or the window), so tests
// can say which texture received which draws. The log starts afresh at each beginScene.

#include <string>
#include <unordered_map>
#include <vector>

#include "gfx/gfxEnums.h"
#include "gfx/gfxRect.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mColor.h"
#include "math/mMatrix.h"
#include "math/mPoint4.h"

class IDirect3DDevice9;
class GFXD3D9Device;

enum class GFXLogOp : U8 {
  SetRenderState,
  SetTextureStageState,
  SetSamplerState,
  SetTexture,
  SetVertexBuffer,
  SetShader,
  DisableShaders,
  SetupGenericShaders,
  SetupGenericState,
  SetVertexShaderConst,
  SetPixelShaderConst,
  SetClipRect,
  SetViewport,
  SetProjectionMatrix,
  SetFrustum,
  SetViewMatrix,
  SetWorldMatrix,
  PushWorldMatrix,
  PopWorldMatrix,
  SetActiveTarget,
  PushActiveTarget,
  PopActiveTarget,
  Clear,
  BeginScene,
  EndScene,
  // Draws (isDraw): what put pixels into the target.
  DrawPrimitive,
  DrawRect,
  DrawRectFill,
  DrawBitmap,
  DrawText,
  StretchRect
};

struct GFXLogEntry {
  GFXLogOp op = GFXLogOp::BeginScene;
  U32 target = 0;    // id of the texture drawn into; 0 = the window
  S32 state = 0;     // render/stage/sampler state, register, primitive type or generic-shader kind
  S32 stage = 0;     // texture or sampler stage
  S32 value = 0;     // the state's value
  U32 start = 0;     // first vertex of a draw
  U32 count = 0;     // primitives of a draw, registers of a constant upload
  U32 objectId = 0;  // texture, shader or vertex buffer bound or drawn (0 = none)
  RectI rect;        // clip rect, viewport, drawn rectangle
  RectI srcRect;     // the part of the source a bitmap draw or a copy reads
  ColorI color;      // clear and draw colour (modulated)
  F32 depth = 0.0f;  // the depth a clear writes
  std::string text;  // drawn text

  bool isDraw() const { return op >= GFXLogOp::DrawPrimitive; }
};

enum class GFXCreateKind : U8 { Texture, Target, Shader, VertexBuffer, Bitmap, COUNT };

// The planes of the last projection made from a view box (see GFXDevice::setFrustum).
struct GFXFrustum {
  F32 left = 0.0f;
  F32 right = 0.0f;
  F32 bottom = 0.0f;
  F32 top = 0.0f;
  F32 nearDist = 0.0f;
  F32 farDist = 0.0f;
  bool ortho = false;
};

class GFXDevice {
 public:
  enum GenericShaderType { GSColor = 0, GSTexture, GSModColorTexture, GSAddColorTexture };
  static constexpr U32 TEXTURE_STAGE_COUNT = 8;
  static constexpr U32 SHADER_CONSTANT_COUNT = 256;  // float4 registers per program
  static constexpr U32 WORLD_STACK_MAX = 64;

  // The process's device. Always there; resetState puts it back to start-up.
  static GFXDevice* getActiveDevice();
  // Every field back to start-up: Direct3D 9, offset 0.5, able to render, log on and empty,
  // default states, no textures bound, the window target active, no injected failures, no
  // half-built primitive.
  // Handles held elsewhere stay valid.
  static void resetState();

  // --- device facts
  GFXAdapterType getAdapterType() const;
  // Also sets the pixel-centre offset to the kind's own (0.5 for Direct3D 9, else 0).
  void setAdapterType(GFXAdapterType type);
  F32 getFillConventionOffset() const;
  void setFillConventionOffset(F32 offset);
  bool canCurrentlyRender() const;
  void setCanCurrentlyRender(bool canRender);
  // The Direct3D 9 stand-in; nullptr when the device is of another kind.
  IDirect3DDevice9* getD3DDevice();

  // --- creation (each can be made to fail; failures print an error line and return nullptr).
  // New objects come without a reference: hold them in a handle, which frees them when done.
  GFXTextureObject* createTexture(U32 width, U32 height, GFXFormat format, GFXTextureProfile* profile,
                                  U32 numMips = 1);
  GFXTextureObject* createTexture(GBitmap* bmp, GFXTextureProfile* profile, bool deleteBmp);
  GFXTextureObject* createTextureFromFile(const char* file, GFXTextureProfile* profile);
  GFXCubemap* createCubemap(U32 size = 64, GFXFormat format = GFXFormatR8G8B8A8);
  GFXTextureTarget* allocRenderToTextureTarget();
  GFXShader* createShader(const char* vertFile, const char* pixFile, F32 pixVersion);
  GFXVertexBuffer* allocVertexBuffer(U32 numVerts, U32 vertexSize, GFXBufferType type);
  // A blank, zero-filled bitmap, the caller's to delete (or to hand to a texture).
  GBitmap* createBitmap(U32 width, U32 height, GFXFormat format);
  // The next `count` creations of `kind` fail (count < 0: every one until cleared).
  void injectCreationFailure(GFXCreateKind kind, S32 count = 1);
  void clearInjectedFailures();
  // Textures alive now (made and not yet released by their last handle).
  U32 getTextureCount() const;

  // --- targets
  GFXWindowTarget* getWindowTarget();
  GFXTarget* getActiveRenderTarget();
  void setActiveRenderTarget(GFXTarget* target);
  void pushActiveRenderTarget();
  // Makes the last pushed target active again; a pop without a push prints an error and keeps
  // the active target.
  void popActiveRenderTarget();
  U32 getRenderTargetStackDepth() const;
  // Id of the texture draws go into now (0 = the window).
  U32 getDrawTargetId();

  // --- states
  void setRenderState(GFXRenderState state, S32 value);
  S32 getRenderState(GFXRenderState state) const;
  void setTextureStageState(U32 stage, GFXTextureStageState state, S32 value);
  S32 getTextureStageState(U32 stage, GFXTextureStageState state) const;
  void setSamplerState(U32 stage, GFXSamplerState state, S32 value);
  S32 getSamplerState(U32 stage, GFXSamplerState state) const;
  void setTexture(U32 stage, GFXTextureObject* texture);
  GFXTextureObject* getTexture(U32 stage) const;
  void setVertexBuffer(GFXVertexBuffer* buffer);
  GFXVertexBuffer* getVertexBuffer() const;
  // Alpha blending off, culling off, lighting off, Z writes on, stage 0 colour operation off,
  // shaders off.
  void setupGenericState();
  // On Direct3D 9 the generic set-up only switches shaders off; the kind is recorded.
  void setupGenericShaders(GenericShaderType type = GSColor);
  GenericShaderType getGenericShaderType() const;

  // --- shaders
  void setShader(GFXShader* shader);
  GFXShader* getShader() const;
  void disableShaders();
  // `numRegisters` float4 registers from `startRegister`; registers past the end are dropped.
  void setVertexShaderConstF(U32 startRegister, const F32* data, U32 numRegisters);
  void setPixelShaderConstF(U32 startRegister, const F32* data, U32 numRegisters);
  Point4F getVertexShaderConstF(U32 reg) const;
  Point4F getPixelShaderConstF(U32 reg) const;

  // --- clip, viewport, matrices
  // Screen-space drawing into `rect`: viewport = rect, an orthographic projection over it,
  // identity view and world.
  void setClipRect(const RectI& rect);
  const RectI& getClipRect() const;
  void setViewport(const RectI& rect);
  const RectI& getViewport() const;
  void setProjectionMatrix(const MatrixF& mat);
  const MatrixF& getProjectionMatrix() const;
  // Projections from a view box in camera space (x right, y forward, z up): the planes at the
  // near distance for a perspective, the box itself for an orthographic one. Screen x follows
  // camera x, screen y camera z; depth runs 0 at the near plane to 1 at the far plane. The planes
  // are kept (getFrustum) beside the matrix they make.
  void setFrustum(F32 left, F32 right, F32 bottom, F32 top, F32 nearDist, F32 farDist);
  void setOrtho(F32 left, F32 right, F32 bottom, F32 top, F32 nearDist, F32 farDist);
  const GFXFrustum& getFrustum() const;
  void setViewMatrix(const MatrixF& mat);
  const MatrixF& getViewMatrix() const;
  void pushWorldMatrix();
  void popWorldMatrix();
  void setWorldMatrix(const MatrixF& mat);
  void multWorld(const MatrixF& mat);
  const MatrixF& getWorldMatrix() const;
  U32 getWorldStackDepth() const;

  // --- frame and drawing
  // Starts a frame; the log is cleared first.
  void beginScene();
  void endScene();
  bool isInScene() const;
  U32 getFrameCount() const;
  void clear(U32 flags, ColorI color, F32 z, U32 stencil);
  // From the bound vertex buffer; a draw past its end is refused with an error line.
  void drawPrimitive(GFXPrimitiveType type, U32 startVertex, U32 primitiveCount);

  // --- the log
  const std::vector<GFXLogEntry>& getLog() const;
  void clearLog();
  void setLogEnabled(bool enabled);
  bool isLogEnabled() const;
  // Log helpers for tests and the draw utility.
  bool logging() const;
  // Logged as drawn into the active target; logInto names the texture id itself.
  void log(const GFXLogEntry& entry);
  void logInto(const GFXLogEntry& entry, U32 target);
  // Draws into the texture of id `target` (0 = the window).
  U32 countDrawsInto(U32 target) const;

  class GFXDrawUtil* getDrawUtil();

  // For the resources: forget a texture being destroyed.
  void onTextureDestroyed(GFXTextureObject* tex);

 private:
  GFXDevice() = default;
  bool shouldFail(GFXCreateKind kind);
  void logState(GFXLogOp op, S32 state, S32 stage, S32 value, U32 objectId = 0);
};

// The active device.
#define GFX GFXDevice::getActiveDevice()

template <class T>
bool GFXVertexBufferHandle<T>::set(GFXDevice* device, U32 numVerts, GFXBufferType type) {
  assign(device ? device->allocVertexBuffer(numVerts, U32(sizeof(T)), type) : nullptr);
  return mObj != nullptr;
}
