/*
 * Acts as the root of the control tree: it stacks layers, routes input to them and draws them. The
 * first child is the content and later ones are dialogs above it, so their order decides what is
 * drawn on top and whose accelerators win. Mouse events go to the holder of the mouse lock, or
 * else to the control under the cursor; keys go to the first responder, then to the accelerators,
 * then to Tab handling. A full frame fits the layers to the window, runs the pre-render pass, then
 * draws layers, tooltip and cursor in that order.
 */
#include "gui/core/guiCanvas.h"

#include "console/sim/sim.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "platform/platformClocks.h"
#include "platform/platformWindow.h"
#include "sceneGraph/sceneObject.h"

IMPLEMENT_CONOBJECT(GuiCanvas);

GuiCanvas::GuiCanvas() {
  // Starting from the window's size gives layers a real extent before the first frame.
  mBounds = RectI(Point2I(0, 0), PlatformWindow::get().getClientExtent());
  mLastWindowExtent = mBounds.extent;
}

bool GuiCanvas::onAdd() {
  if (!Parent::onAdd())
    return false;
  // The canvas is awake for as long as it exists: its layers wake when they join it.
  mAwake = true;
  return true;
}

// ---- layers -----------------------------------------------------------------------------------------

GuiControl* GuiCanvas::getContentControl() const { return empty() ? nullptr : dynamic_cast<GuiControl*>(first()); }

// Null is ignored, so this method can replace the content but not clear it. Setting the current
// content again changes nothing and keeps the dialogs over it.
void GuiCanvas::setContentControl(GuiControl* gui) {
  if (!gui || gui == getContentControl())
    return;
  // Every layer goes to sleep and leaves; the new content is the only layer.
  while (!empty()) {
    SimObject* layer = last();
    removeObject(layer);
    // A removed layer without a group moves to the root group, so it keeps an owner and can be
    // shown again.
    if (Sim::getRootGroup() && layer->getGroup() == nullptr)
      Sim::getRootGroup()->addObject(layer);
  }
  // Sized before it joins, because joining wakes it and its onWake should find the final extent.
  gui->resize(Point2I(0, 0), getExtent());
  // A content whose wake fails is deleted by the wake itself.
  SimObjectPtr<GuiControl> content = gui;
  addObject(gui);
  if (content && content->getGroup() == this)
    setFirstResponder(content->getFirstResponder());
  rebuildAcceleratorMap();
  setUpdate();
}

void GuiCanvas::pushDialogControl(GuiControl* gui, S32 layer) {
  if (!gui)
    return;
  gui->mLayer = layer;
  SimObjectPtr<GuiControl> dialog = gui;
  addObject(gui);
  if (!dialog || dialog->getGroup() != this)
    return;
  // Ordered by layer, the newest of a layer on top; the content stays first.
  for (U32 i = 1; i < size(); ++i) {
    // Added last, the dialog moves down below the first higher layer: with content, A on 0 and B
    // on 5, pushing C on 0 gives content, A, C, B. Equal layers do not stop the search, which
    // keeps the newest on top.
    GuiControl* other = dynamic_cast<GuiControl*>(at(i));
    if (other && other != gui && other->mLayer > layer) {
      reOrder(gui, other);
      break;
    }
  }
  gui->onDialogPush();
  if (gui->getFirstResponder())
    setFirstResponder(gui->getFirstResponder());
  rebuildAcceleratorMap();
  setUpdate();
}

void GuiCanvas::popDialogControl(GuiControl* gui) {
  if (size() < 2)
    return;
  if (!gui)
    gui = dynamic_cast<GuiControl*>(last());
  if (!gui || gui->getGroup() != this || gui == getContentControl())
    return;
  // Called while the dialog is still on the canvas, ahead of the sleep that removal brings.
  gui->onDialogPop();
  removeObject(gui);
  if (Sim::getRootGroup() && gui->getGroup() == nullptr)
    Sim::getRootGroup()->addObject(gui);
  if (GuiControl* top = dynamic_cast<GuiControl*>(last()))
    top->findFirstTabable();
  rebuildAcceleratorMap();
  setUpdate();
}

// ---- first responder --------------------------------------------------------------------------------

void GuiCanvas::setFirstResponder(GuiControl* firstResponder) {
  // Read before the parent call replaces it; the old control is told last, when the canvas already
  // has the new one.
  GuiControl* old = mFirstResponder;
  Parent::setFirstResponder(firstResponder);
  if (old && old != firstResponder)
    old->onLoseFirstResponder();
}

