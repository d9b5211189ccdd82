// The script interface of every control.

#include "console/sim/sim.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControl.h"

namespace {
// "%d %d" in a 64-character console buffer.
const char* pointText(const Point2I& p) {
  // The text lives in a buffer the console owns, so no caller frees it. Two 32-bit values need at
  // most 11 + 1 + 11 characters and the ending zero, 24 in all.
  char* buffer = Con::getReturnBuffer(64);
  dSprintf(buffer, 64, "%d %d", p.x, p.y);
  return buffer;
}

// Script arguments start at argv[2], so a method that calls this must declare at least 4
// arguments.
Point2I pointArgs(const char** argv) { return Point2I(dAtoi(argv[2]), dAtoi(argv[3])); }
}  // namespace

// Null becomes id 0, which a script can test as false; getRoot and getParent answer the same way.
ConsoleMethod(GuiControl, findHitControl, S32, 4, 4, "returns the Id of the control at the point") {
  GuiControl* hit = object->findHitControl(pointArgs(argv));
  return hit ? S32(hit->getId()) : 0;
}

ConsoleMethod(GuiControl, isFirstResponder, bool, 2, 2, "returns true if this control is the first responder,") {
  return object->isFirstResponder();
}

ConsoleMethod(GuiControl, setFirstResponder, void, 2, 2, "Sets this control as the first responder") {
  object->setFirstResponder();
}

ConsoleMethod(GuiControl, getScriptFile, const char*, 2, 2,
              "GuiControl.getScriptFile() - gets the script file the control was created in") {
  return object->getScriptFile();
}

ConsoleMethod(GuiControl, setCanSave, void, 3, 3, "Sets whether this control can serialize itself to the hard disk") {
  object->setCanSave(dAtob(argv[2]));
}

ConsoleMethod(GuiControl, pointInControl, bool, 4, 4,
              "returns true if the point is in the control, point is in parent coords") {
  return object->pointInControl(pointArgs(argv));
}

// An id or name that finds no control is ignored without a message.
ConsoleMethod(GuiControl, addGuiControl, void, 3, 3, "S32 controlId") {
  GuiControl* ctrl = nullptr;
  if (Sim::findObject(argv[2], ctrl))
    object->addObject(ctrl);
}

ConsoleMethod(GuiControl, reorderChild, void, 4, 4,
              " (child1, child2) uses simset reorder to push child 1 after child 2 - both must already be child "
              "controls of this control") {
  GuiControl* child1 = nullptr;
  GuiControl* child2 = nullptr;
  // Both must be direct children of this control and differ; otherwise the order is left alone.
  if (Sim::findObject(argv[2], child1) && Sim::findObject(argv[3], child2) && child1->getGroup() == object &&
      child2->getGroup() == object && child1 != child2) {
    // Just after child 2: before whatever follows it once child 1 is out of the way, else last.
    SimObject* follower = nullptr;
    for (U32 i = 0; i < object->size(); ++i)
      if (object->at(i) == child2) {
        // With A B C D, moving A after C finds D, giving B C A D. If child 1 already follows child
        // 2 it cannot be its own marker, so the one after it is taken: moving B after A finds C
        // and changes nothing.
        follower = object->at(i + 1) == child1 ? object->at(i + 2) : object->at(i + 1);
        break;
      }
    object->reOrder(child1, follower);
  }
}

ConsoleMethod(GuiControl, getRoot, S32, 2, 2, "returns the Id of the parent canvas.") {
  GuiCanvas* root = object->getRoot();
  return root ? S32(root->getId()) : 0;
}

ConsoleMethod(GuiControl, getParent, S32, 2, 2, "returns the Id of the parent control") {
  GuiControl* parent = object->getParent();
  return parent ? S32(parent->getId()) : 0;
}

ConsoleMethod(GuiControl, setValue, void, 3, 3, "(string value)") { object->setScriptValue(argv[2]); }

