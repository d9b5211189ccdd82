#pragma once
// A game object for tests that records its ticks, frames and packet data, and the fixtures that
// give each test fresh process lists and, for the loopback tests, a connected pair.

#include <functional>
#include <string>
#include <vector>

#include "fixtures/consoleTestFixture.h"
#include "game/gameBase.h"
#include "game/gameConnection.h"
#include "game/move.h"

struct TickLog {
  struct Entry {
    std::string what;   // "tick", "interpolate", "advance"
    std::string name;   // the object's name, or "ghost:" + its server object's name
    bool hasMove = false;
    Move move;
    F32 value = 0;      // interpolation delta or frame seconds
  };
  std::vector<Entry> entries;

  static TickLog& get();
  // The names of the objects that ticked, in order.
  static std::vector<std::string> ticks();
};

class TestGameObject : public GameBase {
  typedef GameBase Parent;

public:
  DECLARE_CONOBJECT(TestGameObject);

  void processTick(const Move* move) override;
  void interpolateTick(F32 delta) override;
  void advanceTime(F32 dt) override;
  void writePacketData(GameConnection* conn, BitStream* stream) override;
  void readPacketData(GameConnection* conn, BitStream* stream) override;
  F32 getCameraFov() override { return fov; }
  void setCameraFov(F32 f) override { fov = f < minFov ? minFov : (f > maxFov ? maxFov : f); }
  bool isValidCameraFov(F32 f) override { return f >= minFov && f <= maxFov; }
  GameBase* getControlObject() override { return driven; }

  std::string logName() const;

  SimObjectPtr<GameBase> driven;        // ticked by this object with its move, as a controller does
  std::function<void()> onTick;         // runs inside processTick
  F32 packetValue = 0;                  // sent as the control object's packet data (raw)
  F32 fov = 90;
  F32 minFov = 0;
  F32 maxFov = 180;
};

class GameTest : public ConsoleTest {
protected:
  void SetUp() override;
  void TearDown() override;

  GameBaseData* makeData(const char* name);
  // Registered server object with that name; null when registration fails.
  TestGameObject* makeObject(const char* name, GameBaseData* data);
};

// A server-side and a client-side GameConnection paired, with datablocks queued and ghosting on.
class LoopbackTest : public GameTest {
protected:
  void SetUp() override;
  void startConnections();
  TestGameObject* ghostOf(GameBase* serverObject) const;

  GameConnection* server = nullptr;
  GameConnection* client = nullptr;
};
