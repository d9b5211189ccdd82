// The enemy's set-up: the difficulty table with its boss kinds and mission areas, the shared
// datablock, construction state, field defaults, the shared bus receiver, refused registration,
// registerAI, and the counts and usage texts of its script methods.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "game/ai/aiFixture.h"
#include "game/cms.h"
#include "sceneGraph/objectTypes.h"

namespace {

// Adds nothing to AITest; it gives these tests a suite name of their own.
class AIPlayerSetupTest : public AITest {};

// Each row adds one enemy and compares the shared strength and the three percentages with the
// table. The rows share one datablock and one console, so what a row leaves behind is still there
// for the next.
TEST_F(AIPlayerSetupTest, DifficultyTableSetsStrengthAndPercentagesByKindDifficultyAndArea) {
  struct Case {
    const char* kind;        // the flag set, "" for an ordinary enemy
    const char* difficulty;
    const char* area;        // "GetTestMissionAreaID"'s answer; null: not defined (first row only)
    F32 maxDamage;           // 1 = the datablock's own, unchanged
    S32 dodge, roll, defend; // -1 = the script's 1 / 2 / 3 kept
  };
  // An ordinary enemy at difficulty 1 gets 10/0/10 in area 5, 0/20/10 in area 6 and 10/20/10 in
  // area 7, while in areas 8 and "" only its strength is set, to 120. An empty difficulty counts
  // as 0. Difficulties 3 and -1 match no entry, so both the strength and the script's percentages
  // stay, even for a boss.
  const Case cases[] = {
      {"", "1", nullptr, 120, -1, -1, -1},
      {"isCSBoss", "0", "5", 150, 10, 10, 20},          {"isCSBoss", "1", "5", 200, 15, 15, 25},
      {"isCSBoss", "2", "5", 250, 20, 20, 30},          {"isStreetBossHelper", "0", "5", 150, 25, 0, 25},
      {"isStreetBossHelper", "1", "5", 200, 30, 0, 30}, {"isStreetBossHelper", "2", "5", 250, 35, 0, 35},
      {"isStreetBoss", "0", "5", 200, 25, 25, 50},      {"isStreetBoss", "1", "5", 250, 25, 25, 50},
      {"isStreetBoss", "2", "5", 300, 25, 25, 50},      {"isOHTowerAI", "0", "5", 100, 10, 0, 10},
      {"isOHTowerAI", "1", "5", 120, 20, 0, 20},        {"isOHTowerAI", "2", "5", 140, 30, 0, 30},
      {"isOHBoss", "0", "5", 300, 35, 30, 35},          {"isOHBoss", "1", "5", 400, 35, 30, 35},
      {"isOHBoss", "2", "5", 500, 35, 30, 35},          {"", "0", "5", 100, 5, 0, 5},
      {"", "1", "5", 120, 10, 0, 10},                   {"", "2", "5", 140, 15, 0, 15},
      {"", "0", "6", 100, 0, 10, 5},                    {"", "1", "6", 120, 0, 20, 10},
      {"", "2", "6", 140, 0, 30, 15},                   {"", "0", "7", 100, 5, 10, 5},
      {"", "1", "7", 120, 10, 20, 10},                  {"", "2", "7", 140, 15, 30, 15},
      {"", "1", "8", 120, -1, -1, -1},                  {"", "2", "4", 140, -1, -1, -1},
      {"", "1", "", 120, -1, -1, -1},                   {"", "", "5", 100, 5, 0, 5},
      {"", "3", "5", 1, -1, -1, -1},                    {"isOHBoss", "3", "5", 1, -1, -1, -1},
      {"", "-1", "5", 1, -1, -1, -1},
  };
  S32 n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " at difficulty \"" + c.difficulty + "\" in area " +
                 (c.area ? c.area : "(none)"));
    // The row before wrote its strength into this same datablock. Without the reset, a row that
    // expects no change would find that value instead of 1.
    enemyData->maxDamage = 1.0f;
    Con::setVariable("$Pref::Server::Difficulty", c.difficulty);
    // A console function stays defined once evaluated, and each later row replaces it. That is why
    // the undefined case has to come first.
    if (c.area)
      Con::evaluate((std::string("function GetTestMissionAreaID() { return \"") + c.area + "\"; }").c_str());
    // Enemies of earlier rows are not deleted here, and the script calls below find theirs by
    // name, so each row needs a new one.
    const std::string name = "Enemy" + std::to_string(n++);
    // Three different values, so that a percentage read from the wrong field shows up.
    std::string fields = "dodgePercent = 1; dodgeRollPercent = 2; defendPercent = 3;";
    if (c.kind[0])
      fields += std::string(c.kind) + " = true;";
    // Cleared just before the enemy is added, so the warning looked for below can only come from
    // this row.
    clearLines();
    AIPlayer* enemy = makeEnemy(name.c_str(), fields);
    ASSERT_NE(enemy, nullptr);
    // With no area function the console warns, but the enemy is still added and still gets its
    // strength of 120.
    if (!c.area) {
      EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning, "GetTestMissionAreaID: Unknown command."));
    }
    EXPECT_EQ(enemyData->maxDamage, c.maxDamage);
    const S32 keep[3] = {1, 2, 3};
    const S32 want[3] = {c.dodge, c.roll, c.defend};
    const char* methods[3] = {"GetDodgePercent", "GetDodgeRollPercent", "GetDefendPercent"};
    // A negative entry falls back to the value the script gave: -1 for the roll expects 2, while 0
    // is a real result that must overwrite the 2.
    for (S32 i = 0; i < 3; i++)
      EXPECT_EQ(std::string(Con::evaluate((std::string("return ") + name + "." + methods[i] + "();").c_str())),
                std::to_string(want[i] < 0 ? keep[i] : want[i]))
          << methods[i];
  }
}

