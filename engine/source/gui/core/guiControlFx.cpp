// The control effect: a control (or the canvas) captured into an offscreen texture of the canvas's
// size and drawn back over the canvas as a grid through a named shader.

#include <cmath>
#include <cstdlib>

#include "console/sim/sim.h"
#include "gfx/gfxDevice.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControl.h"
#include "platform/platformWindow.h"

// Null means the control hangs under no canvas: setFxActive then refuses to start, while renderFx
// takes the cursor as 0, 0.
GuiCanvas* GuiControl::getFxCanvas() {
  if (GuiCanvas* self = dynamic_cast<GuiCanvas*>(this))
    return self;
  return getRoot();
}

// Null looks the current name up again. A failed lookup keeps the name but clears the shader data,
// and renderFx then draws the grid with the generic shader.
void GuiControl::setFxStyle(const char* name) {
  if (name)
    mFxStyle = StringTable->insert(name);
  ShaderData* data = nullptr;
  if (mFxStyle && mFxStyle[0] && Sim::findObject(mFxStyle, data)) {
    mFxShaderData = data;
    return;
  }
  mFxShaderData = nullptr;
  Con::warnf("[Fx] Cannot find ShaderData '%s'", mFxStyle ? mFxStyle : "");
}

// Stopping only clears the flag, so texture and grid stay for a restart. A start that fails at any
// step leaves the effect off.
void GuiControl::setFxActive(bool active) {
  if (!active) {
    mFxActive = false;
    return;
  }
  const Point2I size = PlatformWindow::get().getClientExtent();
  if (!getFxCanvas() || size.x <= 0 || size.y <= 0) {
    Con::warnf("[Fx] Canvas size is invalid or no canvas");
    mFxActive = false;
    return;
  }
  // After a window change from 800x600 to 1024x768 the sizes differ and both objects are made
  // again. The target goes first because the old texture is attached to it.
  if (!mFxTexture || mFxTexture.getSize() != size) {
    mFxTarget.free();
    mFxTexture.free();
    if (!mFxTexture.set(U32(size.x), U32(size.y), GFXFormatR8G8B8A8, &GFXDefaultRenderTargetZBufferProfile, 1)) {
      Con::warnf("[Fx] Cannot set offscreen texture");
      mFxActive = false;
      return;
    }
    mFxTarget = GFX->allocRenderToTextureTarget();
    if (!mFxTarget) {
      // Without this the next start would find a texture of the right size, skip the whole block
      // and run with no target.
      mFxTexture.free();
      Con::warnf("[Fx] Cannot set offscreen texture");
      mFxActive = false;
      return;
    }
    mFxTarget->attachTexture(GFXTextureTarget::Color0, mFxTexture, 0);
    mFxTarget->attachTexture(GFXTextureTarget::DepthStencil, GFXTextureTarget::sDefaultDepthStencil);
  }
  buildFxGrid();
  if (!mFxGrid) {
    mFxActive = false;
    return;
  }
  mFxActive = true;
  mFxStartTime = mFxGenClockStart = Sim::getCurrentTime();
}

