// The player's action animation: starting actions, choosing the next one from the movement
// flags, the idle variations, the attack event, the end-of-action callbacks, the play speed, and
// the arm and head threads that follow the aim.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "game/player/playerFixture.h"
#include "math/mMathFn.h"
#include "platform/platformRandom.h"
#include "sceneGraph/objectTypes.h"
#include "ts/tsShapeInstance.h"

namespace {

// Gives each test one player, known to scripts as Hero, whose script callbacks are recorded. Tests
// drive the animation by hand: they start an action, advance its thread with updateAnimation, run
// updateActionThread, then look at the state and the recorded calls.
class PlayerAnimTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    addFullShape("hero");
    data = makePlayerData("DorunData", "shapeFile = \"shapes/hero.sbt\";");
    // A fatal failure in SetUp keeps the test body from running, so the tests can use data and
    // hero without checking them again.
    ASSERT_NE(data, nullptr);
    // Defined without a namespace, these are plain script functions; the group below belongs to
    // the datablock's namespace. The recorder sees both kinds.
    for (const char* fn : {"PlayerFalling", "PlayeronPipe", "PlayeronLedge", "PlayeronPlank", "Unblockjump",
                           "PickAnimationDone", "PlayerImpact", "PlayerLanding"})
      scripts.define(nullptr, fn);
    for (const char* cb : {"animationDone", "AttackAnimationDone", "BlockAnimationDone", "onAdd", "onRemove",
                           "onNewDataBlock"})
      scripts.define("DorunData", cb);
    hero = makePlayer(data, "Hero");
    ASSERT_NE(hero, nullptr);
  }
  // Looks the name up without regard to case and returns the index of the first match, or
  // NullAction if the datablock has no such action.
  U32 actionOf(const char* name) const {
    for (S32 i = 0; i < data->actionCount; i++)
      if (!dStricmp(data->actionList[i].name, name))
        return U32(i);
    return Player::NullAction;
  }
  // Lists the recorded calls in order, namespaced or not, so an unexpected call of either kind
  // shows up in a comparison.
  std::vector<std::string> callbackNames() const {
    std::vector<std::string> out;
    for (const ScriptRecorder::Call& c : scripts.calls())
      out.push_back(c.name);
    return out;
  }
  // Puts a one-shot action at its end on the server and counts the updates until it is over.
  S32 updatesUntilNotPlaying(Player* obj, U32 action, S32 limit = 20) {
    for (S32 n = 1; n <= limit; n++) {
      // Updates before it looks, so the result includes the update that ended the action: a return
      // of 4 means three updates left it playing.
      obj->updateActionThread();
      if (obj->getActionAnimation().action != action)
        return n;
    }
    // Still playing after the limit. With the default of 20 updates this stands for an action that
    // does not end.
    return -1;
  }

  PlayerData* data = nullptr;
  Player* hero = nullptr;
};

