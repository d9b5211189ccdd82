// An enemy chasing the hero through the player's own move and integration: out of sight behind a
// wall it walks the graph around it, sees the hero from the last corner, runs at him and catches
// him.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "game/ai/aiPlayer.h"
#include "game/ai/navGraph.h"
#include "game/player/playerWorld.h"
#include "game/processList.h"

namespace {

class AIChaseTest : public PlayerWorldTest {};

TEST_F(AIChaseTest, TheEnemyWalksTheGraphAroundAWallThenRunsAtTheHeroAndCatchesHim) {
  addFloor();
  // Between the two, so the enemy cannot see the hero from its post or from the first corner.
  addBlock(Box3F(-5, 9, 0, 5, 11, 3), StaticObjectType | InteriorObjectType);
  scripts.define(nullptr, "GetTestMissionAreaID", "0");
  std::vector<std::string> caught;
  scripts.define("AIPlayer", "PlayerCaughtGui", [&caught](SimObject* obj, const ScriptRecorder::Call&) {
    caught.push_back(obj->getName());
    return std::string();
  });
  // Round the wall's end on the right, a marker every 5 units: each re-planned arrival moves on
  // two markers, so the route must hold when every other one is skipped.
  Con::evaluate(
      "new NavGraph(Yard) {"
      "  new NavMarker(Post) { position = \"0 20 0\"; Connections = \"M1\"; };"
      "  new NavMarker(M1) { position = \"8 20 0\"; Connections = \"Post M2\"; };"
      "  new NavMarker(M2) { position = \"8 15 0\"; Connections = \"M1 M3\"; };"
      "  new NavMarker(M3) { position = \"8 10 0\"; Connections = \"M2 M4\"; };"
      "  new NavMarker(M4) { position = \"8 5 0\"; Connections = \"M3 M5\"; };"
      "  new NavMarker(M5) { position = \"8 0 0\"; Connections = \"M4 Spot\"; };"
      "  new NavMarker(Spot) { position = \"0 0 0\"; Connections = \"M5\"; };"
      "};");
  Player* hero = placePlayer(walker, Point3F(0, 0, 0.01f), "Hero");
  ASSERT_NE(hero, nullptr);
  Con::evaluate("new AIPlayer(Guard) { dataBlock = WalkerData; TargetOffset = 1.5; };"
                "Guard.assignNavGraph(Yard, 0); Guard.setTargetObject(Hero); Guard.startChase();");
  AIPlayer* guard = nullptr;
  ASSERT_TRUE(Sim::findObject("Guard", guard));
  ASSERT_FALSE(guard->isTargetInLOS());
  ASSERT_TRUE(guard->isFollowingPath());

  // Where it first sees the hero, and whether it ever touched the wall (its box is 1 wide).
  Point3F firstSight(0, 0, 0);
  bool byTheWall = false;
  for (S32 tick = 0; tick < 1500 && caught.empty(); tick++) {
    gServerProcessList.advanceServerTime(ProcessList::TickMs);
    const Point3F at = guard->getPosition();
    if (at.y > 8.5f && at.y < 11.5f && at.x < 5.5f)
      byTheWall = true;
    if (guard->isTargetInLOS() && firstSight.x == 0.0f)
      firstSight = at;
  }
  EXPECT_EQ(caught, (std::vector<std::string>{"Guard"}));
  EXPECT_FALSE(guard->isChasing());
  EXPECT_FALSE(byTheWall);
  // It saw the hero only once past the wall's end.
  EXPECT_GT(firstSight.x, 5.0f);
  const Point3F gap = guard->getPosition() - hero->getPosition();
  EXPECT_LT(Point2F(gap.x, gap.y).len(), 2.5f);
}

}  // namespace
