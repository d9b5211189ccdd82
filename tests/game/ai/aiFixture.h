#pragma once
// Enemies for tests: an enemy datablock and a hero datablock on a character shape, enemies and
// graphs made through script text as a mission makes them, and fresh AI state for every test.

#include <string>
#include <vector>

#include "game/ai/aiPlayer.h"
#include "game/ai/navGraph.h"
#include "game/player/playerFixture.h"

class AITest : public PlayerTest {
 public:
  struct Node {
    std::string name;
    Point3F position;
    std::string connections;
  };

 protected:
  void SetUp() override;
  void TearDown() override;

  // `new AIPlayer(name) { dataBlock = data; fields };`, null when refused.
  AIPlayer* makeEnemy(const char* name, const std::string& fields = "", const char* data = "EnemyData");
  // A hero-like target on HeroData at pos.
  Player* makeTarget(const char* name, const Point3F& pos);
  // `new NavGraph(name) { new NavMarker(node) { position; Connections; }; ... };`
  NavGraph* makeGraph(const char* name, const std::vector<Node>& nodes);
  // Places a player at pos facing yaw (radians, 0 = +y).
  static void place(Player* obj, const Point3F& pos, F32 yaw = 0.0f);

  PlayerData* enemyData = nullptr;
  PlayerData* heroData = nullptr;
};