TEST_F(PlayerAnimTest, PickingFollowsTheMovementMode) {
  // One row is a situation and its outcome. The flags, velocity, current action, ladder kind and
  // contact timer go in; the picked action, its play direction, the speed limits and the script
  // calls come out.
  struct Case {
    const char* what;
    std::function<void(Player::PlayerMovementFlags&)> flags;
    Point3F velocity;
    // The action running before the pick. It matters where leaving or repeating an action is a
    // case of its own, as in "rope ended" and "falling again".
    U32 current;
    U32 action;
    // One action can serve two directions: on the straight ladder, going up plays 13 forward and
    // going down plays 13 backward.
    bool forward;
    F32 forwardSpeed, backwardSpeed;
    std::vector<std::string> calls;
    bool angled = false;
    S32 contact = 0;
  };
  using F = Player::PlayerMovementFlags;
  // On a pipe, ledge or plank the script function is called for a moving player but not for one
  // standing still. PlayerFalling is raised when action 15 is already running, so the pick that
  // starts the fall stays silent and a later one makes the call.
  const Case cases[] = {
      {"straight ladder, still", [](F& f) { f.onLadder = true; }, {0, 0, 0}, 0, 14, true, 1, 1, {}},
      {"straight ladder, up", [](F& f) { f.onLadder = true; }, {0, 0, 1}, 0, 13, true, 1, 1, {}},
      {"straight ladder, down", [](F& f) { f.onLadder = true; }, {0, 0, -1}, 0, 13, false, 1, 1, {}},
      {"angled ladder, forward", [](F& f) { f.onLadder = true; }, {0, 2, 0}, 0, 10, true, 1, 1, {}, true},
      {"angled ladder, back", [](F& f) { f.onLadder = true; }, {0, -2, 0}, 0, 10, false, 1, 1, {}, true},
      {"angled ladder, still", [](F& f) { f.onLadder = true; }, {0, 0, 0}, 0, 11, true, 1, 1, {}, true},
      {"pipe, up", [](F& f) { f.onPipe = true; }, {0, 0, 1}, 0, 33, true, 1, 5, {"PlayeronPipe"}},
      {"pipe, still", [](F& f) { f.onPipe = true; }, {0, 0, 0}, 0, 34, true, 1, 5, {}},
      {"ledge, left", [](F& f) { f.onLedge = true; }, {-2, 0, 0}, 0, 28, true, 0.8f, 0.8f, {"PlayeronLedge"}},
      {"ledge, right", [](F& f) { f.onLedge = true; }, {2, 0, 0}, 0, 28, false, 0.8f, 0.8f, {"PlayeronLedge"}},
      {"ledge, forward", [](F& f) { f.onLedge = true; }, {0, 2, 0}, 0, 31, true, 0.8f, 0.8f, {"PlayeronLedge"}},
      {"ledge, back", [](F& f) { f.onLedge = true; }, {0, -2, 0}, 0, 30, true, 0.8f, 0.8f, {"PlayeronLedge"}},
      {"ledge, still", [](F& f) { f.onLedge = true; }, {0, 0, 0}, 0, 29, true, 0.8f, 0.8f, {}},
      {"plank, forward", [](F& f) { f.onPlank = true; }, {0, 2, 0}, 0, 26, true, 0.6f, 0.6f, {"PlayeronPlank"}},
      {"plank, back", [](F& f) { f.onPlank = true; }, {0, -2, 0}, 0, 26, false, 0.6f, 0.6f, {"PlayeronPlank"}},
      {"plank, still", [](F& f) { f.onPlank = true; }, {0, 0, 0}, 0, 25, true, 0.6f, 0.6f, {}},
      {"crouch, forward", [](F& f) { f.crouching = true; }, {0, 2, 0}, 0, 23, true, 2.5f, 1, {}},
      {"crouch, back", [](F& f) { f.crouching = true; }, {0, -2, 0}, 0, 24, true, 2.5f, 1, {}},
      {"crouch, still", [](F& f) { f.crouching = true; }, {0, 0, 0}, 0, 22, true, 2.5f, 1, {}},
      {"walk, forward", [](F& f) { f.walking = true; }, {0, 2, 0}, 0, 4, true, 2.8f, 3, {}},
      {"walk, back", [](F& f) { f.walking = true; }, {0, -2, 0}, 0, 5, true, 2.8f, 3, {}},
      {"walk, sideways keeps the strafe", [](F& f) { f.walking = true; }, {2, 0, 0}, 0, 9, true, 2.8f, 3, {}},
      {"run", [](F&) {}, {0, 2, 0}, 0, 6, true, 2.62f, 4, {}},
      {"run, a slow drift stays idle", [](F&) {}, {0.05f, 0, 0}, 6, 0, true, 2.62f, 4, {}},
      {"jet on the ground", [](F& f) { f.jetting = true; }, {0, 2, 0}, 0, 67, true, 2.62f, 4, {}},
      {"off the ground", [](F&) {}, {0, 2, 0}, 6, 0, true, 10, 10, {}, false, 30},
      {"rope", [](F& f) { f.onRope = true; }, {0, 2, 0}, 0, 32, true, 1.2f, 1.2f, {}},
      {"rope ended", [](F&) {}, {0, 2, 0}, 32, 0, true, 10, 10, {}},
      {"ladder ended", [](F&) {}, {0, 2, 0}, 10, 0, true, 10, 10, {}},
      {"falling again", [](F& f) { f.falling = true; }, {0, 0, -3}, 15, 15, true, 10, 10, {"PlayerFalling"}},
      {"starting to fall", [](F& f) { f.falling = true; }, {0, 0, -3}, 0, 15, true, 10, 10, {}},
  };
  for (const Case& c : cases) {
    // The pick writes its speed limits into the datablock, so they are put back for each row. A 10
    // in the expected columns means that the pick left the limit alone, as in "off the ground" and
    // "ladder ended".
    data->maxForwardSpeed = data->maxBackwardSpeed = 10.0f;
    data->maxSideSpeed = 10.0f;
    hero->movementFlags() = Player::PlayerMovementFlags();
    c.flags(hero->movementFlags());
    // This flag is shared by all players rather than kept in the movement flags, so the reset
    // above does not cover it.
    Player::shared().onAngledLadder = c.angled;
    hero->setContactTimer(c.contact);
    // After the action come forward, hold at end, wait for end, first person and force. Force
    // makes the row's action start afresh whatever the previous row left running.
    hero->setActionThread(c.current, true, false, false, false, true);
    hero->setVelocity(c.velocity);
    // Cleared last, so the setup calls above cannot be counted as calls of the pick.
    scripts.clear();
    hero->pickActionAnimation();
    EXPECT_EQ(hero->getActionAnimation().action, c.action) << c.what;
    EXPECT_EQ(hero->getActionAnimation().forward, c.forward) << c.what;
    EXPECT_FLOAT_EQ(data->maxForwardSpeed, c.forwardSpeed) << c.what;
    EXPECT_FLOAT_EQ(data->maxBackwardSpeed, c.backwardSpeed) << c.what;
    // The side limit has no column: rows whose name begins with "ledge" expect 0.6 and the others
    // an untouched 10. Renaming a ledge row changes what is expected here.
    EXPECT_FLOAT_EQ(data->maxSideSpeed, std::string(c.what).rfind("ledge", 0) == 0 ? 0.6f : 10.0f) << c.what;
    EXPECT_EQ(globalCalls(), c.calls) << c.what;
    // The hero's limits are mirrored for the scripts.
    EXPECT_FLOAT_EQ(Con::getFloatVariable("Forwardspeed"), c.forwardSpeed) << c.what;
    EXPECT_FLOAT_EQ(Con::getFloatVariable("Backwardspeed"), c.backwardSpeed) << c.what;
  }

  // Falling with the free-flying camera on raises nothing.
  Con::setBoolVariable("$freeflycam", true);
  hero->movementFlags() = Player::PlayerMovementFlags();
  hero->movementFlags().falling = true;
  // The same situation as the row "falling again", which raised PlayerFalling; the camera variable
  // is what differs.
  hero->setActionThread(15, true, false, false, false, true);
  scripts.clear();
  hero->pickActionAnimation();
  EXPECT_TRUE(globalCalls().empty());

  // Mounted, a table action goes back to "root"; a recovering or disabled player picks nothing.
  ShapeBaseData* seatData = makeShapeData("SeatData", "");
  ShapeBaseProbe* seat = makeShape(seatData);
  ASSERT_NE(seat, nullptr);
  hero->movementFlags() = Player::PlayerMovementFlags();
  // Starts from the run so that ending on action 0 proves the pick changed something.
  hero->setActionThread(6, true, false, false, false, true);
  ASSERT_TRUE(seat->mountObject(hero, 0));
  hero->pickActionAnimation();
  EXPECT_EQ(hero->getActionAnimation().action, 0u);
  seat->unmountObject(hero);
  hero->setActionThread(6, true, false, false, false, true);
  hero->setState(Player::RecoverState, 3);
  hero->pickActionAnimation();
  // The action is 21 and not the 6 set above: entering the recover state has started it, and the
  // pick leaves it in place.
  EXPECT_EQ(hero->getActionAnimation().action, 21u);
}

