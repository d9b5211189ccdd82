#pragma once
// The base of the 3-D views. Each frame it asks its camera query, sets up the projection, the
// viewport and the client scene from it, draws the world (renderWorld), runs the screen effects
// when its switch is on, then draws its children. A plain GuiTSCtrl has no camera and draws
// nothing; the game's views derive from it.

#include "gui/controls/guiContainer.h"
#include "math/mPoint3.h"

// What the 3-D view asks of the screen effects, which live above the interface: the screen-effect
// manager installs itself here while it exists.
class GuiTSScreenEffects {
public:
  virtual ~GuiTSScreenEffects() = default;
  // Runs right after the world of a view is drawn, before its children.
  virtual void render(const RectI& viewRect) = 0;

  static GuiTSScreenEffects* getInstalled();
  static void install(GuiTSScreenEffects* effects);   // null uninstalls
};

class GuiTSCtrl : public GuiContainer {
  typedef GuiContainer Parent;

public:
  // Every render of a 3-D view counts itself here ($TSControl::frameCount).
  struct Globals {
    S32 frameCount = 0;
  };
  static Globals& globals();
  static void resetGlobals();

  F32 mCameraZRot = 0.0f;            // degrees; rolls the camera when not 0
  F32 mForceFOV = 0.0f;              // degrees; replaces the camera's field of view when not 0
  F32 mOrthoWidth = 0.0f;            // the last orthographic frustum
  F32 mOrthoHeight = 0.0f;
  bool mUpdateScreenEffects = false;

  GuiTSCtrl();
  ~GuiTSCtrl() override;
  DECLARE_CONOBJECT(GuiTSCtrl);
  // "cameraZRot", "forceFOV", "UpdateScreenEffects".
  static void initPersistFields();
  // Binds $TSControl::frameCount.
  static void consoleInit();

  void onRemove() override;
  void onRender(Point2I offset, const RectI& updateRect) override;
  // A plain 3-D view has no camera.
  bool processCameraQuery(CameraQuery* query) override;

  // World point to screen point (x, y in pixels, z the depth 0..1) through the matrices and the
  // viewport the last render saved; false when the point has no screen position (on the camera's
  // plane).
  bool project(const Point3F& pt, Point3F* dest) const;
  // Screen point with depth back to the world; always true.
  bool unproject(const Point3F& pt, Point3F* dest) const;

protected:
  // A control effect is drawing this view into its own texture: the root canvas's or the
  // parent's effect, or this control's own once it has its texture.
  bool isCapturedByEffect();
};
