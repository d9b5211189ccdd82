#pragma once
// Players for tests: code-built character shapes (named sequences with ground motion, the spine
// nodes), PlayerData made from script text, server players, their ghosts over the loopback pair,
// and fresh process-wide player state for every test.

#include <string>
#include <vector>

#include "game/player/player.h"
#include "game/shapeBaseFixture.h"

// An enemy for the tests: a player carrying the AI type bit.
class AIPlayerProbe : public Player {
  typedef Player Parent;

 public:
  AIPlayerProbe();
  DECLARE_CONOBJECT(AIPlayerProbe);
};

class PlayerTest : public ShapeBaseTest {
 protected:
  struct Seq {
    std::string name;
    Point3F ground;        // ground motion per second; zero for none
    bool cyclic = true;
    F32 duration = 1.0f;
  };

  void SetUp() override;
  void TearDown() override;

  // shapes/<name>.sbt: the spine nodes, an eye node, a box body and the sequences given.
  static void addCharacterShape(const std::string& name, const std::vector<Seq>& sequences);
  // Every table action as a one-second sequence (run, back and strafes move at 5 units a second,
  // "attack" and the other one-shot actions do not loop), then "look", "head", "headside", the
  // three recoils, and "wave" and "bow" as further one-shot sequences.
  static void addFullShape(const std::string& name);

  // `datablock PlayerData(name) { body };`, null when refused.
  PlayerData* makePlayerData(const char* name, const char* body);
  // A registered server Player on the datablock, in the root group.
  Player* makePlayer(PlayerData* data, const char* name = nullptr);
  Player* ghostOfPlayer(Player* obj) const;
  // Sends server packets until the player has a ghost; null when it never gets one.
  Player* ghostAfterPackets(Player* obj);
  // The global script functions called, by name, in order.
  std::vector<std::string> globalCalls() const;
};