TEST_F(PlayerAnimTest, AnEnemyIdlesWithItsGunDrawn) {
  AIPlayerProbe* enemy = registerInRoot(new AIPlayerProbe, data, "Enemy");
  ASSERT_NE(enemy, nullptr);
  std::string weapon;
  // The lambda captures weapon by reference, so each round of the loop changes what the script
  // answers without defining it again.
  scripts.define("AIPlayerProbe", "GetWeaponTypeInHand", [&](SimObject*, const ScriptRecorder::Call&) { return weapon; });
  const std::pair<const char*, U32> cases[] = {
      {"ShotGun", 3}, {"Pistol", 3}, {"Automatic", 3}, {"Knife", 0}, {"", 0}};
  for (const auto& [w, action] : cases) {
    weapon = w;
    // Action 6 is neither of the expected results, so both 0 and 3 have to come from the pick.
    enemy->setActionThread(6, true, false, false, false, true);
    // A marker that no speed limit in this test takes; if the enemy's pick mirrored its limits,
    // the value would change.
    Con::setFloatVariable("Forwardspeed", -1);
    enemy->pickActionAnimation();
    EXPECT_EQ(enemy->getActionAnimation().action, action) << w;
    // Enemies leave the hero's speed variables alone, and have no idle clock.
    EXPECT_FLOAT_EQ(Con::getFloatVariable("Forwardspeed"), -1) << w;
    EXPECT_FALSE(Player::shared().playerIdle) << w;
  }
}

