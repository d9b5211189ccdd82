// One main-loop step: its order (recorded through the hooks and the objects it drives), the
// clocks it moves, quit(), and the console function that starts the local game.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "console/sim/simEvent.h"
#include "console/sim/simSet.h"
#include "core/bitStream.h"
#include "fixtures/consoleTestFixture.h"
#include "game/gameBase.h"
#include "game/gameConnection.h"
#include "game/moveManager.h"
#include "game/processList.h"
#include "main/standardMainLoop.h"
#include "platform/platformClocks.h"
#include "platform/platformWindow.h"
#include "sim/netState.h"

std::vector<std::string>& stepLog() {
  static std::vector<std::string> log;
  return log;
}

// A class rep cannot live in an anonymous namespace: its statics would go unused.
class StepRecorder : public GameBase {
  typedef GameBase Parent;

public:
  DECLARE_CONOBJECT(StepRecorder);
  void processTick(const Move*) override { stepLog().push_back(isGhost() ? "client tick" : "server tick"); }
  void advanceTime(F32) override { stepLog().push_back("client frame"); }
};
IMPLEMENT_CONOBJECT(StepRecorder);

// Tells the scripts of each tick, which echo the simulation time they see.
class TickTimeRecorder : public GameBase {
  typedef GameBase Parent;

public:
  DECLARE_CONOBJECT(TickTimeRecorder);
  void processTick(const Move*) override { Con::executef(2, "noteTime", isGhost() ? "client tick" : "server tick"); }
};
IMPLEMENT_CONOBJECT(TickTimeRecorder);

namespace {

class RecordingConnection : public GameConnection {
public:
  void writePacket(BitStream* stream) override {
    stepLog().push_back(isConnectionToServer() ? "client packet" : "server packet");
    GameConnection::writePacket(stream);
  }
};

struct RecordingEvent : SimEvent {
  void process(SimObject*) override { stepLog().push_back("event"); }
};

class MainLoopTest : public ConsoleTest {
protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    ProcessLists::reset();
    MoveManager::reset();
    MainLoopHooks::reset();
    MainLoopState::reset();
    PlatformWindow::reset();
    stepLog().clear();
  }
  void TearDown() override {
    ConsoleTest::TearDown();
    NetState::reset();
    ProcessLists::reset();
    MainLoopHooks::reset();
    MainLoopState::reset();
    PlatformWindow::reset();
  }
  GameBaseData* makeData() {
    GameBaseData* data = new GameBaseData;
    EXPECT_TRUE(data->registerObject("StepData"));
    return data;
  }
  // The loopback pair with its datablocks queued and ghosting on, and one registered object of
  // class T for it to ghost.
  template <class T>
  T* pairWithObject(GameConnection* server, GameConnection* client) {
    EXPECT_TRUE(server->registerObject());
    EXPECT_TRUE(client->registerObject());
    EXPECT_TRUE(NetConnection::connectLocal(server, client));
    server->sendDataBlocks();
    server->activateGhosting();
    T* obj = new T;
    obj->setDataBlock(makeData());
    EXPECT_TRUE(obj->registerObject());
    return obj;
  }
};

TEST_F(MainLoopTest, StepRunsItsStagesInOrder) {
  RecordingConnection* server = new RecordingConnection;
  StepRecorder* obj = pairWithObject<StepRecorder>(server, new RecordingConnection);
  Sim::postEvent(obj, new RecordingEvent, Sim::getCurrentTime() + 32);

  MainLoopHooks::get().pumpMessages = [] { stepLog().push_back("pump"); };
  MainLoopHooks::get().paintCanvas = [] { stepLog().push_back("paint"); };
  EXPECT_TRUE(StandardMainLoop::doMainLoop());
  // The event due by the tick's time runs before it. The ghost made by the server's packet
  // already ticks in the client stage of the same step.
  EXPECT_EQ(stepLog(), (std::vector<std::string>{"pump", "event", "server tick", "server packet", "client tick",
                                                 "client frame", "client packet", "paint"}));
  ASSERT_NE(server->getGhostIndex(obj), -1);
}

TEST_F(MainLoopTest, HeadlessStepsAreExactlyOneTick) {
  struct Case {
    F32 timeScale;
    U32 steps;
    U32 simTime;
  };
  // Scaled time that does not divide evenly is carried to the next step, not lost.
  const Case cases[] = {{1.0f, 3, 96}, {0.5f, 3, 48}, {0.3f, 3, 28}, {2.0f, 2, 128}, {0.0f, 2, 0}};
  for (const Case& c : cases) {
    Platform::resetClocks();
    MainLoopState::reset();
    ProcessLists::reset();
    Platform::setTimeScale(c.timeScale);
    for (U32 i = 0; i < c.steps; ++i)
      StandardMainLoop::doMainLoop();
    EXPECT_EQ(Platform::getVirtualMilliseconds(), 32 * c.steps) << c.timeScale;
    EXPECT_EQ(Platform::getTickCount(), 32 * c.steps) << c.timeScale;
    EXPECT_EQ(Sim::getCurrentTime(), c.simTime) << c.timeScale;
    EXPECT_EQ(gServerProcessList.getTotalTicks(), c.simTime / 32) << c.timeScale;
  }
}

