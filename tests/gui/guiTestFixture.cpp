/*
 * Recording controls write one line per event into a journal shared by the whole process, and the
 * fixture brings global state back to a known start around each test. Where a handler passes on to
 * its parent class, its entry is written first, so events caused by that call follow it in the
 * journal. The profile and canvas factories register an object and put it in the root group, or
 * delete it and return null when registration fails.
 */
#include "guiTestFixture.h"

#include "game/gameFunctions.h"
#include "gfx/gfxDevice.h"
#include "gui/core/guiGroup.h"
#include "platform/platformWindow.h"

GuiTestJournal& GuiTestJournal::get() {
  static GuiTestJournal journal;
  return journal;
}

IMPLEMENT_CONOBJECT(GuiRecordingCtrl);
IMPLEMENT_CONOBJECT(GuiTestButtonCtrl);
IMPLEMENT_CONOBJECT(GuiTestPanel);

namespace {
void note(const std::string& entry) { GuiTestJournal::get().entries.push_back(entry); }
// An unnamed control is told by its id and a null pointer by the word null, so a note can be made
// for either.
const char* tagOf(const GuiControl* c) { return c ? (c->getName() ? c->getName() : c->getIdString()) : "null"; }
}  // namespace

const char* GuiRecordingCtrl::tag() const { return tagOf(this); }

bool GuiRecordingCtrl::onWake() {
  note(std::string("wake ") + tag());
  // A refused wake has already been noted, but the base class's waking is skipped.
  if (failWake)
    return false;
  return Parent::onWake();
}

void GuiRecordingCtrl::onSleep() {
  note(std::string("sleep ") + tag());
  Parent::onSleep();
}

void GuiRecordingCtrl::onPreRender() { note(std::string("preRender ") + tag()); }

void GuiRecordingCtrl::childResized(GuiControl* child) {
  note(std::string("childResized ") + tag() + " " + tagOf(child));
}

// Sizes alone are noted, not positions: a parent growing from 64 x 64 to 128 x 64 gives
// 64x64->128x64 after the tag.
void GuiRecordingCtrl::parentResized(const RectI& oldParentRect, const RectI& newParentRect) {
  note(std::string("parentResized ") + tag() + " " + std::to_string(oldParentRect.extent.x) + "x" +
       std::to_string(oldParentRect.extent.y) + "->" + std::to_string(newParentRect.extent.x) + "x" +
       std::to_string(newParentRect.extent.y));
  Parent::parentResized(oldParentRect, newParentRect);
}

void GuiRecordingCtrl::onChildAdded(GuiControl* child) { note(std::string("childAdded ") + tag() + " " + tagOf(child)); }

void GuiRecordingCtrl::onChildRemoved(GuiControl* child) {
  note(std::string("childRemoved ") + tag() + " " + tagOf(child));
}

void GuiRecordingCtrl::onMessage(GuiControl* sender, S32 msg) {
  note(std::string("message ") + tag() + " from " + tagOf(sender) + " " + std::to_string(msg));
}

void GuiRecordingCtrl::onRender(Point2I offset, const RectI& updateRect) {
  note(std::string("render ") + tag() + " at " + std::to_string(offset.x) + "," + std::to_string(offset.y) +
       " clip " + std::to_string(updateRect.point.x) + "," + std::to_string(updateRect.point.y) + "," +
       std::to_string(updateRect.extent.x) + "," + std::to_string(updateRect.extent.y));
  Parent::onRender(offset, updateRect);
}

void GuiRecordingCtrl::onMouseDown(const GuiEvent&) { note(std::string("mouseDown ") + tag()); }

// The default profile comes last because it is registered in the simulation that the base set-up
// brings up.
void GuiTest::SetUp() {
  ConsoleTest::SetUp();
  GuiTestJournal::reset();
  GuiGroupState::reset();
  GuiEditorState::reset();
  PlatformWindow::reset();
  GFXDevice::resetState();
  GameCameraState::reset();
  defaultProfile = makeProfile("GuiDefaultProfile");
}

// The base tear-down goes first, while the states are still in place; whatever controls write to
// the journal on the way out is cleared by the last reset.
void GuiTest::TearDown() {
  ConsoleTest::TearDown();
  GameCameraState::reset();
  GuiGroupState::reset();
  GuiEditorState::reset();
  GFXDevice::resetState();
  PlatformWindow::reset();
  GuiTestJournal::reset();
}

GuiControlProfile* GuiTest::makeProfile(const char* name, bool modal, bool tab, bool keyFocus) {
  auto* prof = new GuiControlProfile;
  prof->mModal = modal;
  prof->mTabable = tab;
  prof->mCanKeyFocus = keyFocus;
  if (!prof->registerObject(name)) {
    delete prof;
    return nullptr;
  }
  Sim::getRootGroup()->addObject(prof);
  return prof;
}

GuiCanvas* GuiTest::makeCanvas(const char* name) {
  auto* canvas = new GuiCanvas;
  if (!canvas->registerObject(name)) {
    delete canvas;
    return nullptr;
  }
  Sim::getRootGroup()->addObject(canvas);
  return canvas;
}