// ---- mouse ------------------------------------------------------------------------------------------

void GuiCanvas::mouseLock(GuiControl* lockingControl) {
  // The first holder keeps the lock: a second request is dropped until mouseUnlock, and
  // handOverMouseLock is the way to take it over.
  if (mMouseCapturedControl || !lockingControl)
    return;
  mMouseCapturedControl = lockingControl;
  // Whatever was under the mouse loses it to the locking control.
  if (mMouseControl && mMouseControl != lockingControl) {
    GuiEvent event;
    event.mousePoint = mCursorPt;
    mMouseControl->onMouseLeave(event);
  }
}

void GuiCanvas::mouseUnlock(GuiControl* lockingControl) {
  if (!lockingControl || mMouseCapturedControl != lockingControl)
    return;
  mMouseCapturedControl = nullptr;
  // Moves sent to the holder did not update mMouseControl, so what lies under the cursor is looked
  // up again before leave and enter are sent.
  GuiControl* under = findMouseTarget(mCursorPt);
  GuiEvent event;
  event.mousePoint = mCursorPt;
  if (under != lockingControl)
    lockingControl->onMouseLeave(event);
  if (under && under != lockingControl)
    under->onMouseEnter(event);
  mMouseControl = under;
}

void GuiCanvas::handOverMouseLock(GuiControl* lockingControl) {
  SimObjectPtr<GuiControl> old = mMouseCapturedControl;
  if (!lockingControl || old == lockingControl)
    return;
  if (!old) {
    mouseLock(lockingControl);
    return;
  }
  // Tracked, because the old holder's onMouseLeave may run a script that deletes the next one; the
  // lock then ends up empty.
  SimObjectPtr<GuiControl> next = lockingControl;
  GuiEvent event;
  event.mousePoint = mCursorPt;
  // Still the holder while it hears of it: a pressed button lets go of its press.
  old->onMouseLeave(event);
  // Whatever else was under the mouse lost it when the old holder took the lock.
  if (mMouseControl.getObject() == old.getObject())
    mMouseControl = nullptr;
  mMouseCapturedControl = next;
}

// A hit on the canvas itself means that no layer's control is under the point, so it counts as no
// target.
GuiControl* GuiCanvas::findMouseTarget(const Point2I& pt) {
  GuiControl* hit = findHitControl(pt);
  return hit == this ? nullptr : hit;
}

void GuiCanvas::processMouseMove(const GuiEvent& event) {
  mCursorPt = event.mousePoint;
  if (GuiControl* locked = mMouseCapturedControl) {
    locked->onMouseMove(event);
    return;
  }
  // Tracked, because the leave and enter calls may delete it, and tested again before each use.
  SimObjectPtr<GuiControl> hit = findMouseTarget(event.mousePoint);
  if (hit != mMouseControl) {
    if (mMouseControl)
      mMouseControl->onMouseLeave(event);
    mMouseControl = hit;
    if (hit)
      hit->onMouseEnter(event);
  }
  if (hit)
    hit->onMouseMove(event);
}

GuiControl* GuiCanvas::findEventTarget(const GuiEvent& event) {
  mCursorPt = event.mousePoint;
  return mMouseCapturedControl ? mMouseCapturedControl.getObject() : findMouseTarget(event.mousePoint);
}

void GuiCanvas::processMouseDown(const GuiEvent& event) {
  if (GuiControl* target = findEventTarget(event))
    target->onMouseDown(event);
}

void GuiCanvas::processMouseUp(const GuiEvent& event) {
  if (GuiControl* target = findEventTarget(event))
    target->onMouseUp(event);
}

void GuiCanvas::processMouseDragged(const GuiEvent& event) {
  if (GuiControl* target = findEventTarget(event))
    target->onMouseDragged(event);
}

void GuiCanvas::processRightMouseUp(const GuiEvent& event) {
  if (GuiControl* target = findEventTarget(event))
    target->onRightMouseUp(event);
}

bool GuiCanvas::processMouseWheelUp(const GuiEvent& event) {
  GuiControl* target = findEventTarget(event);
  return target && target->onMouseWheelUp(event);
}

bool GuiCanvas::processMouseWheelDown(const GuiEvent& event) {
  GuiControl* target = findEventTarget(event);
  return target && target->onMouseWheelDown(event);
}

// ---- keys -------------------------------------------------------------------------------------------