TEST_F(PlayerAnimTest, IdleVariationsAfterTenSeconds) {
  // Moves the simulation clock to an absolute time, stands the hero still and picks once. Times
  // passed to it must not run backward.
  auto pickAt = [&](SimTime t) {
    Sim::advanceToTime(t);
    hero->setVelocity(Point3F(0, 0, 0));
    hero->pickActionAnimation();
    return hero->getActionAnimation().action;
  };
  Player::SharedState& shared = Player::shared();
  // The idle clock starts at 0, and exactly 10000 ms is not yet enough. The pick at 10001 below is
  // the first that may choose a variation.
  EXPECT_EQ(pickAt(10000), 0u);
  EXPECT_TRUE(shared.playerIdle);

  // Blocked jumps are released on an idle pick, once.
  shared.blockJumpPending = true;
  scripts.clear();
  // Two picks at the same moment: the first makes the call and clears the pending flag, so the
  // second has nothing to release.
  pickAt(10000);
  pickAt(10000);
  EXPECT_EQ(globalCalls(), std::vector<std::string>{"Unblockjump"});
  EXPECT_FALSE(shared.blockJumpPending);

  // A fixed seed makes the random choice repeatable; either variation is accepted.
  Platform::setRandomSeed(7);
  const U32 variation = pickAt(10001);
  EXPECT_TRUE(variation == 1 || variation == 2) << variation;
  // Choosing a variation restarts the clock, and the three seconds below count from this moment.
  EXPECT_EQ(shared.idleStartTime, 10001u);
  // The variation plays at least three seconds.
  EXPECT_EQ(pickAt(13000), variation);
  // At 13000 the variation has run 2999 ms and stays; at 13001 it has run 3000 ms and gives way to
  // the root action.
  EXPECT_EQ(pickAt(13001), 0u);

  // Moving resets the clock.
  Sim::advanceToTime(14000);
  hero->setVelocity(Point3F(0, 2, 0));
  hero->pickActionAnimation();
  EXPECT_EQ(hero->getActionAnimation().action, 6u);
  EXPECT_EQ(shared.idleStartTime, 14000u);
  EXPECT_FALSE(shared.playerIdle);

  // The same seed gives the same variation; across seeds both appear.
  std::set<U32> seen;
  for (U32 seed = 1; seed <= 64; seed++) {
    // With the clock back at 0, the pick at 30000 ms or later is well past the ten seconds.
    shared.idleStartTime = 0;
    // Forced back to the root action, because a variation still running from the previous pick
    // could be kept instead of chosen anew.
    hero->setActionThread(0, true, false, false, false, true);
    Platform::setRandomSeed(seed);
    const U32 first = pickAt(30000 + seed * 100);
    shared.idleStartTime = 0;
    hero->setActionThread(0, true, false, false, false, true);
    Platform::setRandomSeed(seed);
    // The clock start, the current action, the time and the seed all match the first pick, which
    // leaves no other source for a difference.
    EXPECT_EQ(pickAt(30000 + seed * 100), first) << seed;
    seen.insert(first);
  }
  // Comparing the whole set also proves that none of the 64 picks stayed on the root action.
  EXPECT_EQ(seen, (std::set<U32>{1, 2}));
}

