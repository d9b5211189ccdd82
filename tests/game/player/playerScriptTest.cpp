// The player's script surface as the scripts see it: argument counts and usage texts, weapon
// slots, the flag rule, the combo key capture, the small setters and the bound variables.

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "console/console.h"
#include "core/stringFunctions.h"
#include "game/player/playerFixture.h"
#include "math/mMathFn.h"
#include "ts/tsShapeInstance.h"

namespace {

// Drives a player through console script text and checks the outcome both as script results and in
// the C++ object. SetUp builds one datablock and one player registered as "Hero", which the script
// calls address by name, and eval carries a result back through the global $r. Some of the state
// touched belongs to more than one player: Player::shared(), Player::variables() and the
// datablock. The tests therefore put such a value into a known state, or read its default, before
// the call that should change it. Tests that look at console output clear the recorded lines
// first.
class PlayerScriptTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    addFullShape("hero");
    data = makePlayerData("HeroData", "shapeFile = \"shapes/hero.sbt\";");
    ASSERT_NE(data, nullptr);
    hero = makePlayer(data, "Hero");
    ASSERT_NE(hero, nullptr);
  }
  // The result comes back as console text, so the expected values must follow the console's number
  // formatting, such as "0.25". Returning a std::string keeps a copy that the next evaluate cannot
  // overwrite.
  std::string eval(const std::string& expr) {
    Con::evaluate(("$r = " + expr + ";").c_str());
    return Con::getVariable("$r");
  }

  PlayerData* data = nullptr;
  Player* hero = nullptr;
};

TEST_F(PlayerScriptTest, MethodsRefuseCallsOutsideTheirCounts) {
  struct Method {
    const char* name;
    // A script call therefore passes min - 2 to max - 2 arguments: setActionThread with 3 and 5
    // takes one to three.
    S32 min, max;   // counting the name and the object
    const char* usage;
  };
  const Method methods[] = {
      {"getState", 2, 2, "Return the current state name."},
      {"getDamageLocation", 3, 3, "(Point3F pos)"},
      {"setArmThread", 3, 3, "(string sequenceName)"},
      {"setActionThread", 3, 5, "(string sequenceName, bool hold, bool fsp)"},
      {"setControlObject", 3, 3, "(ShapeBase obj)"},
      {"getControlObject", 2, 2, "Get the current control object."},
      {"clearControlObject", 2, 2, ""},
      {"jump", 2, 2, ""},
      {"SetCameraObject", 3, 3, ""},
      {"CamUpdate", 9, 10, "New Position/Rotation/FOV values + interpolation speed"},
      {"ChangeCamera", 2, 3, "pass the camera state"},
      {"Togglepush", 2, 2, "toggle push "},
      {"GetWeaponSlotType", 3, 3, "Get weapon type for THIS slot"},
      {"GetWeaponSlotWeapon", 4, 4, "Get weapon in THIS slot"},
      {"UpdateWeaponSlot", 5, 5, "put THIS weapon to THIS slot"},
      {"EmptyWeaponSlot", 3, 3, "empty any weapon in THIS slot"},
      {"GetFrontObject", 2, 2, "get the object the player is facing"},
      {"getDirection", 2, 3, "obj.getDirection()"},
      {"setSplMove", 2, 3, ""},
      {"startTimer", 2, 3, ""},
      {"combokeyscheck", 2, 2, "pushing keys into list"},
      {"ResetPlatforms", 2, 2, "pushing player from platform"},
      {"SetAIAttackEventFlag", 3, 3, "Set value of mAIAttackEventFlag to false"},
  };
  for (const Method& m : methods) {
    // One argument too many: max - 2 are allowed, so max - 1 is refused. CamUpdate has a max of
    // 10, takes up to 8 and is called with 9.
    std::vector<S32> refused = {m.max - 1};
    // One argument too few, min - 3, exists only when at least one is required. CamUpdate needs 7
    // and is called with 6; a min of 2 would give -1.
    if (m.min > 2)
      refused.push_back(m.min - 3);
    for (S32 args : refused) {
      std::string call = std::string("Hero.") + m.name + "(";
      for (S32 i = 0; i < args; i++)
        call += std::string(i ? ", " : "") + "1";
      call += ")";
      clearLines();
      // A refused call yields the empty string, whatever the method would otherwise return.
      EXPECT_EQ(eval(call), "") << call;
      // Method names print as first spelt anywhere ("setCameraObject" of the connection).
      const std::string refusal = std::string("Player::") + m.name + ": wrong number of arguments.";
      EXPECT_TRUE(std::any_of(lines().begin(), lines().end(), [&](const Line& line) {
        return line.level == ConsoleLogEntry::Warning && dStricmp(line.text.c_str(), refusal.c_str()) == 0;
      })) << call;
      EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning, std::string("usage: ") + m.usage)) << call;
    }
  }
}