bool GuiCanvas::processKeyDown(const GuiEvent& event) {
  // A responder that handles the key stops it here, so a key can mean one thing to it and another
  // as an accelerator.
  if (GuiControl* responder = mFirstResponder; responder && responder->onKeyDown(event))
    return true;
  if (tryAccelerator(event.keyCode, event.modifier))
    return true;
  if (event.keyCode == KEY_TAB) {
    GuiControl* layer = dynamic_cast<GuiControl*>(last());
    if (!layer)
      return false;
    // Tab stays within the top layer and wraps: past the last control it goes to the first, and
    // with shift from the first to the last.
    GuiControl* next = (event.modifier & SI_SHIFT) ? layer->findPrevTabable(mFirstResponder)
                                                    : layer->findNextTabable(mFirstResponder);
    if (!next)
      next = (event.modifier & SI_SHIFT) ? layer->findLastTabable() : layer->findFirstTabable();
    if (next) {
      next->setFirstResponder();
      return true;
    }
  }
  return false;
}

bool GuiCanvas::processKeyUp(const GuiEvent& event) {
  GuiControl* responder = mFirstResponder;
  return responder && responder->onKeyUp(event);
}

// ---- accelerators -----------------------------------------------------------------------------------

void GuiCanvas::addAcceleratorKey(GuiControl* ctrl, U32 index, U32 keyCode, U32 modifier) {
  if (!ctrl || keyCode == KEY_NULL)
    return;
  AccKeyMap entry;
  entry.ctrl = ctrl;
  entry.index = index;
  entry.keyCode = keyCode;
  entry.modifier = modifier;
  mAcceleratorMap.push_back(entry);
}

// Rebuilt whole when a layer comes or goes, from the bottom layer up, which gives tryAccelerator
// its order of preference.
void GuiCanvas::rebuildAcceleratorMap() {
  mAcceleratorMap.clear();
  for (SimObject* obj : *this)
    if (GuiControl* layer = dynamic_cast<GuiControl*>(obj))
      layer->buildAcceleratorMap();
}

bool GuiCanvas::tryAccelerator(U32 keyCode, U32 modifier) {
  // The topmost layer's keys were registered last and win.
  for (auto it = mAcceleratorMap.rbegin(); it != mAcceleratorMap.rend(); ++it) {
    if (it->keyCode != keyCode || !it->ctrl)
      continue;
    // A left or right modifier key matches an accelerator that names either side.
    const bool modsMatch = (it->modifier == 0 && modifier == 0) || (it->modifier & modifier) ||
                           (it->modifier == modifier);
    if (!modsMatch)
      continue;
    GuiControl* ctrl = it->ctrl;
    ctrl->acceleratorKeyPress(it->index);
    // Returning at once matters: the action may push or pop a dialog, which rebuilds the map and
    // leaves the iterator dangling.
    return true;
  }
  return false;
}

// ---- update regions and frame ----------------------------------------------------------------------

void GuiCanvas::addUpdateRegion(Point2I pos, Point2I ext) { mUpdateRegions.push_back(RectI(pos, ext)); }

void GuiCanvas::renderFrame(bool preRenderOnly) {
  GFXDevice* device = GFX;
  PlatformWindow& window = PlatformWindow::get();
  if (!window.canRender() || !device->canCurrentlyRender())
    return;
  const Point2I size = window.getClientExtent();
  if (size.x <= 0 || size.y <= 0)
    return;
  device->setActiveRenderTarget(device->getWindowTarget());
  const RectI updateRect(Point2I(0, 0), size);
  // The second test catches a canvas whose own extent was changed while the window's stayed the
  // same.
  if (size != mLastWindowExtent || size != getExtent()) {
    mLastWindowExtent = size;
    resize(Point2I(0, 0), size);
    for (SimObject* obj : *this)
      if (GuiControl* layer = dynamic_cast<GuiControl*>(obj))
        layer->resize(layer->getPosition(), size);
  }
  preRender();
  if (preRenderOnly)
    return;

  resetUpdateRegions();
  if (mCurrentCursor) {
    const RectI area = mCurrentCursor->getArea(mCursorPt);
    if (mLastCursorArea.isValidRect())
      addUpdateRegion(mLastCursorArea.point, mLastCursorArea.extent);
    if (area.isValidRect())
      addUpdateRegion(area.point, area.extent);
    mLastCursorArea = area;
  }
  device->beginScene();
  SceneObject::updateReflections(Sim::getReflectiveSet());
  preRenderEffects(getPosition(), updateRect);
  device->clear(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 0), 1.0f, 0);
  resetUpdateRegions();
  RectI contentRect(Point2I(0, 0), getExtent());
  if (contentRect.overlaps(updateRect)) {
    // The local size hides the member function of that name, hence this->. Index 0, the content,
    // is drawn first and ends up at the bottom.
    for (U32 i = 0; i < this->size(); ++i) {
      GuiControl* layer = dynamic_cast<GuiControl*>(at(i));
      if (!layer)
        continue;
      RectI clip = contentRect;
      clip.intersect(updateRect);
      // Set again for each layer, since drawing the one before may have changed the clip and cull
      // state.
      device->setClipRect(clip);
      device->setRenderState(GFXRSCullMode, GFXCullNone);
      layer->preRenderEffects(layer->getPosition(), clip);
      layer->onRender(layer->getPosition(), clip);
      layer->postRenderEffects(layer->getPosition(), clip);
    }
  }
  renderCanvasTooltip();
  // A clip or tint left by the layers or the tooltip must not reach the cursor, which is drawn
  // over them.
  device->setClipRect(contentRect);
  device->getDrawUtil()->clearBitmapModulation();
  if (mCurrentCursor)
    mCurrentCursor->render(mCursorPt);
  postRenderEffects(getPosition(), updateRect);
  device->endScene();
}