TEST_F(PlayerAnimTest, AttacksRaiseTheHitEventOnceWhileTheFlagIsClear) {
  scripts.define("Player", "DoAIHitEvents");
  Player* other = makePlayer(data);
  ASSERT_NE(other, nullptr);
  Player::SharedState& shared = Player::shared();

  // Played in first person the action animates on the server; it waits for its end.
  hero->setActionThread(Player::AttackAnim, true, false, true, true, false);
  // Eight steps of 0.1 s reach 0.8 s, and the 0.09 s after the loop makes 0.89 s: still no event.
  // The next 0.06 s brings it to 0.95 s, so the event falls between those two times.
  for (S32 i = 0; i < 8; i++) {
    hero->updateAnimation(0.1f);
    hero->updateActionThread();
  }
  hero->updateAnimation(0.09f);
  hero->updateActionThread();
  EXPECT_EQ(scripts.countOf("DoAIHitEvents"), 0u);
  hero->updateAnimation(0.06f);
  hero->updateActionThread();
  ASSERT_EQ(scripts.countOf("DoAIHitEvents"), 1u);
  // The event is raised as a method on the attacker, which is how the script learns who struck.
  EXPECT_EQ(scripts.callsTo("DoAIHitEvents")[0].thisId, hero->getId());
  EXPECT_TRUE(shared.aiAttackEventFlag);

  // Another player's attack raises nothing while the flag is set.
  other->setActionThread(62, true, false, true, true, false);
  other->updateAnimation(0.95f);
  other->updateActionThread();
  EXPECT_EQ(scripts.countOf("DoAIHitEvents"), 1u);

  // Interrupted, the attack leaves the flag set; the script clears it.
  hero->setActionThread(Player::RootAnim, true, false, false, false, false);
  hero->updateActionThread();
  EXPECT_TRUE(shared.aiAttackEventFlag);
  Con::evaluate("Hero.SetAIAttackEventFlag(false);");
  EXPECT_FALSE(shared.aiAttackEventFlag);

  // An attack that reaches its end clears it.
  hero->setActionThread(Player::AttackAnim, true, false, true, true, false);
  hero->updateAnimation(0.95f);
  hero->updateActionThread();
  EXPECT_EQ(scripts.countOf("DoAIHitEvents"), 2u);
  // Takes the attack from 0.95 s to 1.05 s, past its end. The flag clears, and the count of 2
  // shows that clearing it does not raise the event again in the same attack.
  hero->updateAnimation(0.1f);
  hero->updateActionThread();
  EXPECT_FALSE(shared.aiAttackEventFlag);
  EXPECT_EQ(scripts.countOf("DoAIHitEvents"), 2u);
}

