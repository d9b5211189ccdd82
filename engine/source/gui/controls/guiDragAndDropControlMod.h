#pragma once
// An inventory button that drags itself: a left press picks it up, it follows the mouse while the
// controls it passes over hear of it, and a right release drops it on the control under the
// cursor. The payload is the button's first child, whose id every callback receives.

#include "console/sim/simObject.h"
#include "gui/controls/guiButtonCtrl.h"

class GuiDragAndDropControlMod : public GuiButtonCtrl {
  typedef GuiButtonCtrl Parent;

public:
  DECLARE_CONOBJECT(GuiDragAndDropControlMod);
  // Field "deleteOnMouseUp" (kept, never read). Method startDragging. Script methods of the
  // target, each given the payload's id and the button's centre "x y": "onControlDragEnter",
  // "onControlDragExit", "onControlDragged", "onControlDropped"; after every drop the global
  // "delete_inventory_info".
  static void initPersistFields();

  void onMouseDown(const GuiEvent& event) override;
  void onMouseDragged(const GuiEvent& event) override;
  void onRightMouseUp(const GuiEvent& event) override;

  // Takes the canvas's mouse lock (from whoever holds it) and the keyboard; off any canvas only
  // the offset is kept.
  void startDragging(Point2I grabOffset);
  // The control under mousePoint (canvas coordinates), or its nearest ancestor, that has the
  // script method; null without a payload or a parent.
  GuiControl* findDragTarget(const Point2I& mousePoint, const char* method);
  GuiControl* getLastDragTarget() const { return mLastDragTarget; }
  const Point2I& getGrabOffset() const { return mGrabOffset; }

protected:
  // Scripts set and read it; the control itself never does.
  bool mDeleteOnMouseUp = false;

private:
  void sendDragCallback(GuiControl* target, const char* method);

  Point2I mGrabOffset;
  // The scripts these callbacks run may delete the target.
  SimObjectPtr<GuiControl> mLastDragTarget;
};