void GuiCanvas::renderCanvasTooltip() {
  const U32 now = Platform::getTickCount();
  GuiControl* under = mMouseControl;
  // A new control under the mouse restarts the wait, and a tip that was showing ends at this tick.
  if (under != mHoverControl.getObject()) {
    mHoverControl = under;
    mHoverStartTick = now;
    if (mTooltipShowing) {
      mTooltipShowing = false;
      mHadTooltip = true;
      mLastTipEndTick = now;
    }
    return;
  }
  if (!under)
    return;
  // Tick differences wrap with the 32-bit count.
  const U32 wait = U32(getMax(under->mTipHoverTime, 0));
  const bool hoveredLongEnough = now - mHoverStartTick >= wait;
  // Right after a tip ends the next control need not wait: with a wait of 1000, a tip that ended
  // at tick 5000 lets another appear at once up to tick 6000.
  const bool tipJustEnded = mHadTooltip && now - mLastTipEndTick <= wait;
  if (!hoveredLongEnough && !tipJustEnded)
    return;
  if (!mTooltipShowing) {
    if (under->renderTooltip(mCursorPt)) {
      mTooltipShowing = true;
      // The tip stays where it first appeared instead of following the cursor.
      mHoverPos = mCursorPt;
    }
  } else if (!under->renderTooltip(mHoverPos)) {
    mTooltipShowing = false;
    mHadTooltip = true;
    mLastTipEndTick = now;
  }
}

// ---- script interface ------------------------------------------------------------------------------

ConsoleMethod(GuiCanvas, setContent, void, 3, 3, "(GuiControl ctrl) makes ctrl the canvas's content") {
  GuiControl* gui = nullptr;
  if (Sim::findObject(argv[2], gui))
    object->setContentControl(gui);
  else
    Con::warnf("%s: cannot find control '%s'", "Canvas::setContent", argv[2]);
}

ConsoleMethod(GuiCanvas, getContent, S32, 2, 2, "() returns the id of the content control, 0 for none") {
  GuiControl* content = object->getContentControl();
  return content ? S32(content->getId()) : 0;
}

ConsoleMethod(GuiCanvas, pushDialog, void, 3, 4, "(GuiControl ctrl, int layer=0) puts a dialog over the content") {
  GuiControl* gui = nullptr;
  if (Sim::findObject(argv[2], gui))
    object->pushDialogControl(gui, argc > 3 ? dAtoi(argv[3]) : 0);
  else
    Con::warnf("%s: cannot find control '%s'", "Canvas::pushDialog", argv[2]);
}

ConsoleMethod(GuiCanvas, popDialog, void, 2, 3, "(GuiControl ctrl=top) takes a dialog off the canvas") {
  GuiControl* gui = nullptr;
  // With no argument gui stays null, which popDialogControl takes as the top layer; a name that is
  // not found must not fall through to that.
  if (argc > 2 && !Sim::findObject(argv[2], gui)) {
    Con::warnf("%s: cannot find control '%s'", "Canvas::popDialog", argv[2]);
    return;
  }
  object->popDialogControl(gui);
}

ConsoleMethod(GuiCanvas, repaint, void, 2, 2, "() draws a frame now") { object->paint(); }
