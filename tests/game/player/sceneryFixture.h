#pragma once
// The hero among scenery: ladders, pipes, planks, ledges and ropes as static shapes with their
// own box shapes and nodes, ghosted so that the client's world holds them, every callback of the
// interaction search recorded, and one call that runs the hero's search as a move does.

#include <string>
#include <vector>

#include "game/player/playerFixture.h"
#include "game/staticShape.h"

// The hero for these tests: a player that counts its placements.
class CountingPlayer : public Player {
  typedef Player Parent;

 public:
  DECLARE_CONOBJECT(CountingPlayer);
  void setTransform(const MatrixF& mat) override {
    placements++;
    Parent::setTransform(mat);
  }
  S32 placements = 0;
  // Tests set flags and the jump copy the way the move update leaves them.
  void setJumpHeld(bool held) { mJumpTriggerHeld = held; }
};

class SceneryTest : public PlayerTest {
 protected:
  void SetUp() override;

  // shapes/<name>.sbt: a box body (the object box the interaction rays see), a box hull for
  // collision and sight, and "node1"/"node2" at the points given (none when `nodes` is false).
  static void addSceneryShape(const std::string& name, const Box3F& body, const Box3F& hull, bool nodes = false,
                              const Point3F& node1 = Point3F(0, 0, 0), const Point3F& node2 = Point3F(0, 0, 0));
  static void addSceneryShape(const std::string& name, const Box3F& box) { addSceneryShape(name, box, box); }
  // `datablock StaticShapeData(name)` on the shape with those texts ("" for none).
  StaticShapeData* makeSceneryData(const char* name, const char* shape, const char* objectType,
                                   const char* category = "");
  // A server static shape at pos, turned by yaw (radians) about z, with its ghost made.
  StaticShape* place(StaticShapeData* data, const Point3F& pos, F32 yaw = 0.0f);
  StaticShape* ghostOfScenery(StaticShape* obj) const;
  // The hero stood at pos facing yaw (radians, 0 is +y), with nothing pending from earlier moves
  // and his contacts to be gathered afresh.
  void stand(const Point3F& pos, F32 yaw = 0.0f);

  // One move's search by the hero (or another player), as the move update runs it.
  void search(Player* who = nullptr);
  // The global callbacks and datablock methods recorded, by name, in order.
  std::vector<std::string> callNames() const;
  // The same without the object probes' calls.
  std::vector<std::string> sectionCalls() const;
  F32 yawOf(const Player* p) const;

  PlayerData* data = nullptr;
  CountingPlayer* hero = nullptr;
  bool run = false;
  bool jump = false;
  Point3F normal{9, 9, 9};
};
