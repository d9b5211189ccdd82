#pragma once
// The root control: it fills the game window, holds the content control and the dialogs pushed
// over it (its children, the layers), owns the keyboard's first responder, the mouse lock, the
// accelerator keys and the update regions, and routes mouse and key events to the controls.

#include <vector>

#include "gui/core/guiControl.h"

class GuiCanvas : public GuiControl {
  typedef GuiControl Parent;

public:
  GuiCanvas();
  DECLARE_CONOBJECT(GuiCanvas);

  bool onAdd() override;

  // ---- layers -----------------------------------------------------------------------------------
  // The content is the first layer; setting one puts every current layer to sleep and removes it.
  void setContentControl(GuiControl* gui);
  GuiControl* getContentControl() const;
  // Dialogs sit above the content, ordered by layer (equal layers: the newest on top).
  void pushDialogControl(GuiControl* gui, S32 layer = 0);
  // null pops the topmost dialog.
  void popDialogControl(GuiControl* gui = nullptr);

  // ---- first responder --------------------------------------------------------------------------
  void setFirstResponder(GuiControl* firstResponder) override;

  // ---- mouse lock and cursor --------------------------------------------------------------------
  void mouseLock(GuiControl* lockingControl);
  void mouseUnlock(GuiControl* lockingControl);
  // Gives the lock to lockingControl. Another control holding it first gets exactly one
  // mouse-leave and loses it, without the enter and leave of an unlock.
  void handOverMouseLock(GuiControl* lockingControl);
  GuiControl* getMouseLockedControl() const { return mMouseCapturedControl; }
  GuiControl* getMouseControl() const { return mMouseControl; }
  // The frame draws the current cursor's bitmap with its hot spot at the cursor point.
  void setCursor(GuiCursor* cursor) { mCurrentCursor = cursor; }
  GuiCursor* getCurrentCursor() const { return mCurrentCursor; }
  void setDefaultCursor(GuiCursor* cursor) { mDefaultCursor = cursor; }
  void restoreDefaultCursor() { mCurrentCursor = mDefaultCursor; }
  const Point2I& getCursorPos() const { return mCursorPt; }
  void setCursorPos(const Point2I& pt) { mCursorPt = pt; }

  // ---- accelerators -----------------------------------------------------------------------------
  void addAcceleratorKey(GuiControl* ctrl, U32 index, U32 keyCode, U32 modifier);
  // Rebuilds the map from the awake layers.
  void rebuildAcceleratorMap();
  // Presses the control registered for this key; false when none is.
  bool tryAccelerator(U32 keyCode, U32 modifier);

  // ---- update regions ---------------------------------------------------------------------------
  // pos in canvas coordinates.
  void addUpdateRegion(Point2I pos, Point2I ext);
  void resetUpdateRegions() { mUpdateRegions.clear(); }
  const std::vector<RectI>& getUpdateRegions() const { return mUpdateRegions; }

  // ---- input ------------------------------------------------------------------------------------
  // mousePoint in canvas coordinates. A locked mouse goes to its control; otherwise to the control
  // under the point, with leave/enter when that control changes.
  void processMouseMove(const GuiEvent& event);
  // The buttons, the left drag and the wheel go to the control holding the lock, else to the
  // control under the point.
  void processMouseDown(const GuiEvent& event);
  void processMouseUp(const GuiEvent& event);
  void processMouseDragged(const GuiEvent& event);
  void processRightMouseUp(const GuiEvent& event);
  bool processMouseWheelUp(const GuiEvent& event);
  bool processMouseWheelDown(const GuiEvent& event);
  // First responder first; then accelerators; tab and shift-tab move the first responder.
  bool processKeyDown(const GuiEvent& event);
  bool processKeyUp(const GuiEvent& event);

  // ---- frame ------------------------------------------------------------------------------------
  // The layers drawn with their hooks; with preRenderOnly only the per-frame pre-render runs.
  void renderFrame(bool preRenderOnly);
  void paint() { renderFrame(false); }

  // The canvas's own tooltip for the control under the mouse, timed by the tick count.
  bool isTooltipShowing() const { return mTooltipShowing; }

private:
  GuiControl* findMouseTarget(const Point2I& pt);
  // Records the cursor point; the lock holder, else the control under the point.
  GuiControl* findEventTarget(const GuiEvent& event);
  void renderCanvasTooltip();

  struct AccKeyMap {
    SimObjectPtr<GuiControl> ctrl;
    U32 index = 0;
    U32 keyCode = 0;
    U32 modifier = 0;
  };
  std::vector<AccKeyMap> mAcceleratorMap;
  std::vector<RectI> mUpdateRegions;
  SimObjectPtr<GuiControl> mMouseCapturedControl;
  SimObjectPtr<GuiControl> mMouseControl;
  SimObjectPtr<GuiCursor> mDefaultCursor;
  SimObjectPtr<GuiCursor> mCurrentCursor;
  Point2I mCursorPt;
  // Where the cursor was drawn last frame: its old area needs redrawing too.
  RectI mLastCursorArea;
  Point2I mLastWindowExtent;
  // Hover record of the tooltip path.
  SimObjectPtr<GuiControl> mHoverControl;
  U32 mHoverStartTick = 0;
  U32 mLastTipEndTick = 0;
  bool mHadTooltip = false;
  bool mTooltipShowing = false;
  Point2I mHoverPos;
};