// Sets several kinds on one enemy to see which one decides, then adds enemies one after another to
// see whose strength remains on the datablock.
TEST_F(AIPlayerSetupTest, BossKindsTakePrecedenceInOrderAndTheLastEnemyAddedSetsTheSharedStrength) {
  Con::setVariable("$Pref::Server::Difficulty", "0");
  scripts.define(nullptr, "GetTestMissionAreaID", "0");
  // At difficulty 0 the defend percentages are 20 for isCSBoss, 25 for the helper and 50 for
  // isStreetBoss, so 20 shows that isCSBoss is taken first.
  AIPlayer* both = makeEnemy("Both", "isCSBoss = true; isStreetBoss = true; isStreetBossHelper = true;");
  EXPECT_EQ(both->getDefendPercent(), 20);
  // The roll of 0 tells the kinds apart: isStreetBoss would give 25 and isOHBoss 30. The dodge of
  // 25 alone would not, since isStreetBoss has the same.
  AIPlayer* helper = makeEnemy("Helper", "isStreetBossHelper = true; isStreetBoss = true; isOHBoss = true;");
  EXPECT_EQ(helper->getDodgeRollPercent(), 0);
  EXPECT_EQ(helper->getDodgePercent(), 25);
  EXPECT_EQ(enemyData->maxDamage, 150.0f);

  // An ordinary enemy, then a street boss on the same datablock: 200 for both.
  makeEnemy("Ordinary");
  EXPECT_EQ(enemyData->maxDamage, 100.0f);
  makeEnemy("Boss", "isStreetBoss = true;");
  EXPECT_EQ(enemyData->maxDamage, 200.0f);
  // The ordinary enemy was added at 100 and now reads 200, because it refers to the shared
  // datablock and holds no strength of its own.
  EXPECT_EQ(static_cast<AIPlayer*>(Sim::findObject("Ordinary"))->getShapeData()->maxDamage, 200.0f);
}

