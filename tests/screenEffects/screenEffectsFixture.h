#pragma once
// The screen-effects fixture: a fresh console, simulation, window, device and scenes per test, the
// one screen-effect manager made as start-up makes it, and on demand a local game whose control
// object sees through a camera the test places.

#include <string>
#include <vector>

#include "fixtures/consoleTestFixture.h"
#include "game/gameBase.h"
#include "game/gameConnection.h"
#include "gfx/gfxDevice.h"
#include "screenEffects/gameTSCtrl.h"

// A control object whose camera is wherever the test puts it (shared by the server object and
// its ghost).
class CameraTestObject : public GameBase {
  typedef GameBase Parent;

public:
  DECLARE_CONOBJECT(CameraTestObject);
  void getCameraTransform(F32* pos, MatrixF* mat) override;
  static MatrixF& camera();
};

class ScreenEffectsTest : public ConsoleTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // Connections paired, a control object ghosted to the client; the camera at `camera`.
  void startGame(const MatrixF& camera = MatrixF());
  // A registered GameTSCtrl of that extent at 0 0, named when a name is given.
  GameTSCtrl* makeView(const char* name = "PlayGui", Point2I extent = Point2I(800, 600));
  // One render of a view over its whole extent, the device log cleared first.
  void renderView(GuiTSCtrl* view);
  std::string eval(const std::string& script) { return Con::evaluate(script.c_str()); }
  // The log entries of one kind, in order.
  std::vector<GFXLogEntry> logOf(GFXLogOp op) const;

  GFXDevice* gfx = nullptr;
  GameConnection* server = nullptr;
  GameConnection* client = nullptr;
  CameraTestObject* controlObject = nullptr;
};