// A control without a value gives an empty string, so the console is not handed null.
ConsoleMethod(GuiControl, getValue, const char*, 2, 2, "") {
  const char* value = object->getScriptValue();
  return value ? value : "";
}

ConsoleMethod(GuiControl, setActive, void, 3, 3, "(bool active)") { object->setActive(dAtob(argv[2])); }

ConsoleMethod(GuiControl, isActive, bool, 2, 2, "") { return object->isActive(); }

ConsoleMethod(GuiControl, setVisible, void, 3, 3, "(bool visible)") { object->setVisible(dAtob(argv[2])); }

ConsoleMethod(GuiControl, makeFirstResponder, void, 3, 3, "(bool isFirst)") {
  object->makeFirstResponder(dAtob(argv[2]));
}

ConsoleMethod(GuiControl, isVisible, bool, 2, 2, "") { return object->isVisible(); }

ConsoleMethod(GuiControl, isAwake, bool, 2, 2, "") { return object->isAwake(); }

// An unknown profile name leaves the present profile in place.
ConsoleMethod(GuiControl, setProfile, void, 3, 3, "(GuiControlProfile p)") {
  GuiControlProfile* prof = nullptr;
  if (Sim::findObject(argv[2], prof))
    object->setControlProfile(prof);
}

ConsoleMethod(GuiControl, resize, void, 6, 6, "(int x, int y, int w, int h)") {
  object->resize(pointArgs(argv), Point2I(dAtoi(argv[4]), dAtoi(argv[5])));
}

ConsoleMethod(GuiControl, getPosition, const char*, 2, 2, "") { return pointText(object->getPosition()); }

// The centre is in the parent's coordinates. Halves are whole numbers: at 10, 20 with an extent of
// 101 by 50 it is 60, 45.
ConsoleMethod(GuiControl, getCenter, const char*, 2, 2, " returns center of control, as space seperated ints") {
  return pointText(object->getPosition() + object->getExtent() / 2);
}

// Takes off the same rounded half as getCenter, so giving that result back restores the position:
// 60, 45 less 50, 25 is 10, 20.
ConsoleMethod(GuiControl, setCenter, void, 4, 4, " sets control position, by center - coords are local not global") {
  object->setPosition(pointArgs(argv) - object->getExtent() / 2);
}

ConsoleMethod(GuiControl, getGlobalCenter, const char*, 2, 2, " returns center of control, as space seperated ints") {
  // The control's own position is part of the global coordinate, so start from half the extent.
  return pointText(object->localToGlobalCoord(object->getExtent() / 2));
}

// The control's local origin is its top left corner, so converting 0, 0 gives its own position in
// global terms.
ConsoleMethod(GuiControl, getGlobalPosition, const char*, 2, 2, "") {
  return pointText(object->localToGlobalCoord(Point2I(0, 0)));
}

// A position is measured in the parent's space, so the parent does the conversion; the control's
// own would also take off its present position. With no parent the global point is used as it is.
ConsoleMethod(GuiControl, setPositionGlobal, void, 4, 4, "int x,y in global screen space") {
  GuiControl* parent = object->getParent();
  const Point2I global = pointArgs(argv);
  object->setPosition(parent ? parent->globalToLocalCoord(global) : global);
}

ConsoleMethod(GuiControl, setPosition, void, 4, 4, "int x,y in local space") { object->setPosition(pointArgs(argv)); }

ConsoleMethod(GuiControl, getExtent, const char*, 2, 2, "Get the width and height of the control.") {
  return pointText(object->getExtent());
}

ConsoleMethod(GuiControl, setExtent, void, 4, 4, " sets the width & height of the control.") {
  object->setExtent(pointArgs(argv));
}

ConsoleMethod(GuiControl, getMinExtent, const char*, 2, 2, "Get the minimum allowed size of the control.") {
  return pointText(object->getMinExtent());
}
