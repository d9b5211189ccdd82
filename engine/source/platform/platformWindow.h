#pragma once
// The game window as the rest of the program sees it: its client extent, whether it can be drawn
// into, and whether the application is the active one. The window procedure updates it, the canvas
// reads it, tests set it.

#include "math/mPoint2.h"

class PlatformWindow {
 public:
  static constexpr S32 DefaultWidth = 800;
  static constexpr S32 DefaultHeight = 600;

  // The process's one window.
  static PlatformWindow& get();
  // Back to the start-up state: default extent, able to render, active.
  static void reset();

  const Point2I& getClientExtent() const { return mClientExtent; }
  void setClientExtent(const Point2I& extent) { mClientExtent = extent; }
  // Minimised or lost devices cannot render; painting is skipped while this is false.
  bool canRender() const { return mCanRender; }
  void setCanRender(bool canRender) { mCanRender = canRender; }
  bool isAppActive() const { return mAppActive; }
  void setAppActive(bool active) { mAppActive = active; }

 private:
  Point2I mClientExtent{DefaultWidth, DefaultHeight};
  bool mCanRender = true;
  bool mAppActive = true;
};
