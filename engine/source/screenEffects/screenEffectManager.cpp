#include "screenEffects/screenEffectManager.h"

#include "console/console.h"
#include "core/stringFunctions.h"
#include "gfx/gBitmap.h"
#include "gfx/gfxD3D9Device.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "platform/platformClocks.h"

ScreenEffectManager* gScreenEffectManager = nullptr;
ColorF gMotionBlurColor(1.0f, 1.0f, 1.0f);

// ---- the motion blur ---------------------------------------------------------------------------

void FXMotionBlur::update(F32 dt) {
  elapsed += dt;
  if (elapsed >= fadeStart)
    alpha -= dt * fadeRate;
}

void FXMotionBlur::render(GFXTextureObject* frame, const RectI& viewRect) {
  if (!(alpha > 0.001f)) {
    // Nothing left to see: the next update removes the effect.
    elapsed = lifetime;
    return;
  }
  GFXDrawUtil* draw = GFX->getDrawUtil();
  // Channels from the script are kept within 0..255 on the way to 8 bits. The modulation is left
  // at this colour afterwards, as the effect always has.
  const ColorF tint(gMotionBlurColor.red, gMotionBlurColor.green, gMotionBlurColor.blue, alpha);
  draw->setBitmapModulation(ColorI(tint));
  draw->drawBitmapStretchSR(frame, viewRect, viewRect);
}

// ---- the manager -------------------------------------------------------------------------------

ScreenEffectManager::~ScreenEffectManager() { clear(); }

void ScreenEffectManager::render(const RectI& viewRect) {
  const Point2I size = viewRect.extent;
  if (!mFrameTexture) {
    // A failed bitmap or texture leaves none; the next run tries again.
    GBitmap* bitmap = GFX->createBitmap(U32(size.x > 0 ? size.x : 0), U32(size.y > 0 ? size.y : 0), mTextureFormat);
    if (bitmap && mFrameTexture.set(bitmap, &GFXDefaultRenderTargetProfile, true))
      mBitmap = bitmap;
    return;
  }
  if (size != mCachedSize) {
    mFrameTexture = nullptr;
    mBitmap = nullptr;
    mCachedSize = size;
    return;
  }
  GFX->setTexture(0, mFrameTexture);
  if (mCapturePending) {
    // A fresh picture for the first drawing of a new effect.
    copyFrame();
    mCapturePending = false;
    return;
  }
  const U32 now = Platform::getTickCount();
  const F32 dt = mHasTicked ? F32(now - mLastTick) * 0.001f : 0.0f;
  mHasTicked = true;
  update(dt);
  mLastTick = now;
  // Without the Direct3D 9 device there is no frame to copy: the effects only age.
  if (mEffects.empty() || !GFX->getD3DDevice())
    return;
  for (auto& effect : mEffects)
    effect->render(mFrameTexture, viewRect);
  copyFrame();
  for (auto& effect : mEffects)
    effect->onFrameCaptured(mFrameTexture, viewRect);
}

void ScreenEffectManager::update(F32 dt) {
  for (size_t i = 0; i < mEffects.size();) {
    MotionBlur* effect = mEffects[i].get();
    effect->update(dt);
    if (effect->lifetime <= effect->elapsed)
      mEffects.erase(mEffects.begin() + std::ptrdiff_t(i));
    else
      ++i;
  }
}

void ScreenEffectManager::clear() {
  mFrameTexture = nullptr;
  mBitmap = nullptr;
  mEffects.clear();
}

void ScreenEffectManager::addEffect(MotionBlur* effect) {
  if (!effect)
    return;
  if (mEffects.empty())
    mCapturePending = true;
  mEffects.emplace_back(effect);
}

void ScreenEffectManager::copyFrame() {
  IDirect3DDevice9* d3d = GFX->getD3DDevice();
  if (!d3d || !mFrameTexture)
    return;
  IDirect3DSurface9* back = nullptr;
  IDirect3DSurface9* level = nullptr;
  if (d3d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) == D3D_OK &&
      mFrameTexture->getD3DTexture()->GetSurfaceLevel(0, &level) == D3D_OK)
    d3d->StretchRect(back, nullptr, level, nullptr, D3DTEXF_NONE);
  if (back)
    back->Release();
  if (level)
    level->Release();
}

void ScreenEffectManager::startup() {
  shutdown();
  gMotionBlurColor = ColorF(1.0f, 1.0f, 1.0f);
  gScreenEffectManager = new ScreenEffectManager();
  GuiTSScreenEffects::install(gScreenEffectManager);
}

void ScreenEffectManager::shutdown() {
  if (!gScreenEffectManager)
    return;
  GuiTSScreenEffects::install(nullptr);
  gScreenEffectManager->clear();
  delete gScreenEffectManager;
  gScreenEffectManager = nullptr;
}

// ---- script ------------------------------------------------------------------------------------

ConsoleFunction(testMotionBlur, void, 3, 6, "testMotionBlur(alpha, lifetime ,red,green,blue channels") {
  // The lifetime is whole seconds; a colour channel left out is full.
  const F32 alpha = dAtof(argv[1]);
  const S32 lifetime = dAtoi(argv[2]);
  gMotionBlurColor.red = argc > 3 ? dAtof(argv[3]) : 1.0f;
  gMotionBlurColor.green = argc > 4 ? dAtof(argv[4]) : 1.0f;
  gMotionBlurColor.blue = argc > 5 ? dAtof(argv[5]) : 1.0f;
  if (!gScreenEffectManager)
    return;
  FXMotionBlur* blur = new FXMotionBlur();
  blur->lifetime = F32(lifetime);
  blur->alpha = alpha;
  blur->fadeStart = 1.5f * F32(lifetime);
  blur->fadeRate = alpha;
  gScreenEffectManager->addEffect(blur);
}