TEST_F(AIPlayerSetupTest, ConstructionCarriesTheAIBitWalksAndReadsItsDefaultsThroughTheConsole) {
  AIPlayer* enemy = makeEnemy("E1");
  ASSERT_NE(enemy, nullptr);
  // The bit comes on top of the player's type, so a search for PlayerObjectType still finds an
  // enemy.
  EXPECT_TRUE(enemy->getTypeMask() & 0x2000000);
  EXPECT_TRUE(enemy->getTypeMask() & PlayerObjectType);
  EXPECT_TRUE(enemy->movementFlags().walking);
  EXPECT_EQ(enemy->getMoveState(), 0);
  // A new enemy walks, so its speed is the walkSpeed default of 0.8 and not the runSpeed of 1.
  EXPECT_EQ(enemy->getMoveSpeed(), 0.8f);
  // The values are the text the console gives back: an unset reference reads as "", a flag as 0 or
  // 1, and a float with six significant digits, so pi / 2 becomes 1.5708.
  const std::pair<const char*, const char*> defaults[] = {
      {"SoundEmitter", ""},       {"Chasing", ""},          {"Patrolling", ""},
      {"Taunting", ""},           {"graphAssign", ""},      {"spawnPoint", ""},
      {"patrolPath", ""},         {"walkSpeed", "0.8"},     {"runSpeed", "1"},
      {"isGuarding", "0"},        {"GuardPosition", "0 0 0"}, {"TargetOffset", "0.75"},
      {"ShootRadius", "15"},      {"isPatrolling", "0"},    {"switchOffLOS", "0"},
      {"DamageToPlayer", "0.1"},  {"DoNotAttack", "0"},     {"ZVisionDist", "3"},
      {"awarenessRadius", "20"},  {"catchRadius", "2"},     {"ThrowBrick", "0"},
      {"Chase_Guard", "1"},       {"ResumePatrol", "1"},    {"willTaunt", "0"},
      {"dodgePercent", "0"},      {"dodgeRollPercent", "0"}, {"defendPercent", "0"},
      {"isCSBoss", "0"},          {"isStreetBoss", "0"},    {"isStreetBossHelper", "0"},
      {"isOHBoss", "0"},          {"isOHTowerAI", "0"},     {"CrouchedVisionAngle", "1.5708"},
      {"NormalVisionAngle", "3.14159"},
  };
  for (const auto& [field, value] : defaults)
    EXPECT_STREQ(Con::evaluate((std::string("return E1.") + field + ";").c_str()), value) << field;
  // Counts the rows of the table above; adding or removing a default means changing this number
  // too.
  EXPECT_EQ(std::size(defaults), size_t(34));
  // "ThrowBrick" is the player's own flag.
  Con::evaluate("E1.ThrowBrick = true;");
  EXPECT_TRUE(enemy->throwBrick);
}

// An enemy may outlive the objects its fields refer to, so a deleted one must leave an empty field
// and not a dangling pointer.
TEST_F(AIPlayerSetupTest, ReferenceFieldsClearThemselvesWhenTheirObjectIsDeleted) {
  makeGraph("G", {{"A", {0, 0, 0}, ""}});
  Con::evaluate("new SimObject(Emitter); new SimObject(Route);");
  // The script gives the three objects by name; reading patrolPath below gives the name back.
  AIPlayer* enemy = makeEnemy("E1", "graphAssign = G; patrolPath = Route; SoundEmitter = Emitter;");
  ASSERT_NE(enemy->getNavGraph(), nullptr);
  EXPECT_STREQ(Con::evaluate("return E1.patrolPath;"), "Route");
  Con::evaluate("G.delete(); Route.delete(); Emitter.delete();");
  EXPECT_EQ(enemy->getNavGraph(), nullptr);
  // Three empty fields joined by two bars give "||"; a field that still held its object would show
  // up between them.
  EXPECT_STREQ(Con::evaluate("return E1.graphAssign @ \"|\" @ E1.patrolPath @ \"|\" @ E1.SoundEmitter;"), "||");
}

