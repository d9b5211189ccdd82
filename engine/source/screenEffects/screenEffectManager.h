#pragma once
// Screen effects: timed effects drawn over the 3-D view that work with the previous frame's
// picture. The one manager owns a frame texture of the view's size and the effects in the order
// they were added; each run (right after a view drew its world) either makes the texture,
// releases it after a size change, only captures the frame, or ages the effects, draws them and
// copies the back buffer into the texture for the next frame. The motion blur lays the previous
// frame over the new one, which fed back frame after frame leaves trails.

#include <memory>
#include <vector>

#include "gfx/gfxTextureHandle.h"
#include "gui/core/guiTSCtrl.h"
#include "math/mColor.h"

class GBitmap;

class MotionBlur {
public:
  virtual ~MotionBlur() = default;
  // Ages the effect by dt seconds.
  virtual void update(F32 dt) = 0;
  // Draws over the view with the previous frame's picture.
  virtual void render(GFXTextureObject* frame, const RectI& viewRect) = 0;
  // The frame texture now holds this frame.
  virtual void onFrameCaptured(GFXTextureObject* /*frame*/, const RectI& /*viewRect*/) {}

  // Seconds; the manager drops the effect once its lifetime is not above its elapsed time.
  F32 elapsed = 0.0f;
  F32 lifetime = 0.0f;
};

class FXMotionBlur : public MotionBlur {
public:
  FXMotionBlur() { lifetime = 1.0f; }
  void update(F32 dt) override;
  void render(GFXTextureObject* frame, const RectI& viewRect) override;

  F32 alpha = 0.5f;
  F32 fadeStart = 0.0f;   // seconds of elapsed time from which alpha falls
  F32 fadeRate = 0.5f;    // alpha lost per second
};

class ScreenEffectManager : public GuiTSScreenEffects {
public:
  ScreenEffectManager() = default;
  ~ScreenEffectManager() override;

  void render(const RectI& viewRect) override;
  // Ages every effect by dt seconds and drops the finished ones.
  void update(F32 dt);
  // Releases the frame texture and destroys every effect.
  void clear();
  // Takes the effect over; the first effect of an empty list makes the next run only capture.
  void addEffect(MotionBlur* effect);

  U32 getEffectCount() const { return U32(mEffects.size()); }
  MotionBlur* getEffect(U32 index) const { return index < mEffects.size() ? mEffects[index].get() : nullptr; }
  GFXTextureObject* getFrameTexture() const { return mFrameTexture.getPointer(); }
  GBitmap* getBitmap() const { return mBitmap; }
  Point2I getCachedSize() const { return mCachedSize; }
  U32 getLastTick() const { return mLastTick; }
  bool isCapturePending() const { return mCapturePending; }

  // The one manager: made by the platform's core start-up, deleted last at shutdown. Start-up
  // also installs it in the 3-D views and sets the blur colour back to white.
  static void startup();
  static void shutdown();

private:
  // The back buffer stretched into level 0 of the frame texture (Direct3D 9 only).
  void copyFrame();

  std::vector<std::unique_ptr<MotionBlur>> mEffects;
  GFXTexHandle mFrameTexture;
  GFXFormat mTextureFormat = GFXFormatR8G8B8A8;
  GBitmap* mBitmap = nullptr;   // owned by the frame texture
  Point2I mCachedSize;          // the view size the frame texture belongs to
  U32 mLastTick = 0;
  bool mHasTicked = false;      // no update yet: the first one ages nothing
  bool mCapturePending = false;
};

extern ScreenEffectManager* gScreenEffectManager;
// Red, green and blue of every motion blur (alpha unused); set by testMotionBlur.
extern ColorF gMotionBlurColor;
