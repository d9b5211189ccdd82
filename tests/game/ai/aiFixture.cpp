/*
 * Builds AI test objects by composing script text, evaluating it and looking the result up by
 * name, so enemies and graphs come from the script's own creation path. SetUp makes both
 * datablocks first, because makeEnemy's script names one and makeTarget passes the other. The
 * shared AI state is reset on both sides of a test, so one test's leftovers don't steer the next.
 */
#include "game/ai/aiFixture.h"

#include <cstdio>

#include "console/console.h"

void AITest::SetUp() {
  PlayerTest::SetUp();
  AIPlayer::resetGlobals();
  addFullShape("enemy");
  enemyData = makePlayerData("EnemyData", "shapeFile = \"shapes/enemy.sbt\";");
  heroData = makePlayerData("HeroData", "shapeFile = \"shapes/enemy.sbt\";");
  ASSERT_NE(enemyData, nullptr);
  ASSERT_NE(heroData, nullptr);
}

void AITest::TearDown() {
  // The base teardown runs first, so the reset after it also clears whatever the teardown left in
  // the AI globals.
  PlayerTest::TearDown();
  AIPlayer::resetGlobals();
}

AIPlayer* AITest::makeEnemy(const char* name, const std::string& fields, const char* data) {
  const std::string script =
      std::string("new AIPlayer(") + name + ") { dataBlock = " + data + "; " + fields + " };";
  Con::evaluate(script.c_str());
  AIPlayer* enemy = nullptr;
  Sim::findObject(name, enemy);
  return enemy;
}

Player* AITest::makeTarget(const char* name, const Point3F& pos) {
  Player* target = makePlayer(heroData, name);
  if (target)
    place(target, pos);
  return target;
}

NavGraph* AITest::makeGraph(const char* name, const std::vector<Node>& nodes) {
  std::string script = std::string("new NavGraph(") + name + ") {";
  for (const Node& n : nodes) {
    char pos[96];
    // %g keeps six significant digits: 1234.567 reaches the marker as 1234.57.
    std::snprintf(pos, sizeof(pos), "%g %g %g", n.position.x, n.position.y, n.position.z);
    script += " new NavMarker(" + n.name + ") { position = \"" + pos + "\"; Connections = \"" + n.connections +
              "\"; };";
  }
  script += " };";
  Con::evaluate(script.c_str());
  NavGraph* graph = nullptr;
  Sim::findObject(name, graph);
  return graph;
}

void AITest::place(Player* obj, const Point3F& pos, F32 yaw) { obj->setPosition(pos, Point3F(0.0f, 0.0f, yaw)); }