TEST_F(MainLoopTest, EachTickSeesItsOwnTime) {
  pairWithObject<TickTimeRecorder>(new GameConnection, new GameConnection);
  Con::evaluate("function noteTime(%what) { echo(%what SPC getSimTime()); }"
                "schedule(80, 0, noteTime, \"event\");"
                "schedule(96, 0, noteTime, \"event\");"
                "schedule(164, 0, noteTime, \"event\");");

  // Steps of 32, 96 and 40 ms. The client's ticks follow the server's; the last one lies past
  // the step's end and sees its own time all the same.
  static const U32 steps[] = {32, 96, 40};
  static U32 step = 0;
  step = 0;
  MainLoopHooks::get().elapsedMs = [] { return steps[step++]; };
  for (size_t i = 0; i < std::size(steps); ++i)
    StandardMainLoop::doMainLoop();
  EXPECT_EQ(linesAt(ConsoleLogEntry::Normal),
            (std::vector<std::string>{"server tick 32", "client tick 32",
                                      "server tick 64", "event 80", "event 96", "server tick 96", "server tick 128",
                                      "client tick 64", "client tick 96", "client tick 128",
                                      "server tick 160", "event 164", "client tick 160", "client tick 192"}));
  EXPECT_TRUE(linesAt(ConsoleLogEntry::Warning).empty());
  // Between steps the clock shows the step's end.
  EXPECT_STREQ(Con::evaluate("return getSimTime();"), "168");
}

TEST_F(MainLoopTest, ElapsedTimeIsCappedAt1024Ms) {
  MainLoopHooks::get().elapsedMs = [] { return U32(5000); };
  StandardMainLoop::doMainLoop();
  EXPECT_EQ(Platform::getVirtualMilliseconds(), 1024u);
  EXPECT_EQ(Platform::getTickCount(), 1024u);
  EXPECT_EQ(Sim::getCurrentTime(), 1024u);
  EXPECT_EQ(gServerProcessList.getTotalTicks(), 32u);
  EXPECT_EQ(gClientProcessList.getTotalTicks(), 32u);

  MainLoopHooks::get().elapsedMs = [] { return U32(1024); };
  StandardMainLoop::doMainLoop();
  EXPECT_EQ(Sim::getCurrentTime(), 2048u);
}

TEST_F(MainLoopTest, TickCountWraps) {
  Platform::setTickCount(0xFFFFFFF0u);
  StandardMainLoop::doMainLoop();
  EXPECT_EQ(Platform::getTickCount(), 0x10u);
}

TEST_F(MainLoopTest, CanvasIsNotPaintedWhileTheWindowCannotRender) {
  MainLoopHooks::get().paintCanvas = [] { stepLog().push_back("paint"); };
  PlatformWindow::get().setCanRender(false);
  StandardMainLoop::doMainLoop();
  EXPECT_TRUE(stepLog().empty());
  PlatformWindow::get().setCanRender(true);
  StandardMainLoop::doMainLoop();
  EXPECT_EQ(stepLog(), std::vector<std::string>{"paint"});
}

TEST_F(MainLoopTest, QuitEndsTheLoopAfterTheStep) {
  EXPECT_TRUE(StandardMainLoop::doMainLoop());
  Con::evaluate("schedule(32, 0, \"quit\");");
  EXPECT_FALSE(StandardMainLoop::doMainLoop());
  EXPECT_TRUE(StandardMainLoop::isQuitRequested());
  EXPECT_STREQ(Con::evaluate("return quit(1);"), "");
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning, "quit: wrong number of arguments."));
}

TEST_F(MainLoopTest, StartLocalGameGhostsTheScriptsObjects) {
  Con::evaluate("datablock GameBaseData(CrateData) { category = \"Demo\"; };");
  const char* id = Con::evaluate("return startLocalGame();");
  std::string serverId = id;
  SimObject* server = Sim::findObject("LocalClientConnection");
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(serverId, server->getIdString());
  EXPECT_EQ(GameConnection::getLocalClientConnection(), server);
  ASSERT_NE(GameConnection::getConnectionToServer(), nullptr);
  EXPECT_STREQ(GameConnection::getConnectionToServer()->getName(), "ServerConnection");

  // A second call keeps the running game.
  EXPECT_EQ(std::string(Con::evaluate("return startLocalGame();")), serverId);
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning, "startLocalGame: a local game is running already."));

  Con::evaluate("new GameBase(Crate) { dataBlock = CrateData; }; LocalClientConnection.setControlObject(Crate);");
  StandardMainLoop::doMainLoop();
  StandardMainLoop::doMainLoop();
  EXPECT_STREQ(Con::evaluate("return ServerConnection.getControlObject().dataBlock;"), "CrateData");
  EXPECT_STRNE(Con::evaluate("return ServerConnection.getControlObject();"), Con::evaluate("return Crate.getId();"));
}
}  // namespace