TEST_F(PlayerScriptTest, WeaponSlots) {
  // The position in this list is the slot number, so the order is part of what scripts depend on.
  // Each of the six slots holds three weapons, index 0 to 2.
  const char* types[] = {"SmallMelee", "MediumMelee", "HeavyMelee", "Pistol", "ShotGun", "Automatic"};
  for (S32 i = 0; i < 6; i++)
    EXPECT_EQ(eval("Hero.GetWeaponSlotType(" + std::to_string(i) + ")"), types[i]);
  EXPECT_EQ(eval("Hero.GetWeaponSlotType(4)"), "ShotGun");
  EXPECT_EQ(eval("Hero.GetWeaponSlotWeapon(4, 2)"), "NoWeapon");
  // Out of range gives an empty string, which a script can tell from the "NoWeapon" of a valid
  // place that was never filled.
  EXPECT_EQ(eval("Hero.GetWeaponSlotType(-1)"), "");
  EXPECT_EQ(eval("Hero.GetWeaponSlotType(6)"), "");
  EXPECT_EQ(eval("Hero.GetWeaponSlotWeapon(4, 3)"), "");
  EXPECT_EQ(eval("Hero.GetWeaponSlotWeapon(6, 0)"), "");

  // The weapon comes first here, then slot and index, while GetWeaponSlotWeapon takes slot and
  // index alone.
  Con::evaluate("Hero.UpdateWeaponSlot(\"Shotty\", 4, 1);");
  EXPECT_EQ(eval("Hero.GetWeaponSlotWeapon(4, 1)"), "Shotty");
  // An index or slot out of range changes nothing.
  Con::evaluate("Hero.UpdateWeaponSlot(\"Lost\", 4, 3); Hero.UpdateWeaponSlot(\"Lost\", 6, 0);"
                "Hero.UpdateWeaponSlot(\"Lost\", -1, 0);");
  // All 18 places are searched, because a bad index could land in a neighbour: in a flat table of
  // three per slot, slot 4 index 3 is place 15, which is slot 5 index 0.
  for (S32 slot = 0; slot < 6; slot++)
    for (S32 index = 0; index < 3; index++)
      EXPECT_NE(eval("Hero.GetWeaponSlotWeapon(" + std::to_string(slot) + ", " + std::to_string(index) + ")"), "Lost");
  Con::evaluate("Hero.EmptyWeaponSlot(4);");
  // Emptying writes an empty string to the whole slot, also where "NoWeapon" stood, but keeps the
  // slot's type and leaves slot 3 alone.
  EXPECT_EQ(eval("Hero.GetWeaponSlotWeapon(4, 2)"), "");
  EXPECT_EQ(eval("Hero.GetWeaponSlotWeapon(4, 1)"), "");
  EXPECT_EQ(eval("Hero.GetWeaponSlotType(4)"), "ShotGun");
  EXPECT_EQ(eval("Hero.GetWeaponSlotWeapon(3, 0)"), "NoWeapon");
}

