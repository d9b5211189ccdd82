/*
 * Adds the glow surface onto the active target as one textured quad covering the viewport. The
 * quad is built in clip space, so the matrices are replaced for the draw and put back afterwards.
 * Viewport, cull mode, lighting, blend factors and clamping stay as set here.
 */
#include "gfx/glowBuffer.h"

#include "console/console.h"
#include "gfx/gfxDevice.h"

void GlowBuffer::copyToScreen(const RectI& viewport) {
  // The extent test also keeps the divisions below from dividing by zero.
  if (!mSurface || viewport.extent.x <= 0 || viewport.extent.y <= 0) return;
  GFXDevice* gfx = GFX;
  if (!mQuad && !mQuad.set(gfx, 4, GFXBufferTypeVolatile)) return;

  // A full-viewport quad in clip space, shifted by the device's pixel-centre offset so that
  // texels land on pixels.
  const F32 dx = 2.0f * gfx->getFillConventionOffset() / F32(viewport.extent.x);
  // Clip space is 2 units across: an offset of 0.5 on an 800-pixel width gives 2 * 0.5 / 800 =
  // 0.00125, half a pixel.
  const F32 dy = 2.0f * gfx->getFillConventionOffset() / F32(viewport.extent.y);
  if (GFXVertexPT* verts = mQuad.lock()) {
    verts[0] = {Point3F(-1.0f - dx, 1.0f + dy, 0.0f), Point2F(0.0f, 0.0f)};
    verts[1] = {Point3F(1.0f - dx, 1.0f + dy, 0.0f), Point2F(1.0f, 0.0f)};
    verts[2] = {Point3F(1.0f - dx, -1.0f + dy, 0.0f), Point2F(1.0f, 1.0f)};
    verts[3] = {Point3F(-1.0f - dx, -1.0f + dy, 0.0f), Point2F(0.0f, 1.0f)};
    mQuad.unlock();
  }

  // Copies, because the view and projection are overwritten below; the world matrix uses the
  // device's stack.
  const MatrixF savedView = gfx->getViewMatrix();
  const MatrixF savedProjection = gfx->getProjectionMatrix();
  gfx->pushWorldMatrix();
  gfx->setWorldMatrix(MatrixF());
  gfx->setViewMatrix(MatrixF());
  gfx->setProjectionMatrix(MatrixF());
  gfx->setViewport(viewport);
  gfx->disableShaders();

  gfx->setRenderState(GFXRSCullMode, GFXCullNone);
  gfx->setRenderState(GFXRSZEnable, false);
  gfx->setRenderState(GFXRSLighting, false);
  // Without blending the glow replaces the frame under it instead of brightening it.
  gfx->setRenderState(GFXRSAlphaBlendEnable, Con::getBoolVariable("$translucentGlow", true));
  // One plus one sums the colours: glow 50 over frame 100 gives 150.
  gfx->setRenderState(GFXRSSrcBlend, GFXBlendOne);
  gfx->setRenderState(GFXRSDestBlend, GFXBlendOne);
  gfx->setTextureStageState(0, GFXTSSColorOp, GFXTOPModulate);
  gfx->setTextureStageState(1, GFXTSSColorOp, GFXTOPDisable);
  gfx->setSamplerState(0, GFXSAMPAddressU, GFXAddressClamp);
  gfx->setSamplerState(0, GFXSAMPAddressV, GFXAddressClamp);
  gfx->setTexture(0, mSurface);

  gfx->setVertexBuffer(mQuad);
  gfx->drawPrimitive(GFXTriangleFan, 0, 2);

  gfx->setTexture(0, nullptr);
  // Fixed values, not the caller's earlier ones: blending ends off and depth testing on.
  gfx->setRenderState(GFXRSAlphaBlendEnable, false);
  gfx->setRenderState(GFXRSZEnable, true);
  gfx->popWorldMatrix();
  gfx->setViewMatrix(savedView);
  gfx->setProjectionMatrix(savedProjection);
}