void GuiControl::buildFxGrid() {
  if (!mFxTexture)
    return;
  // The vertex count grows with the square of the step: keep it well inside the device's limits.
  const S32 step = mClamp(mGridStep, 1, MaxGridStep);
  if (step != mGridStep) {
    Con::warnf("[Fx] GridStep %d is out of range; using %d", mGridStep, step);
    mGridStep = step;
  }
  const U32 n = U32(step);
  const F32 w = F32(mFxTexture.getWidth());
  const F32 h = F32(mFxTexture.getHeight());
  const F32 cellW = w / F32(n);
  const F32 cellH = h / F32(n);
  const F32 offset = GFX->getFillConventionOffset();
  // The first column takes 2(n + 1) vertices and a later one 2n + 1, as it shares its first with
  // the column before. For n = 2 that is 6 + 5 = 11.
  const U32 count = n * (2 * n + 1) + 1;

  mFxGrid.free();
  // Zero matches no clamped step, so a build that stops below is tried again by the next renderFx.
  mFxGridBuiltStep = 0;
  if (!mFxGrid.set(GFX, count, GFXBufferTypeStatic))
    return;
  GFXVertexPT* v = mFxGrid.lock();
  if (!v)
    return;
  U32 written = 0;
  auto put = [&](F32 x, F32 y) {
    if (written >= count)
      return;
    v[written].point.set(x - offset, y - offset, 0.0f);
    v[written].texCoord.set(x / w, y / h);
    ++written;
  };
  // Columns snake down and up so the whole grid is one strip; the column seams are zero-area
  // triangles.
  S32 r = 0;
  for (U32 j = 0; j < n; ++j) {
    // The last edge is held at the last pixel: at width 800 with four columns the edges are 0,
    // 200, 400, 600 and 799.
    const F32 x0 = getMin(F32(j) * cellW, w - 1.0f);
    const F32 x1 = getMin(F32(j + 1) * cellW, w - 1.0f);
    const S32 dir = (j % 2 == 0) ? 1 : -1;
    for (U32 k = 0; k <= n; ++k) {
      const F32 y = getMin(F32(r) * cellH, h - 1.0f);
      // The skipped vertex would repeat the one just written, because the column before ended on
      // this same edge and row.
      if (!(j > 0 && k == 0))
        put(x0, y);
      put(x1, y);
      r += dir;
    }
    // Undoes the step past the end, so the next column starts where this one stopped. With n = 2
    // the rows run 0, 1, 2, then 2, 1, 0.
    r -= dir;
  }
  mFxGrid.unlock();
  mFxGridBuiltStep = step;
}

void GuiControl::renderFx() {
  // A GridStep changed while the effect runs takes effect here, so the strip drawn is the grid built.
  if (mFxTexture && mGridStep != mFxGridBuiltStep)
    buildFxGrid();
  if (!mFxTexture || !mFxGrid)
    return;
  GFXDevice* device = GFX;
  const F32 w = F32(mFxTexture.getWidth());
  const F32 h = F32(mFxTexture.getHeight());
  device->setupGenericState();
  device->setClipRect(RectI(0, 0, S32(w), S32(h)));
  device->setVertexBuffer(mFxGrid);
  device->setRenderState(GFXRSCullMode, GFXCullNone);
  device->setRenderState(GFXRSLighting, 0);
  // 3-D views are drawn back opaque; everything else blends over what is below.
  device->setRenderState(GFXRSAlphaBlendEnable, isMemberOfClass("GuiTSCtrl") ? 0 : 1);
  device->setTextureStageState(0, GFXTSSColorOp, GFXTOPModulate);
  device->setTexture(0, mFxTexture);
  device->setupGenericShaders(GFXDevice::GSModColorTexture);

  GuiCanvas* canvas = getFxCanvas();
  const Point2I cursor = canvas ? canvas->getCursorPos() : Point2I(0, 0);
  ShaderData* data = mFxShaderData;
  // If the shader is absent or fails to initialise, the generic shaders set above stay in force
  // and the grid still shows the capture.
  if (data && data->initShader()) {
    device->setShader(data->getShader());
    const F32 cx = F32(cursor.x), cy = F32(cursor.y);
    const F32 cursorV[4] = {cx, cy, 0.0f, 0.0f};
    const F32 cursorP[4] = {cx / w, cy / h, 0.0f, 0.0f};
    device->setVertexShaderConstF(10, cursorV, 1);
    device->setPixelShaderConstF(6, cursorP, 1);

    const SimTime now = Sim::getCurrentTime();
    // A period that is not positive would divide by zero below: it counts as 1 ms.
    const F32 period = mFxGenPeriod > 0.0f ? mFxGenPeriod : 1.0f;
    const F32 t = F32(now - mFxStartTime);
    F32 g = F32(now - mFxGenClockStart);
    if (g > period) {
      g -= period;
      mFxGenClockStart = now;
    }
    const F32 timeC[4] = {t, std::cos(t), std::sin(t), g};
    device->setVertexShaderConstF(8, timeC, 1);
    device->setPixelShaderConstF(4, timeC, 1);
    const F32 range = mFxGenMax - mFxGenMin;
    // With min 2, max 6 and a period of 1000 ms, g = 250 gives 3. The two waves centre on min
    // instead, so they swing between -2 and 6.
    const F32 ramp = mFxGenMin + range * g / period;
    const F32 rampC[4] = {ramp, std::cos(t / period) * range + mFxGenMin, std::sin(t / period) * range + mFxGenMin,
                          std::cos(ramp)};
    device->setVertexShaderConstF(9, rampC, 1);
    device->setPixelShaderConstF(5, rampC, 1);

    GFXTextureObject* maps[2] = {mFxMap1, mFxMap2};
    for (U32 i = 0; i < 2; ++i) {
      if (!maps[i])
        continue;
      const U32 stage = i + 1;
      device->setSamplerState(stage, GFXSAMPAddressU, GFXAddressWrap);
      device->setSamplerState(stage, GFXSAMPAddressV, GFXAddressWrap);
      device->setSamplerState(stage, GFXSAMPAddressW, GFXAddressWrap);
      device->setSamplerState(stage, GFXSAMPMagFilter, GFXTextureFilterLinear);
      device->setSamplerState(stage, GFXSAMPMinFilter, GFXTextureFilterLinear);
      device->setTexture(stage, maps[i]);
    }
    // Fills vertex registers 4 to 7 and pixel registers 0 to 3, just below those used above for
    // time, ramp and cursor; shaders depend on this layout.
    device->setVertexShaderConstF(4, mFxVars, 4);
    device->setPixelShaderConstF(0, mFxVars, 4);
  }
  // A strip has two triangles fewer than vertices: 11 for n = 2 make 9. The built step is the one
  // that describes the buffer.
  const U32 n = U32(mFxGridBuiltStep);
  device->drawPrimitive(GFXTriangleStrip, 0, n * (2 * n + 1) - 1);
  device->disableShaders();
  // The texture is also the effect's render target, so it must not stay bound as a source when the
  // next capture is drawn.
  device->setTexture(0, nullptr);
  device->setRenderState(GFXRSAlphaBlendEnable, 0);
}