TEST_F(PlayerAnimTest, EndOfActionCallbacksByActionAndHalf) {
  startConnections();
  // The ghost is the client's copy of hero. It has its own action state, so each half can be ended
  // separately.
  Player* ghost = ghostAfterPackets(hero);
  ASSERT_NE(ghost, nullptr);
  const U32 wave = actionOf("wave");
  // The expected calls of the server object and of its ghost, kept apart because the two can
  // differ: "wave" reports its end on the server alone.
  struct Case {
    U32 action;
    std::vector<std::string> server;
    std::vector<std::string> client;
  };
  // Not every neighbouring number behaves alike: 51 reports an attack's end, 52 reports nothing
  // and 53 reports a block. Action 10, a ladder movement, ends silently.
  const Case cases[] = {
      {wave, {"animationDone"}, {}},
      {43, {"AttackAnimationDone"}, {"AttackAnimationDone"}},
      {51, {"AttackAnimationDone"}, {"AttackAnimationDone"}},
      {52, {}, {}},
      {55, {"AttackAnimationDone"}, {"AttackAnimationDone"}},
      {57, {"PickAnimationDone"}, {"PickAnimationDone"}},
      {53, {"BlockAnimationDone"}, {"BlockAnimationDone"}},
      {10, {}, {}},
  };
  for (const Case& c : cases) {
    for (Player* obj : {hero, ghost}) {
      const bool server = obj == hero;
      obj->setActionThread(c.action, true, false, false, false, true);
      // Both flags are raised before each run so that the checks below can tell a cleared flag
      // from one that was never set.
      obj->attackInProgress = true;
      Player::shared().blockAnimActive = true;
      scripts.clear();
      // Not waiting for its end, an action is over after its four-update delay.
      for (S32 i = 0; i < 3; i++)
        obj->updateActionThread();
      // After three updates nothing may have been called yet; the fourth, just below, ends the
      // action.
      EXPECT_TRUE(callbackNames().empty()) << c.action << (server ? " server" : " client");
      obj->updateActionThread();
      EXPECT_EQ(callbackNames(), server ? c.server : c.client) << c.action << (server ? " server" : " client");
      // Cleared at the end of each action in the table, attack or not, while the block flag is
      // cleared by action 53 alone.
      EXPECT_FALSE(obj->attackInProgress) << c.action;
      EXPECT_EQ(Player::shared().blockAnimActive, c.action != 53) << c.action;
      // Calls in a namespace carry the function name and then the object's id. Plain functions
      // such as PickAnimationDone have an empty namespace and are skipped.
      for (const ScriptRecorder::Call& call : scripts.calls())
        if (!call.ns.empty()) {
          ASSERT_EQ(call.args.size(), 2u);
          EXPECT_EQ(call.args[1], obj->getIdString());
        }
    }
  }
}

TEST_F(PlayerAnimTest, TheEndDelayCountsOnlyWhileTheActionMayEnd) {
  const U32 wave = actionOf("wave");
  // Waiting for its end: the four updates start once the end is reached.
  hero->setActionThread(wave, true, false, true, true, true);
  // Ten steps of 0.05 s reach half a second. Ten updates are far more than the delay of four, so
  // the action would be over if the delay ran from the start.
  for (S32 i = 0; i < 10; i++) {
    hero->updateAnimation(0.05f);
    hero->updateActionThread();
  }
  ASSERT_EQ(hero->getActionAnimation().action, wave);
  // Pushes the thread past its end; from here the four updates count.
  hero->updateAnimation(1.0f);
  EXPECT_EQ(updatesUntilNotPlaying(hero, wave), 4);

  // Held at its end it never ends.
  hero->setActionThread(wave, true, true, true, true, true);
  hero->updateAnimation(1.0f);
  EXPECT_EQ(updatesUntilNotPlaying(hero, wave), -1);

  // A pending mount holds the delay until it has counted down.
  hero->setActionThread(wave, true, false, false, false, true);
  hero->setMountPendingTicks(10);
  // 13 is one less than 10 + 4, because the tenth update both empties the mount count and counts
  // as the first of the four.
  EXPECT_EQ(updatesUntilNotPlaying(hero, wave), 13);
  EXPECT_EQ(hero->getMountPendingTicks(), 0);
}