// Two enemies and their client copies live in one process here, so the number of area calls shows
// which side asks, and the bus shows that the enemies share one receiver.
TEST_F(AIPlayerSetupTest, TheClientCopyAsksNoAreaAndAnyEnemyGoingTakesTheSharedReceiverOff) {
  Con::setVariable("$Pref::Server::Difficulty", "1");
  scripts.define(nullptr, "GetTestMissionAreaID", "5");
  makeGraph("G", {{"A", {0, 0, 0}, ""}, {"B", {4, 0, 0}, ""}});
  AIPlayer* first = makeEnemy("E1");
  AIPlayer* second = makeEnemy("E2");
  startConnections();
  ASSERT_NE(ghostAfterPackets(first), nullptr);
  ASSERT_NE(ghostAfterPackets(second), nullptr);
  // The copy is a full AIPlayer and so goes through the same set-up code. If it asked for the area
  // as well, the count below would be 4 and not 2.
  EXPECT_NE(dynamic_cast<AIPlayer*>(ghostOfPlayer(first)), nullptr);
  EXPECT_EQ(scripts.countOf("GetTestMissionAreaID"), size_t(2));

  // Both enemies are assigned a graph, which puts the receiver on the bus, yet the one event below
  // is reported once and not once for each enemy.
  Con::evaluate("E1.assignNavGraph(G, 0); E2.assignNavGraph(G, 1);");
  Con::evaluate("postEvent(\"ai_touched_player\", \"AI_Module\");");
  // Cleared between posting and dispatching, so the exact comparison sees only what the dispatch
  // prints.
  clearLines();
  CMS::dispatchEvents();
  EXPECT_EQ(linesAt(ConsoleLogEntry::Error), (std::vector<std::string>{"AI: Recv from CMS"}));

  // E2 is still there with its graph, but the deletion of E1 has already taken the receiver off,
  // so the next event is discarded.
  Con::evaluate("E1.delete();");
  Con::evaluate("postEvent(\"ai_touched_player\", \"AI_Module\");");
  clearLines();
  CMS::dispatchEvents();
  EXPECT_EQ(linesAt(ConsoleLogEntry::Error), (std::vector<std::string>{"No receiver for this event! Discarding!!"}));
}

// An enemy without a datablock gives the script 0 and leaves no object under its name.
TEST_F(AIPlayerSetupTest, RegistrationWithoutADatablockIsRefusedAndRegisterAIOnlyLooksUp) {
  EXPECT_STREQ(Con::evaluate("return new AIPlayer(Nobody) {};"), "0");
  EXPECT_EQ(Sim::findObject("Nobody"), nullptr);

  makeEnemy("E1");
  clearLines();
  // An enemy, an object that is none and an unknown id all pass without a line; only the number of
  // arguments can bring a warning.
  Con::evaluate("registerAI(E1); registerAI(RootGroup); registerAI(12345);");
  EXPECT_TRUE(lines().empty());
  Con::evaluate("registerAI();");
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning, "registerAI: wrong number of arguments."));
  clearLines();
  Con::evaluate("registerAI(E1, E1);");
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning, "registerAI: wrong number of arguments."));
}

// Calls each method with one argument too few and one too many, and expects the warning and the
// usage text each time.
TEST_F(AIPlayerSetupTest, ScriptMethodsTakeTheirArgumentCountsAndShowTheirUsage) {
  makeEnemy("E1");
  struct Method {
    const char* name;
    S32 min, max;  // arguments after the object
    const char* usage;
  };
  const Method methods[] = {
      {"GetDodgePercent", 0, 0, ""},
      {"GetDodgeRollPercent", 0, 0, ""},
      {"GetDefendPercent", 0, 0, ""},
      {"assignNavGraph", 2, 2, ""},
      {"setMoveDestination", 1, 2, "(Point3F goal, bool slowDown=true)Tells the AI to move to the location provided."},
      {"setTargetObject", 1, 1, ""},
      {"getTargetObject", 0, 0, ""},
      {"startChase", 0, 0, ""},
      {"getLOSState", 0, 0, ""},
      {"goToSafePoint", 1, 2, ""},
      {"SetDodgeState", 1, 1, ""},
      {"setDodgepos", 1, 1, "receive pos"},
      {"getPlayerIdentity", 0, 0, ""},
      {"GetPatrollingStatus", 0, 0, "gets mPatrolling val"},
  };
  for (const Method& m : methods) {
    SCOPED_TRACE(m.name);
    // For setMoveDestination, which takes 1 or 2, this tries 0 and 3. A method without arguments
    // has no lower count to try, so its -1 is skipped.
    for (S32 count : {m.min - 1, m.max + 1}) {
      if (count < 0)
        continue;
      std::string args;
      for (S32 i = 0; i < count; i++)
        args += std::string(i ? ", " : "") + "0";
      clearLines();
      Con::evaluate((std::string("E1.") + m.name + "(" + args + ");").c_str());
      // The whole list is compared, so a further warning fails as well. A method with an empty
      // usage text still prints the line "usage: ".
      EXPECT_EQ(linesAt(ConsoleLogEntry::Warning),
                (std::vector<std::string>{std::string("AIPlayer::") + m.name + ": wrong number of arguments.",
                                          std::string("usage: ") + m.usage}));
    }
  }
}

