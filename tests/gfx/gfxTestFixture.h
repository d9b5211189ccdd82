#pragma once
// A fresh device and window per test, on top of the console fixture (for the error lines).

#include <gtest/gtest.h>

#include "fixtures/consoleTestFixture.h"
#include "gfx/gfxDevice.h"
#include "platform/platformWindow.h"

class GFXTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    PlatformWindow::reset();
    GFXDevice::resetState();
    gfx = GFX;
  }
  void TearDown() override {
    GFXDevice::resetState();
    ConsoleTest::TearDown();
  }

  // The draws of the log, in order.
  std::vector<GFXLogEntry> draws() const {
    std::vector<GFXLogEntry> out;
    for (const GFXLogEntry& e : gfx->getLog())
      if (e.isDraw()) out.push_back(e);
    return out;
  }

  GFXDevice* gfx = nullptr;
};
