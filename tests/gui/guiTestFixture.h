#pragma once
// The interface test fixture: a fresh console, simulation, window and graphics device per test,
// the default profile, and controls that record what the base class does to them.

#include <string>
#include <vector>

#include "fixtures/consoleTestFixture.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControl.h"

// What the recording controls saw, in order ("wake A", "sleep B", "childResized A B", ...).
struct GuiTestJournal {
  std::vector<std::string> entries;
  static GuiTestJournal& get();
  static void reset() { get().entries.clear(); }
};

// A control that writes its wake, sleep, resize and message events into the journal.
class GuiRecordingCtrl : public GuiControl {
  typedef GuiControl Parent;

public:
  DECLARE_CONOBJECT(GuiRecordingCtrl);
  bool onWake() override;
  void onSleep() override;
  void onPreRender() override;
  void childResized(GuiControl* child) override;
  void parentResized(const RectI& oldParentRect, const RectI& newParentRect) override;
  void onChildAdded(GuiControl* child) override;
  void onChildRemoved(GuiControl* child) override;
  void onMessage(GuiControl* sender, S32 msg) override;
  void onRender(Point2I offset, const RectI& updateRect) override;
  void onMouseDown(const GuiEvent& event) override;

  const char* tag() const;
  bool failWake = false;   // onWake refuses
};

// Named like a stock button and like a panel without "Ctrl", for the profile fallback.
class GuiTestButtonCtrl : public GuiControl {
  typedef GuiControl Parent;

public:
  DECLARE_CONOBJECT(GuiTestButtonCtrl);
};

class GuiTestPanel : public GuiControl {
  typedef GuiControl Parent;

public:
  DECLARE_CONOBJECT(GuiTestPanel);
};

class GuiTest : public ConsoleTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // A registered profile; modal and focus flags as given.
  GuiControlProfile* makeProfile(const char* name, bool modal = true, bool tab = false, bool keyFocus = false);
  // A registered control of class T, named when name is not null, under parent when given.
  template <class T = GuiControl>
  T* make(const char* name, GuiControl* parent = nullptr, RectI bounds = RectI(0, 0, 64, 64)) {
    T* ctrl = new T;
    ctrl->mBounds = bounds;   // as a creation block's Position and Extent do
    if (!(name ? ctrl->registerObject(name) : ctrl->registerObject())) {
      delete ctrl;
      return nullptr;
    }
    if (parent)
      parent->addObject(ctrl);
    else
      Sim::getRootGroup()->addObject(ctrl);
    return ctrl;
  }
  GuiRecordingCtrl* rec(const char* name, GuiControl* parent = nullptr, RectI bounds = RectI(0, 0, 64, 64)) {
    return make<GuiRecordingCtrl>(name, parent, bounds);
  }
  // A registered canvas filling the window.
  GuiCanvas* makeCanvas(const char* name = "Canvas");
  const std::vector<std::string>& journal() const { return GuiTestJournal::get().entries; }
  void clearJournal() { GuiTestJournal::reset(); }
  std::string eval(const std::string& script) { return Con::evaluate(script.c_str()); }

  GuiControlProfile* defaultProfile = nullptr;
};
