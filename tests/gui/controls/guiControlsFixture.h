#pragma once
// The game's controls under test: a canvas whose content is an 800 x 600 container named
// "Content", a scratch art directory, and helpers for the recorded draws and the canvas's events.

#include <string>
#include <vector>

#include "console/consoleInternal.h"
#include "gfx/gfxDevice.h"
#include "gui/controls/guiContainer.h"
#include "gui/guiArtFixture.h"

class GuiControlsTest : public GuiArtTest {
 protected:
  void SetUp() override {
    GuiArtTest::SetUp();
    canvas = makeCanvas();
    content = make<GuiContainer>("Content", nullptr, RectI(0, 0, 800, 600));
    canvas->setContentControl(content);
  }
  // The control named name, of class T.
  template <class T>
  T* find(const char* name) {
    return dynamic_cast<T*>(Sim::findObject(name));
  }
  // The recorded entries of one kind in the last frame, in order.
  std::vector<GFXLogEntry> logOf(GFXLogOp op) const {
    std::vector<GFXLogEntry> out;
    for (const GFXLogEntry& e : GFX->getLog())
      if (e.op == op)
        out.push_back(e);
    return out;
  }
  // The draws of the last frame, in order.
  std::vector<GFXLogEntry> draws() const {
    std::vector<GFXLogEntry> out;
    for (const GFXLogEntry& e : GFX->getLog())
      if (e.isDraw())
        out.push_back(e);
    return out;
  }
  static GuiEvent at(S32 x, S32 y) {
    GuiEvent e;
    e.mousePoint.set(x, y);
    return e;
  }
  struct MethodSpec {
    const char* name;
    S32 minArgs;
    S32 maxArgs;
    const char* usage;
  };
  // The class's own namespace holds exactly these console methods, with these argument counts
  // and usage texts.
  static void expectMethods(const char* className, const std::vector<MethodSpec>& methods) {
    Namespace* ns = Namespace::findExisting(StringTable->insert(className));
    ASSERT_NE(ns, nullptr);
    size_t commands = 0;
    for (Namespace::Entry* e : ns->getEntries())
      if (e->mType != Namespace::ScriptFunctionType)
        ++commands;
    EXPECT_EQ(commands, methods.size());
    for (const MethodSpec& m : methods) {
      SCOPED_TRACE(m.name);
      Namespace::Entry* e = ns->lookupLocal(StringTable->insert(m.name));
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->mMinArgs, m.minArgs);
      EXPECT_EQ(e->mMaxArgs, m.maxArgs);
      EXPECT_STREQ(e->mUsage, m.usage);
    }
  }
  // A header-only image of that size (no pixels are needed to draw it).
  void image(const std::string& name, S32 w, S32 h) {
    writeText(name, "IMG " + std::to_string(w) + " " + std::to_string(h) + "\n");
  }

  GuiCanvas* canvas = nullptr;
  GuiControl* content = nullptr;
};