TEST_F(PlayerScriptTest, FlagArgumentsReadTrueOrANonZeroNumber) {
  // The word true counts in either case, and so does a number other than zero. 0.5 would be lost
  // if the text were read as an integer, and "yes" is neither form. The last row passes no
  // argument at all, which is not the same call as passing "".
  const std::pair<const char*, bool> cases[] = {{"\"TRUE\"", true}, {"\"true\"", true}, {"1", true},
                                                {"0.5", true},      {"\"-2\"", true},   {"\"yes\"", false},
                                                {"0", false},       {"\"\"", false},    {"", false}};
  for (const auto& [arg, expected] : cases) {
    // Starting from the opposite value makes a call that does nothing fail, for the false rows as
    // well.
    hero->specialMove = !expected;
    Con::evaluate((std::string("Hero.setSplMove(") + arg + ");").c_str());
    EXPECT_EQ(hero->specialMove, expected) << arg;
    hero->timerActive = !expected;
    Con::evaluate((std::string("Hero.startTimer(") + arg + ");").c_str());
    EXPECT_EQ(hero->timerActive, expected) << arg;
    // SetAIAttackEventFlag requires its argument, so the row without one would only be refused for
    // its count. The quoted empty string begins with a quote character and still runs.
    if (arg[0]) {
      Player::shared().aiAttackEventFlag = !expected;
      Con::evaluate((std::string("Hero.SetAIAttackEventFlag(") + arg + ");").c_str());
      EXPECT_EQ(Player::shared().aiAttackEventFlag, expected) << arg;
    }
  }
  // Stopping the timer resets the shared datablock's forward limit.
  data->maxForwardSpeed = 9.0f;
  // 9 differs from the reset value 2.62, so this shows that starting the timer leaves the limit
  // alone and only stopping it writes.
  Con::evaluate("Hero.startTimer(true);");
  EXPECT_FLOAT_EQ(data->maxForwardSpeed, 9.0f);
  Con::evaluate("Hero.startTimer(false);");
  EXPECT_FLOAT_EQ(data->maxForwardSpeed, 2.62f);

  Con::evaluate("Hero.Togglepush(); $a = Hero.pushing;");
  EXPECT_TRUE(hero->pushing);
  Con::evaluate("Hero.Togglepush();");
  EXPECT_FALSE(hero->pushing);
}

TEST_F(PlayerScriptTest, ComboKeysExpireAfterOneAndAHalfSeconds) {
  std::string keys = "Q E";
  // The capture asks this script function for the pressed keys. The lambda holds keys by
  // reference, so the string has to outlive the calls.
  scripts.define(nullptr, "getkeystring", [&](SimObject*, const ScriptRecorder::Call&) { return keys; });
  Sim::advanceToTime(1000);
  Con::evaluate("Hero.combokeyscheck();");
  Player::SharedState& s = Player::shared();
  EXPECT_STREQ(s.comboKeyString, "Q E");
  EXPECT_EQ(s.comboKeyStamp, 1000u);
  // 2500 - 1000 is exactly 1500 ms and the combo is still kept; at 2501 the age is 1501 and it
  // goes. The limit itself is inclusive.
  Sim::advanceToTime(2500);
  Player::expireComboKeys();
  EXPECT_STREQ(s.comboKeyString, "Q E");
  Sim::advanceToTime(2501);
  Player::expireComboKeys();
  EXPECT_STREQ(s.comboKeyString, "");
}

TEST_F(PlayerScriptTest, AMissingKeyStringFunctionGivesAnEmptyCombo) {
  // A leftover combo makes the clearing visible. The pointer comes from the string table, so it
  // stays valid without an owner here.
  Player::shared().comboKeyString = StringTable->insert("Q");
  Con::evaluate("Hero.combokeyscheck();");
  EXPECT_STREQ(Player::shared().comboKeyString, "");
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning, "getkeystring: Unknown command."));
}

