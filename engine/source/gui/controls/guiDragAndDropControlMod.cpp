/*
 * Lets a button be dragged about the canvas and reports its journey to script methods of the
 * controls beneath it. startDragging takes the mouse lock, so later mouse events reach this
 * control wherever the cursor is; onMouseDragged moves it and sends the exit, enter and dragged
 * calls, and onRightMouseUp releases the lock and sends the drop. findDragTarget looks up the
 * control that is to hear a call and sendDragCallback makes it.
 */
#include "gui/controls/guiDragAndDropControlMod.h"

#include <cstdio>

#include "console/consoleTypes.h"
#include "gui/core/guiCanvas.h"

IMPLEMENT_CONOBJECT(GuiDragAndDropControlMod);

namespace {
// Keeps the button's memory alive while the scripts its callbacks run may delete it.
struct UseGuard {
  explicit UseGuard(SimObject* obj) : obj(obj) { obj->incUseCount(); }
  ~UseGuard() { obj->decUseCount(); }
  UseGuard(const UseGuard&) = delete;
  UseGuard& operator=(const UseGuard&) = delete;
  SimObject* obj;
};
}  // namespace

void GuiDragAndDropControlMod::initPersistFields() {
  Parent::initPersistFields();
  addField("deleteOnMouseUp", TypeBool, Offset(mDeleteOnMouseUp, GuiDragAndDropControlMod));
}

void GuiDragAndDropControlMod::startDragging(Point2I grabOffset) {
  if (GuiCanvas* root = getRoot()) {
    root->handOverMouseLock(this);
    root->setFirstResponder(this);
  }
  mGrabOffset = grabOffset;
  // Forgotten so that a new drag sends an enter call even to the target of an earlier one.
  mLastDragTarget = nullptr;
}

// The offset from the button's corner to the cursor is kept through the drag: grabbed at (110, 60)
// with the button at (100, 50) it is (10, 10), so a move to (200, 90) puts the corner at (190,
// 80).
void GuiDragAndDropControlMod::onMouseDown(const GuiEvent& event) { startDragging(event.mousePoint - getPosition()); }

GuiControl* GuiDragAndDropControlMod::findDragTarget(const Point2I& mousePoint, const char* method) {
  GuiControl* parent = getParent();
  if (empty() || !parent)
    return nullptr;
  // Hidden by its flag alone: the visibility operation would redraw and re-lay out the parent.
  const bool visible = mVisible;
  // Otherwise the hit test could find the button itself under the cursor.
  mVisible = false;
  GuiControl* hit = parent->findHitControl(parent->globalToLocalCoord(mousePoint));
  mVisible = visible;
  for (GuiControl* ctrl = hit; ctrl; ctrl = ctrl->getParent())
    if (ctrl->isMethod(method))
      return ctrl;
  return nullptr;
}

void GuiDragAndDropControlMod::sendDragCallback(GuiControl* target, const char* method) {
  SimObject* payload = empty() ? nullptr : at(0);
  if (!target || !payload)
    return;
  char centre[32];
  std::snprintf(centre, sizeof(centre), "%d %d", mBounds.point.x + mBounds.extent.x / 2,
                mBounds.point.y + mBounds.extent.y / 2);
  Con::executeMethod2(target, method, payload->getIdString(), centre);
}

void GuiDragAndDropControlMod::onMouseDragged(const GuiEvent& event) {
  UseGuard guard(this);
  setPosition(event.mousePoint - mGrabOffset);
  SimObjectPtr<GuiControl> target = findDragTarget(event.mousePoint, "onControlDragEnter");
  if (target.getObject() != mLastDragTarget.getObject()) {
    SimObjectPtr<GuiControl> last = mLastDragTarget;
    sendDragCallback(last, "onControlDragExit");
    // The script just run may have deleted the button, so this is checked before its members are
    // used again.
    if (isDeleted())
      return;
    sendDragCallback(target, "onControlDragEnter");
    if (isDeleted())
      return;
    mLastDragTarget = target;
  }
  sendDragCallback(findDragTarget(event.mousePoint, "onControlDragged"), "onControlDragged");
}

void GuiDragAndDropControlMod::onRightMouseUp(const GuiEvent& event) {
  UseGuard guard(this);
  mouseUnlock();
  if (isDeleted())
    return;
  sendDragCallback(findDragTarget(event.mousePoint, "onControlDropped"), "onControlDropped");
  Con::executef(1, "delete_inventory_info");
}

ConsoleMethod(GuiDragAndDropControlMod, startDragging, void, 2, 4, "startDragging(%offset)") {
  Point2I offset;
  if (argc == 4)
    offset.set(dAtoi(argv[2]), dAtoi(argv[3]));
  object->startDragging(offset);
}