TEST_F(PlayerAnimTest, StartingActionsAndThePlaySpeed) {
  clearLines();
  // A number outside the allowed range is refused with an error, and the fresh player keeps having
  // no action at all.
  hero->setActionThread(512, true);
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Error, "Player::setActionThread(512): Player action out of range"));
  EXPECT_EQ(hero->getActionAnimation().action, Player::NullAction);
  // Beyond the datablock's entries, or without a sequence, nothing plays.
  hero->setActionThread(U32(data->actionCount), true);
  hero->setActionThread(400, true);
  EXPECT_EQ(hero->getActionAnimation().action, Player::NullAction);

  // By name: any case, but entry 0 is never found.
  Con::evaluate("$a = Hero.setActionThread(\"WAVE\"); $b = Hero.setActionThread(\"root\"); $c = Hero.setActionThread(\"nothing\");");
  EXPECT_STREQ(Con::getVariable("$a"), "1");
  EXPECT_STREQ(Con::getVariable("$b"), "0");
  EXPECT_STREQ(Con::getVariable("$c"), "0");
  // A reference, not a copy: the checks further down see the state after later calls without
  // fetching it again.
  const Player::ActionAnimationState& aa = hero->getActionAnimation();
  // The two failed lookups came after "WAVE" and have not disturbed it.
  EXPECT_EQ(aa.action, actionOf("wave"));
  // The console method waits for the end, with hold false and first person true by default.
  EXPECT_TRUE(aa.waitForEnd);
  EXPECT_FALSE(aa.holdAtEnd);
  EXPECT_TRUE(aa.firstPerson);
  // The hold argument arrives as text and is read as a boolean in any case.
  Con::evaluate("Hero.setActionThread(\"bow\", \"TRUE\", 0);");
  EXPECT_TRUE(aa.holdAtEnd);
  EXPECT_FALSE(aa.firstPerson);

  // The same action again without force changes nothing.
  TSShapeInstance* si = hero->getShapeInstance();
  hero->setActionThread(6, true, false, false, false, true);
  // Moves the thread off its start, so that a restart would show as a position other than 0.5.
  si->setPos(aa.thread, 0.5f);
  // Asks for the opposite direction as well, which must also be ignored without force.
  hero->setActionThread(6, false);
  EXPECT_TRUE(aa.forward);
  EXPECT_FLOAT_EQ(si->getPos(aa.thread), 0.5f);

  struct Speed {
    U32 action;
    bool forward;
    Point3F velocity;
    F32 timeScale;
  };
  // The play speed is the velocity along the action's direction divided by its ground speed: 2 / 5
  // = 0.4. At 100 the quotient is 20 and is cut to 5. Action 7 moves backward, so its product with
  // a forward velocity is negative and its size is used.
  const Speed speeds[] = {
      {6, true, {0, 2, 0}, 0.4f},      // runFwd moves at 5 units a second
      {6, true, {2, 0, 0}, 0.0f},
      {6, true, {0, 100, 0}, 5.0f},    // at most maxTimeScale
      {7, true, {0, 2, 0}, 0.4f},      // |dot|
      {6, false, {0, 2, 0}, -0.4f},
      {actionOf("wave"), true, {0, 9, 0}, 1.0f},   // not velocity scaled
      {0, true, {0, 9, 0}, 1.0f},                  // no ground speed
  };
  for (const Speed& s : speeds) {
    // Held at its end, the action stays current for the update that sets the speed.
    hero->setActionThread(s.action, s.forward, true, true, false, true);
    hero->setVelocity(s.velocity);
    hero->updateActionThread();
    EXPECT_NEAR(si->getTimeScale(aa.thread), s.timeScale, 1e-5f) << s.action;
  }
  // Turned a quarter to the right, forward is world x.
  hero->setTransform(MatrixF(EulerF(0, 0, M_PI_F / 2)));
  hero->setActionThread(6, true, true, true, false, true);
  hero->setVelocity(Point3F(3, 0, 0));
  hero->updateActionThread();
  // The velocity of 3 along world x is all forward for the turned player, 3 / 5 = 0.6. Measured
  // along world y it would be 0.
  EXPECT_NEAR(si->getTimeScale(aa.thread), 0.6f, 1e-5f);
}