// ---- script interface ------------------------------------------------------------------------------

ConsoleMethod(GuiControl, startFx, void, 2, 2, "Activate Fx") { object->setFxActive(true); }

ConsoleMethod(GuiControl, stopFx, void, 2, 2, "De-Activate Fx") { object->setFxActive(false); }

// Both maps are dropped along with the old style, so a script has to call setFxMaps after setFx,
// not before.
ConsoleMethod(GuiControl, setFx, void, 3, 3, "Set Fx style (style)") {
  char name[1024];
  if (!Con::expandScriptFilename(name, sizeof(name), argv[2]))
    dStrncpy(name, argv[2], sizeof(name));
  object->setFxStyle(name);
  object->mFxMap1.free();
  object->mFxMap2.free();
}

// A short list changes only the leading values: "0.5 2" sets the first two and leaves the rest. A
// comma also ends the list, so "1,2" sets just the first.
ConsoleMethod(GuiControl, setFxVars, void, 3, 3, "Set Fx vars (vars)") {
  // Numbers are read in order; the first word that is not a number ends the list.
  const char* p = argv[2];
  for (S32 i = 0; i < GuiControl::EffectVarCount; ++i) {
    while (dIsspace(*p))
      ++p;
    char* end = nullptr;
    const F32 value = std::strtof(p, &end);
    if (!end || end == p)
      break;
    object->mFxVars[i] = value;
    p = end;
  }
}

ConsoleMethod(GuiControl, setFxMaps, void, 4, 4, "Set Fx textures (tex1, tex2)") {
  object->mFxMap1.free();
  object->mFxMap2.free();
  object->mFxMap1.set(argv[2], &GFXDefaultGUIProfile);
  object->mFxMap2.set(argv[3], &GFXDefaultGUIProfile);
}

// The period is in milliseconds. Only the ramp's clock restarts; the waves follow the effect's
// start time and carry on.
ConsoleMethod(GuiControl, setFxGen, void, 5, 5, "Set Fx time generator (min, max, period)") {
  object->mFxGenMin = dAtof(argv[2]);
  object->mFxGenMax = dAtof(argv[3]);
  object->mFxGenPeriod = dAtof(argv[4]);
  object->mFxGenClockStart = Sim::getCurrentTime();
}