TEST_F(PlayerScriptTest, JumpReportsTheJumpActions) {
  struct Case {
    U32 action;
    bool recovering;
    const char* line;
  };
  // Actions 18 to 20 are the jumps; 17 and 21 check the neighbours on both sides of that range.
  const Case cases[] = {{18, false, "JUMPING"}, {19, false, "JUMPING"}, {20, false, "JUMPING"},
                        {17, false, "NOT JUMPING"}, {21, false, "NOT JUMPING"}};
  for (const Case& c : cases) {
    hero->setActionThread(c.action, true, false, false, false, true);
    // The position goes on the thread that setActionThread has just chosen, and jump prints it as
    // the second line.
    hero->getShapeInstance()->setPos(hero->getActionAnimation().thread, 0.25f);
    clearLines();
    Con::evaluate("Hero.jump();");
    // Comparing the whole list also checks the order and that nothing else was printed at this
    // level.
    EXPECT_EQ(linesAt(ConsoleLogEntry::Normal), (std::vector<std::string>{c.line, "Anim : 0.250000"})) << c.action;
  }
  // Recovering, even a jump action is no jump.
  scripts.define(nullptr, "PlayerImpact");
  // Entering Recover may call both landing scripts, so they are defined before setState.
  scripts.define(nullptr, "PlayerLanding");
  hero->setActionThread(18, true, false, false, false, true);
  hero->setState(Player::RecoverState, 4);
  clearLines();
  Con::evaluate("Hero.jump();");
  EXPECT_EQ(linesAt(ConsoleLogEntry::Normal)[0], "NOT JUMPING");
}

TEST_F(PlayerScriptTest, DirectionIsTheForwardAxis) {
  // A yaw of 30 degrees turns the forward axis from +y towards +x: (sin 30, cos 30) is (0.5,
  // 0.866025).
  hero->setTransform(MatrixF(EulerF(0, 0, M_PI_F / 6)));
  // The third word is taken from the result itself, since rounding may leave a tiny number instead
  // of "0"; its size is checked separately below.
  const std::string expected = "0.500000 0.866025 " + std::string(eval("getWord(Hero.getDirection(), 2)"));
  EXPECT_EQ(eval("Hero.getDirection()"), expected);
  EXPECT_NEAR(std::stof(eval("getWord(Hero.getDirection(), 2)")), 0.0f, 1e-6f);
  EXPECT_EQ(eval("Hero.getDirection(5)"), expected);
}

TEST_F(PlayerScriptTest, BoundVariablesReachBothSides) {
  struct Var {
    const char* name;
    const char* initial;
  };
  // These are the defaults, so they must be read before the assignments further down. Whole and
  // fractional values appear as the console prints them.
  const Var vars[] = {{"pref::Player::renderMyPlayer", "1"}, {"pref::Player::renderMyItems", "1"},
                      {"Player::minWarpTicks", "0.5"},       {"Player::maxWarpTicks", "3"},
                      {"Player::maxPredictionTicks", "30"},  {"Rotate", "8"},
                      {"FlipCamRot", "0"},                   {"addjerk", "0"},
                      {"fliplr", "0"},                       {"specialmoves", "0"},
                      {"ledgemoves", "0"},                   {"specialropewalk", "0"},
                      {"playermove", "0"},                   {"specialcamon", "0"},
                      {"interact", "0"},                     {"platformobj", "0"},
                      {"Forwardspeed", "0"},                 {"Backwardspeed", "0"}};
  for (const Var& v : vars)
    EXPECT_EQ(eval(std::string("$") + v.name), v.initial) << v.name;

  Con::evaluate("$Player::maxWarpTicks = 5; $specialmoves = true; $Forwardspeed = 2.5; $playermove = 3;");
  // This refers to the live storage behind the script variables, so it shows what the script has
  // just written, converted to each member's type.
  const Player::Variables& vars2 = Player::variables();
  EXPECT_EQ(vars2.maxWarpTicks, 5);
  EXPECT_TRUE(vars2.specialMoves);
  EXPECT_FLOAT_EQ(vars2.forwardSpeed, 2.5f);
  EXPECT_EQ(vars2.playerMove, 3);
  // The other direction: a plain C++ write needs no console call to be seen by scripts.
  Player::variables().interact = true;
  Player::variables().minWarpTicks = 0.25f;
  EXPECT_EQ(eval("$interact"), "1");
  EXPECT_EQ(eval("$Player::minWarpTicks"), "0.25");
  // A new player starts its prediction from the variable.
  Con::evaluate("$Player::maxPredictionTicks = 12;");
  // The count is taken when the player is made, so the variable must be set first; the default
  // would give 30.
  Player* late = makePlayer(data);
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->getPredictionCount(), 12);
}

}  // namespace