TEST_F(PlayerAnimTest, ArmAndHeadFollowTheAim) {
  TSShapeInstance* si = hero->getShapeInstance();
  const F32 deg = M_PI_F / 180.0f;
  // The pitch range of -80 to 80 degrees maps onto thread positions 0 to 1 with level at 0.5, so
  // 40 degrees gives 0.5 + 40 / 160 = 0.75. Angles beyond the range stay at its ends.
  const std::pair<F32, F32> pitches[] = {{-80 * deg, 0.0f}, {0.0f, 0.5f}, {80 * deg, 1.0f},
                                         {-100 * deg, 0.0f}, {100 * deg, 1.0f}, {40 * deg, 0.75f}};
  for (const auto& [pitch, pos] : pitches) {
    hero->setHead(Point3F(pitch, 0, 0));
    hero->updateLookAnimation();
    EXPECT_NEAR(si->getPos(hero->getArmAnimation().thread), pos, 1e-5f) << pitch;
    EXPECT_NEAR(si->getPos(hero->getHeadVThread()), pos, 1e-5f) << pitch;
  }
  // The same mapping over -3 to 3 radians: -1.5 gives 0.5 - 1.5 / 6 = 0.25, and -4 stops at 0.
  const std::pair<F32, F32> yaws[] = {{0.0f, 0.5f}, {3.0f, 1.0f}, {-1.5f, 0.25f}, {-4.0f, 0.0f}};
  for (const auto& [yaw, pos] : yaws) {
    hero->setHead(Point3F(0, 0, yaw));
    hero->updateLookAnimation();
    EXPECT_NEAR(si->getPos(hero->getHeadHThread()), pos, 1e-5f) << yaw;
  }
  // Without free look the head stays straight.
  data->maxFreelookAngle = 0.0f;
  hero->setHead(Point3F(0, 0, 1.0f));
  hero->updateLookAnimation();
  EXPECT_FLOAT_EQ(si->getPos(hero->getHeadHThread()), 0.5f);

  // Driving something, the arm rests in the middle; the head still looks.
  Player* other = makePlayer(data);
  ASSERT_TRUE(hero->setControlObject(other));
  hero->setHead(Point3F(80 * deg, 0, 0));
  hero->updateLookAnimation();
  // The pitch of 80 degrees would put the arm at 1.0 if the player were not controlling another
  // object.
  EXPECT_FLOAT_EQ(si->getPos(hero->getArmAnimation().thread), 0.5f);
  EXPECT_NEAR(si->getPos(hero->getHeadVThread()), 1.0f, 1e-5f);
}

TEST_F(PlayerAnimTest, SpineNodesAndRecoil) {
  TSShapeInstance* si = hero->getShapeInstance();
  // A server player holds its spine in the first-person form unless the action is first person.
  hero->setActionThread(6, true, false, false, false, true);
  hero->updateSpineNodeState(true);
  EXPECT_EQ(si->getNodeAnimationState(data->spineNode[0]), 15u);
  // The fifth argument marks the action as first person, which releases the spine nodes to the
  // animation.
  hero->setActionThread(actionOf("wave"), true, false, false, true, true);
  hero->updateSpineNodeState(true);
  EXPECT_EQ(si->getNodeAnimationState(data->spineNode[0]), 0u);
  hero->updateSpineNodeState(false);
  EXPECT_EQ(si->getNodeAnimationState(data->spineNode[5]), 0u);

  startConnections();
  // The recoil thread is tested on the client's copy of the player.
  Player* ghost = ghostAfterPackets(hero);
  ASSERT_NE(ghost, nullptr);
  TSThread* recoil = ghost->getRecoilThread();
  ASSERT_NE(recoil, nullptr);
  TSShapeInstance* gsi = ghost->getShapeInstance();
  // The thread exists before any shot but stands still; a recoil starts it by setting its time
  // scale to 1.
  EXPECT_FLOAT_EQ(gsi->getTimeScale(recoil), 0.0f);
  ghost->onImageRecoil(0, ShapeBaseImageData::StateData::HeavyRecoil);
  EXPECT_FLOAT_EQ(gsi->getTimeScale(recoil), 1.0f);
  ghost->updateAnimation(0.5f);
  // Half a second moves it to the middle, so the recoil sequence lasts one second at this scale.
  EXPECT_NEAR(gsi->getPos(recoil), 0.5f, 1e-5f);
}

}  // namespace