// One enemy goes through all the steps, so each expectation also depends on the state left by the
// calls before it.
TEST_F(AIPlayerSetupTest, SmallMethodsReadAndSetTheirState) {
  AIPlayer* enemy = makeEnemy("E1", "isPatrolling = true;");
  Player* hero = makeTarget("Hero", Point3F(1, 2, 3));
  EXPECT_STREQ(Con::evaluate("return E1.getTargetObject();"), "0");
  Con::evaluate("E1.setTargetObject(Hero);");
  EXPECT_EQ(enemy->getTargetObject(), hero);
  EXPECT_STREQ(Con::evaluate("return E1.getTargetObject();"), hero->getIdString());
  EXPECT_STREQ(Con::evaluate("return E1.GetPatrollingStatus() SPC E1.getPlayerIdentity() SPC E1.getLOSState();"),
               "1 0 0");

  // "5" alone is (5, 0, 0); slowDown changes nothing.
  Con::evaluate("E1.setMoveDestination(\"5\", false);");
  EXPECT_EQ(enemy->getMoveDestination(), Point3F(5, 0, 0));
  // Giving a destination sets the move state from 0 to 1; the target checks that follow rely on
  // the enemy being under way.
  EXPECT_EQ(enemy->getMoveState(), 1);
  // An unknown target clears it; a patrolling enemy keeps moving, another one stops.
  Con::evaluate("E1.setTargetObject(Nobody);");
  EXPECT_EQ(enemy->getTargetObject(), nullptr);
  EXPECT_EQ(enemy->getMoveState(), 1);
  // The same call as before, now without the patrol flag: the move state drops from 1 to 0.
  Con::evaluate("E1.isPatrolling = false; E1.setTargetObject(Nobody);");
  EXPECT_EQ(enemy->getMoveState(), 0);

  // A safe point is a fixed destination, walked to only when asked.
  struct Walk {
    const char* call;
    bool walking;
  };
  // The second argument is read as a boolean: TRUE and 2 walk, 0 or nothing does not. The expected
  // flag alternates, so each row from the second on has to change what the row before left.
  for (const Walk& w : {Walk{"E1.goToSafePoint(\"1 2 3\");", false}, Walk{"E1.goToSafePoint(\"1 2 3\", TRUE);", true},
                        Walk{"E1.goToSafePoint(\"1 2 3\", 0);", false}, Walk{"E1.goToSafePoint(\"1 2 3\", 2);", true}}) {
    SCOPED_TRACE(w.call);
    Con::evaluate(w.call);
    EXPECT_EQ(enemy->movementFlags().walking, w.walking);
    EXPECT_EQ(enemy->getMoveDestination(), Point3F(1, 2, 3));
    EXPECT_TRUE(enemy->hasFixedDestination());
  }

  // The dodge position is shared; a dodge under way is not restarted.
  AIPlayer* other = makeEnemy("E2");
  // E2 stores the position and E1 dodges to it, with the missing z read as 0. The argument "0"
  // does not hold the dodge back.
  Con::evaluate("E2.setDodgepos(\"7 8\"); E1.SetDodgeState(\"0\");");
  EXPECT_TRUE(enemy->isDodging());
  EXPECT_EQ(enemy->getMoveDestination(), Point3F(7, 8, 0));
  // The shared position is now (1, 1, 1), but E1 is already dodging and keeps (7, 8, 0) as its
  // destination.
  Con::evaluate("E1.setDodgepos(\"1 1 1\"); E1.SetDodgeState(1);");
  EXPECT_EQ(enemy->getMoveDestination(), Point3F(7, 8, 0));
  // Only the position is shared; whether an enemy is dodging is its own state, so E2 stands still
  // although it set the position.
  EXPECT_FALSE(other->isDodging());
}

}  // namespace
