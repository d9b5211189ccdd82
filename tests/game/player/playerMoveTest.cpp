// The move update: look limits, first person, the hero's idle camera, the jump table, the rope
// slide, air control and resistance, the trigger copies, and the liquid and dismount calls.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "game/gameConnection.h"
#include "game/missionEditing.h"
#include "game/player/playerFixture.h"
#include "math/mMathFn.h"
#include "platform/platformClocks.h"
#include "sfx/sfxSystem.h"

namespace {

// Drives the player's move update directly, usually one tick at a time, and checks what it leaves
// behind: head and body angles, velocity, flags, clocks and script calls. A typical test sets the
// state of a case, builds a Move with look, walk or pressed, calls updateMove and compares. Hero
// and grunt are built from the same datablock text, so where they differ it is by who they are and
// not by their numbers. State also lives in Player's statics, the simulation clock and the
// datablocks, which the cases share, so a case sets or resets what it depends on. Gravity is one
// tick's change of rise, -15 * 0.032 = -0.48.
constexpr F32 Gravity = -15.0f * 0.032f;

class PlayerMoveTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    addFullShape("hero");
    // The sound profile has to exist before the player datablocks are made, because their text
    // names it as exitingWater.
    Con::evaluate(
        "datablock SFXDescription(OnceDesc) {};"
        "datablock SFXProfile(ExitSplash) { filename = \"exit.wav\"; description = OnceDesc; };");
    // The expected numbers below rest on these values: a full jump adds 75 / 9 = 8.33 to the rise,
    // and the run force gives 360 / 9 * 0.032 = 1.28 of speed a tick. With drag at 0, speeds
    // change only by what a case is about.
    const char* body =
        "shapeFile = \"shapes/hero.sbt\"; mass = 9; runForce = 360; jumpForce = 75; minJumpSpeed = 2;"
        "maxJumpSpeed = 6; jumpDelay = 30; airControl = 0.5; maxForwardSpeed = 4; maxBackwardSpeed = 3;"
        "maxSideSpeed = 2; exitingWater = ExitSplash; exitSplashSoundVelocity = 2; drag = 0;";
    heroData = makePlayerData("DorunData", body);
    gruntData = makePlayerData("GruntData", body);
    ASSERT_TRUE(heroData && gruntData);
    hero = makePlayer(heroData, "Hero");
    ASSERT_NE(hero, nullptr);
    // The functions are defined through the recorder so that the tests can count the calls and
    // read their order and arguments.
    for (const char* fn : {"PlayerRopeSlide", "resetPlayingSlide", "startbackjump", "blockmoves", "PlayerImpact",
                           "PlayerLanding"})
      scripts.define(nullptr, fn);
    for (const char* method : {"doDismount", "onEnterLiquid", "onLeaveLiquid", "onEndClimb"})
      scripts.define("PlayerData", method);
  }

  // A move turning by yaw and pitch; a turn to the left arrives as a full turn less its size.
  static Move look(F32 yaw, F32 pitch = 0.0f) {
    // Example: look(-0.3f) sends a yaw of about 5.98, which the update has to read as 0.3 to the
    // left.
    Move m = NullMove;
    m.yaw = yaw < 0.0f ? yaw + M_2PI_F : yaw;
    m.pitch = pitch < 0.0f ? pitch + M_2PI_F : pitch;
    return m;
  }
  static Move walk(F32 x, F32 y) {
    Move m = NullMove;
    m.x = x;
    m.y = y;
    return m;
  }
  static Move pressed(std::initializer_list<S32> triggers) {
    Move m = NullMove;
    for (S32 t : triggers)
      m.trigger[t] = true;
    return m;
  }
  // A fresh player standing at the origin, facing +y.
  Player* fresh(PlayerData* data, Player* obj = nullptr) {
    // Passing an object reuses it. Only place, head and velocity are reset here: movement flags,
    // jump clocks and Player's statics keep what the last case left, so callers clear those
    // themselves.
    if (!obj)
      obj = makePlayer(data);
    obj->setPosition(Point3F(0, 0, 0), Point3F(0, 0, 0));
    obj->setHead(Point3F(0, 0, 0));
    obj->setVelocity(Point3F(0, 0, 0));
    return obj;
  }
  // The idle camera compares this clock with lastLookTime. It moves only when set, so many ticks
  // can run at one fixed idle time.
  static void setNow(SimTime ms) { Platform::clocks().simTime = ms; }

  PlayerData* heroData = nullptr;
  PlayerData* gruntData = nullptr;
  Player* hero = nullptr;
};

// Each case starts with a head yaw, turns by yaw and tells whether head or body took the turn. A
// turn that would reach the limit is dropped whole, so the head keeps its old angle instead of
// stopping at the limit.
TEST_F(PlayerMoveTest, ClimbingLimitsDropATurnThatWouldReachThemAndRopesTurnTheViewOnly) {
  struct Case {
    const char* what;
    bool ladder, pipe, ledge, rope, flip;
    F32 head, yaw;
    F32 expectHead, expectBody;
  };
  // On the ladder the limit is a quarter of pi: 0.5 + 0.2 = 0.7 is taken, while 0.5 + 0.3 = 0.8 is
  // dropped. The pipe still takes 1.5 but not 1.6, the ledge 1.2 but not 1.3. With ladder and pipe
  // both set, 0.8 would suit the pipe, so its being dropped shows that the ladder's limit rules.
  // The rope case sets the ladder flag too, and the rope lifts that limit.
  const Case cases[] = {
      {"ladder, inside", true, false, false, false, false, 0.5f, 0.2f, 0.7f, 0.0f},
      {"ladder, exactly at the limit", true, false, false, false, false, 0.0f, 0.7853982f, 0.0f, 0.0f},
      {"ladder, past the limit: not clamped", true, false, false, false, false, 0.5f, 0.3f, 0.5f, 0.0f},
      {"ladder, past the left limit", true, false, false, false, false, -0.5f, -0.3f, -0.5f, 0.0f},
      {"pipe, inside", false, true, false, false, false, 1.4f, 0.1f, 1.5f, 0.0f},
      {"pipe, past", false, true, false, false, false, 1.4f, 0.2f, 1.4f, 0.0f},
      {"ledge, inside", false, false, true, false, false, -1.1f, -0.1f, -1.2f, 0.0f},
      {"ledge, past", false, false, true, false, false, -1.1f, -0.2f, -1.1f, 0.0f},
      {"ladder wins over pipe", true, true, false, false, false, 0.5f, 0.3f, 0.5f, 0.0f},
      {"rope: no limit, the body keeps its yaw", true, false, false, true, false, 0.5f, 0.3f, 0.8f, 0.0f},
      {"FlipCamRot turns the view", false, false, false, false, true, 0.5f, 0.3f, 0.8f, 0.0f},
      {"plain ground turns the body", false, false, false, false, false, 0.5f, 0.3f, 0.5f, 0.3f},
  };
  for (const Case& c : cases) {
    Player::resetGlobals();
    fresh(heroData, hero);
    hero->setHead(Point3F(0, 0, c.head));
    Player::PlayerMovementFlags& f = hero->movementFlags();
    // All flags are cleared first, since the same hero serves every case and fresh leaves them
    // alone.
    f = Player::PlayerMovementFlags();
    f.onLadder = c.ladder;
    f.onPipe = c.pipe;
    f.onLedge = c.ledge;
    f.onRope = c.rope;
    Player::variables().flipCamRot = c.flip;
    const Move m = look(c.yaw);
    hero->updateMove(&m);
    EXPECT_NEAR(hero->getHead().z, c.expectHead, 1e-5f) << c.what;
    EXPECT_NEAR(hero->getRotation().z, c.expectBody, 1e-5f) << c.what;
    EXPECT_EQ(hero->getDelta().head, hero->getHead()) << c.what;
    // rotVec is the old body yaw less the new one. The body starts at 0, so the expected value is
    // the turn with its sign reversed.
    EXPECT_NEAR(hero->getDelta().rotVec.z, -c.expectBody, 1e-5f) << c.what;
  }
}

TEST_F(PlayerMoveTest, FreeLookClampsTheHeadAndLeavesTheBody) {
  startConnections();
  // Free look needs a controlling client here; the grunt below has none, and the same move turns
  // his body.
  server->setControlObject(hero);
  // 2.9 + 0.3 = 3.2 goes past the free look limit. Unlike a climbing limit, this one clamps: the
  // head ends on maxFreelookAngle.
  hero->setHead(Point3F(0, 0, 2.9f));
  Move m = look(0.3f);
  m.freeLook = true;
  hero->updateMove(&m);
  EXPECT_FLOAT_EQ(hero->getHead().z, heroData->maxFreelookAngle);
  EXPECT_FLOAT_EQ(hero->getRotation().z, 0.0f);

  // Without a client or a seat at node 0 free look is an ordinary turn.
  Player* grunt = fresh(gruntData);
  grunt->setHead(Point3F(0, 0, 2.9f));
  grunt->updateMove(&m);
  // The head stays at 2.9 and the body takes the whole 0.3.
  EXPECT_FLOAT_EQ(grunt->getHead().z, 2.9f);
  EXPECT_NEAR(grunt->getRotation().z, 0.3f, 1e-6f);
}

TEST_F(PlayerMoveTest, InFirstPersonTheHeroTurnsButDoesNotWalkAndClimbingEndsIt) {
  startConnections();
  struct Case {
    bool isHero, firstPerson, walks;
  };
  // Only the hero in first person is kept from walking; the third person hero and the first person
  // grunt both move.
  const Case cases[] = {{true, true, false}, {true, false, true}, {false, true, true}};
  for (const Case& c : cases) {
    Player* obj = fresh(c.isHero ? heroData : gruntData);
    server->setControlObject(obj);
    server->setFirstPerson(c.firstPerson);
    obj->setHead(Point3F(0.1f, 0, 0.4f));
    setNow(5000);
    Player::moveGlobals().lastLookTime = 0;
    Move m = look(0.3f);
    m.y = 1.0f;
    obj->updateMove(&m);
    const Point3F v = obj->getVelocity();
    // Only level speed is compared, because gravity changes z in every case.
    EXPECT_EQ(v.x != 0.0f || v.y != 0.0f, c.walks) << c.isHero << c.firstPerson;
    if (c.firstPerson) {
      // The head's yaw of 0.4 is dropped, not added to the body, which ends at the move's 0.3
      // alone. The pitch of 0.1 stays.
      EXPECT_FLOAT_EQ(obj->getHead().z, 0.0f);
      EXPECT_NEAR(obj->getRotation().z, 0.3f, 1e-6f);
      EXPECT_EQ(Player::moveGlobals().lastLookTime, 5000u);
    }
    EXPECT_FLOAT_EQ(obj->getHead().x, 0.1f);
    obj->deleteObject();
  }

  for (S32 mode = 0; mode < 5; mode++) {
    Player* obj = fresh(heroData);
    server->setControlObject(obj);
    server->setFirstPerson(true);
    Player::PlayerMovementFlags& f = obj->movementFlags();
    // One pass for each way of climbing or balancing, with a new player each time so that a single
    // flag is set. Any one of them takes the client out of first person.
    bool* flags[] = {&f.onRope, &f.onLadder, &f.onPipe, &f.onLedge, &f.onPlank};
    *flags[mode] = true;
    const Move m = look(0.1f);
    obj->updateMove(&m);
    EXPECT_FALSE(server->isFirstPerson()) << mode;
    obj->deleteObject();
  }
}

TEST_F(PlayerMoveTest, TheIdleHerosCameraSwingsToTheFrontThenOrbitsUntilHeLooks) {
  struct Case {
    const char* what;
    SimTime idleMs;
    F32 yaw;
    bool easePending;
    S32 ticks;
    F32 headLo, headHi;     // head yaw after the ticks
    bool camActive;
    bool clockRestarted;
  };
  // The first range is -0.95 pi to -0.9 pi, close to straight behind the body's yaw, where the
  // camera looks at his front. The orbit adds 0.01 a tick, so three ticks give 0.03. A look ends
  // the idle camera and restarts the clock in both cases, but turns the head only when no ease is
  // pending.
  const Case cases[] = {
      {"a minute: to the front", 61000, 0.0f, true, 400, -2.984513f, -2.8274333f, true, false},
      {"two minutes: the orbit", 121000, 0.0f, true, 3, 0.0299f, 0.0301f, true, false},
      {"looking turns the view", 61000, 0.2f, false, 1, 0.1999f, 0.2001f, false, true},
      {"looking while the ease waits turns nothing", 121000, 0.2f, true, 1, 0.0f, 0.0f, false, true},
      {"under a minute: nothing", 59000, 0.0f, false, 10, 0.0f, 0.0f, false, false},
  };
  for (const Case& c : cases) {
    Player::resetGlobals();
    fresh(heroData, hero);
    hero->setHead(Point3F(0.3f, 0, 0));
    // Starting from 1000 and not 0 tells a restarted clock, which reads the current time, from one
    // left alone.
    Player::moveGlobals().lastLookTime = 1000;
    Player::moveGlobals().headEasePending = c.easePending;
    setNow(1000 + c.idleMs);
    for (S32 i = 0; i < c.ticks; i++) {
      // Set again each tick so that every move runs as an idle one, whatever happened to the flag
      // before.
      Player::shared().playerIdle = true;
      const Move m = look(c.yaw);
      hero->updateMove(&m);
    }
    EXPECT_GE(hero->getHead().z, c.headLo) << c.what;
    EXPECT_LE(hero->getHead().z, c.headHi) << c.what;
    EXPECT_FLOAT_EQ(hero->getRotation().z, 0.0f) << c.what;
    EXPECT_EQ(Player::cameraEasing().idleCamActive, c.camActive) << c.what;
    EXPECT_EQ(Player::moveGlobals().lastLookTime, c.clockRestarted ? 1000 + c.idleMs : 1000u) << c.what;
    EXPECT_TRUE(Player::shared().playerIdle) << c.what;
    // Picks the first case alone: while the head swings round, its pitch also goes from 0.3 to
    // level or up to 0.1 beyond it.
    if (c.idleMs == 61000 && c.yaw == 0.0f) {
      EXPECT_LE(hero->getHead().x, 0.0f) << c.what;
      EXPECT_GE(hero->getHead().x, -0.1f) << c.what;
    }
  }
}

TEST_F(PlayerMoveTest, TheOrbitsPitchSwingsBetweenLevelAndAFifthOfAHalfTurn) {
  Player::moveGlobals().lastLookTime = 0;
  setNow(200000);
  F32 lowest = 1.0f, highest = -1.0f;
  S32 turnsDown = 0;
  bool wasRising = true;
  F32 last = 0.0f;
  for (S32 i = 0; i < 1000; i++) {
    Player::shared().playerIdle = true;
    const Move m = NullMove;
    hero->updateMove(&m);
    const F32 pitch = hero->getHead().x;
    lowest = getMin(lowest, pitch);
    highest = getMax(highest, pitch);
    const bool rising = pitch > last;
    // Counts a peak once, on the first tick that no longer rises. The next can be counted only
    // after the pitch has risen again, so two peaks also prove that it came down and turned at the
    // bottom.
    if (wasRising && !rising)
      turnsDown++;
    wasRising = rising;
    last = pitch;
  }
  // The first bound is 0.2 pi. The pitch has to pass it before it turns back, so the second bound
  // leaves room for a small overrun; the lower end has the same kind of margin below 0.
  EXPECT_GT(highest, 0.62831855f);
  EXPECT_LT(highest, 0.6323f);
  EXPECT_GE(lowest, -0.0021f);
  EXPECT_EQ(turnsDown, 2);
  EXPECT_TRUE(Player::cameraEasing().idleCamActive);
}

TEST_F(PlayerMoveTest, TheEditorStopsTheIdleCameraAndTheSettleEasesTheHead) {
  MissionEditing::get().active = true;
  Player::moveGlobals().lastLookTime = 0;
  setNow(61000);
  Player::shared().playerIdle = true;
  const Move still = NullMove;
  hero->updateMove(&still);
  // A minute without a look would start the camera's swing, but with the editor active the update
  // clears the idle flag instead.
  EXPECT_FALSE(Player::shared().playerIdle);
  // No longer idle: the next turn is the body's, and it restarts the clocks.
  const Move turn = look(0.2f);
  hero->updateMove(&turn);
  EXPECT_NEAR(hero->getRotation().z, 0.2f, 1e-6f);
  EXPECT_EQ(Player::moveGlobals().lastLookTime, 61000u);
  EXPECT_TRUE(Player::moveGlobals().headEasePending);
  // The editor has to be off again before the cases below, or their moves would lose the idle flag
  // in the same way.
  MissionEditing::reset();

  // Under a minute the pending ease runs, unless a platform holds it back; a level head ends it.
  struct Case {
    F32 head;
    bool platform;
    F32 headAfterTwo;
    bool stillPending;
  };
  // The first move only starts the ease and the second takes the first step, so 2.0 reads 1.0
  // after two moves. Held back by the platform, the ease keeps waiting with the head still at 2.0.
  // A head already level has nothing to ease, so the pending flag drops.
  const Case cases[] = {{2.0f, false, 1.0f, true}, {2.0f, true, 2.0f, true}, {0.0f, false, 0.0f, false}};
  for (const Case& c : cases) {
    Player::resetGlobals();
    fresh(heroData, hero);
    hero->setHead(Point3F(0, 0, c.head));
    Player::variables().platformObj = c.platform;
    setNow(30000);
    for (S32 i = 0; i < 2; i++) {
      Player::shared().playerIdle = true;
      hero->updateMove(&still);
    }
    EXPECT_FLOAT_EQ(hero->getHead().z, c.headAfterTwo) << c.head << c.platform;
    EXPECT_EQ(Player::moveGlobals().headEasePending, c.stillPending) << c.head << c.platform;
  }
}

TEST_F(PlayerMoveTest, TheJumpTable) {
  startConnections();
  enum Climb { None, Ladder };
  // impulseShare is the part of the full 8.33 that the jump adds. The last two fields tell how far
  // the update got: an impulse leaves the delay at 30, and a contact clock of 8 instead of 1 marks
  // a hero who got as far as trying.
  struct Case {
    const char* what;
    bool isHero;
    Point3F velocity;
    Climb climb;
    bool firstPerson;
    S32 jumpDelay;
    F32 impulseShare;      // of jumpForce / mass, 0 for none
    U32 action;            // the action afterwards
    std::vector<std::string> calls;
    S32 jumpDelayAfter, lastContactAfter;
  };
  const U32 none = Player::NullAction;
  // At a rise of 4 the share is (6 - 4) / (6 - 2) = 0.5, from minJumpSpeed 2 and maxJumpSpeed 6.
  // It is taken from the rise before gravity, since 3.52 would give 0.62. Backward, fast sideways
  // and first person tries add no impulse and leave the delay at 0, yet still set the contact
  // clock to 8. A delay of 5 stays at 5 because he is in the air, where it does not count down.
  const Case cases[] = {
      {"forward", true, {0, 3, 0}, None, false, 0, 1.0f, Player::JumpInPlaceAnim, {}, 30, 8},
      {"slow sideways", true, {0.3f, 0.1f, 0}, None, false, 0, 1.0f, Player::JumpInPlaceAnim, {}, 30, 8},
      {"backward", true, {0, -3, 0}, None, false, 0, 0.0f, Player::JumpBackAnim, {"startbackjump", "blockmoves"}, 0, 8},
      {"sideways and fast", true, {3, 0.5f, 0}, None, false, 0, 0.0f, none, {}, 0, 8},
      {"rising at 4: half", true, {0, 3, 4}, None, false, 0, 0.5f, Player::JumpInPlaceAnim, {}, 30, 8},
      {"rising above maxJumpSpeed", true, {0, 3, 7}, None, false, 0, 0.0f, none, {}, 0, 8},
      {"first person", true, {0, 3, 0}, None, true, 0, 0.0f, none, {}, 0, 8},
      {"not the hero", false, {0, 3, 0}, None, false, 0, 0.0f, none, {}, 0, 1},
      {"still waiting for the last jump", true, {0, 3, 0}, None, false, 5, 0.0f, none, {}, 5, 1},
      // Still on a ladder: the plain jump, with the climb's end playing (it waits, so no jumpInPlace).
      {"ladder, still", true, {0, 0, 0}, Ladder, false, 0, 1.0f, Player::OnEndOfClimbAnim, {}, 30, 8},
  };
  for (const Case& c : cases) {
    Player* obj = fresh(c.isHero ? heroData : gruntData);
    server->setControlObject(obj);
    server->setFirstPerson(c.firstPerson);
    obj->setVelocity(c.velocity);
    obj->setJumpDelay(c.jumpDelay);
    obj->movementFlags().onLadder = c.climb == Ladder;
    // Drops whatever making and placing the player may have recorded, so the list holds this
    // move's calls only.
    scripts.clear();
    const Move m = pressed({2});
    obj->updateMove(&m);
    const F32 impulse = 75.0f / 9.0f * c.impulseShare;
    // A ladder is ground to run on even with no polygon underfoot: it holds him up.
    const F32 fall = c.climb == Ladder ? 0.0f : Gravity;
    // For the half jump this is 4 - 0.48 + 4.17 = 7.69.
    EXPECT_NEAR(obj->getVelocity().z, c.velocity.z + fall + impulse, 1e-4f) << c.what;
    EXPECT_FLOAT_EQ(obj->getVelocity().x, c.velocity.x) << c.what;
    EXPECT_FLOAT_EQ(obj->getVelocity().y, c.velocity.y) << c.what;
    EXPECT_EQ(obj->getActionAnimation().action, c.action) << c.what;
    EXPECT_EQ(globalCalls(), c.calls) << c.what;
    EXPECT_EQ(obj->getJumpDelay(), c.jumpDelayAfter) << c.what;
    EXPECT_EQ(obj->getJumpSurfaceLastContact(), c.lastContactAfter) << c.what;
    // The held trigger is remembered even when no jump came of it.
    EXPECT_TRUE(obj->getJumpTriggerHeld()) << c.what;
    obj->deleteObject();
  }
}

TEST_F(PlayerMoveTest, JumpingOffALadderWhileClimbingLetsGo) {
  fresh(heroData, hero);
  hero->movementFlags().onLadder = true;
  hero->setVelocity(Point3F(0, 1, 0));
  // Puts the datablock at climbing speed, so the 2.62 checked below proves that letting go
  // restored the run speed. The datablock is shared by all players made from it.
  heroData->maxForwardSpeed = 1.0f;
  const Move m = pressed({2});
  hero->updateMove(&m);
  // The climb-off target is the hero's own place, so the jump sets no speed; what is left is the
  // ladder's grip, taken against the climbing speed before the jump.
  EXPECT_EQ(hero->getVelocity(), Point3F(0, -1, 0));
  EXPECT_FALSE(hero->movementFlags().onLadder);
  EXPECT_FLOAT_EQ(heroData->maxForwardSpeed, 2.62f);
  EXPECT_EQ(hero->getActionAnimation().action, Player::OnEndOfClimbAnim);
  EXPECT_EQ(hero->getJumpSurfaceLastContact(), 8);
  // A backward jump already playing is not started again.
  fresh(heroData, hero);
  hero->movementFlags() = Player::PlayerMovementFlags();
  hero->setVelocity(Point3F(0, -3, 0));
  // The jump above left this clock at 8; it goes back to 0 so that the second try starts as from a
  // surface.
  hero->setJumpSurfaceLastContact(0);
  hero->setActionThread(Player::JumpBackAnim, true, false, false);
  scripts.clear();
  hero->updateMove(&m);
  EXPECT_TRUE(globalCalls().empty());
}

TEST_F(PlayerMoveTest, TheRopeSlideSpeedsUpWithForwardAndStopsAtTheFarEnd) {
  Player::MoveGlobals& g = Player::moveGlobals();
  hero->movementFlags().onRope = true;
  Player::interaction().ropeSlideStopped = false;
  const Move forward = walk(0, 1);
  // No forward input is enough to slow the slide; no backward input is needed.
  const Move back = walk(0, 0);
  struct Step {
    F32 before;
    const Move* move;
    F32 after;
    size_t calls;
  };
  // The speed changes by 0.01 a tick and is checked before the step, so 2.495 may still go to
  // 2.505, where it stays. Slowing down stops at 0.005 in the same way. The script is called only
  // on a tick that changes the speed.
  const Step steps[] = {
      {0.001f, &forward, 0.011f, 1}, {2.495f, &forward, 2.505f, 1}, {2.505f, &forward, 2.505f, 0},
      {0.015f, &back, 0.005f, 1},    {0.005f, &back, 0.005f, 0},
  };
  for (const Step& s : steps) {
    g.ropeSlideSpeed = s.before;
    scripts.clear();
    hero->updateMove(s.move);
    EXPECT_NEAR(g.ropeSlideSpeed, s.after, 1e-6f) << s.before;
    EXPECT_EQ(scripts.countOf("PlayerRopeSlide"), s.calls) << s.before;
  }

  // At the far end the speed is 0 and the scripts hear of it every tick.
  Player::interaction().ropeSlideStopped = true;
  // A speed well above 0 shows that the far end stops the slide at once, not by 0.01 a tick.
  g.ropeSlideSpeed = 1.0f;
  scripts.clear();
  hero->updateMove(&forward);
  hero->updateMove(&forward);
  EXPECT_EQ(g.ropeSlideSpeed, 0.0f);
  EXPECT_EQ(globalCalls(), (std::vector<std::string>{"resetPlayingSlide", "resetPlayingSlide"}));

  // Only a living hero slides.
  Player::interaction().ropeSlideStopped = false;
  // Both updates below ask for forward on a rope. If either counted, the shared speed would leave
  // 1.0.
  g.ropeSlideSpeed = 1.0f;
  Player* grunt = fresh(gruntData);
  grunt->movementFlags().onRope = true;
  grunt->updateMove(&forward);
  // Full damage disables the hero, while his rope flag from the start of the test stays set.
  hero->setDamageLevel(heroData->maxDamage);
  ASSERT_EQ(hero->getDamageState(), ShapeBase::Disabled);
  hero->updateMove(&forward);
  EXPECT_EQ(g.ropeSlideSpeed, 1.0f);
}

TEST_F(PlayerMoveTest, AirControlAndResistance) {
  // The most speed that air control may add in one tick: 360 / 9 * 0.032 * 0.3 = 0.384.
  const F32 airMax = 360.0f / 9.0f * 0.032f * 0.3f;
  struct Case {
    const char* what;
    Point3F velocity;
    Move move;
    F32 drag;
    Point3F expect;
  };
  // Full forward asks for 4 * 0.5 = 2 and gets 0.384; a sixteenth asks for 0.125 and gets all of
  // it. Resistance takes 0.032 of the speed above 38: 50 loses 0.032 * 12, and 100 is first cut to
  // 80, then loses 0.032 * 42. Going up, gravity comes first, so the excess is 49.52 - 38 = 11.52.
  // Drag also follows gravity, which is why both parts are scaled by 1 - 0.5 * 0.032 = 0.984.
  const Case cases[] = {
      {"air control, limited", {0, 0, 0}, walk(0, 1), 0.0f, {0, airMax, Gravity}},
      {"air control, within the limit", {0, 0, 0}, walk(0, 0.0625f), 0.0f, {0, 0.0625f * 4.0f * 0.5f, Gravity}},
      {"horizontal resistance", {50, 0, 0}, NullMove, 0.0f, {50.0f - 0.032f * 12.0f, 0, Gravity}},
      {"horizontal cap", {100, 0, 0}, NullMove, 0.0f, {80.0f - 0.032f * 42.0f, 0, Gravity}},
      {"upward resistance", {0, 0, 50}, NullMove, 0.0f, {0, 0, (50.0f + Gravity) - 0.032f * (12.0f + Gravity)}},
      {"drag", {10, 0, 0}, NullMove, 0.5f, {10.0f * (1.0f - 0.016f), 0, Gravity * (1.0f - 0.016f)}},
  };
  for (const Case& c : cases) {
    fresh(heroData, hero);
    heroData->drag = c.drag;
    // The container update takes the drag from the datablock.
    hero->updateContainer();
    hero->setVelocity(c.velocity);
    hero->updateMove(&c.move);
    const Point3F v = hero->getVelocity();
    EXPECT_NEAR(v.x, c.expect.x, 1e-4f) << c.what;
    EXPECT_NEAR(v.y, c.expect.y, 1e-4f) << c.what;
    EXPECT_NEAR(v.z, c.expect.z, 1e-4f) << c.what;
  }
}

TEST_F(PlayerMoveTest, TriggerCopiesFallingAndMovingOffAScriptedAction) {
  AIPlayerProbe* enemy = registerInRoot(new AIPlayerProbe, gruntData, "Enemy");
  ASSERT_NE(enemy, nullptr);
  // The three triggers stand behind crouching, pushing and walking, and are held together.
  const Move held = pressed({3, 5, 6});
  for (Player* obj : {static_cast<Player*>(hero), static_cast<Player*>(enemy)}) {
    obj->updateMove(&held);
    EXPECT_TRUE(obj->movementFlags().crouching);
    EXPECT_TRUE(obj->pushing);
    // An enemy walks as its AI says, not as a trigger says.
    EXPECT_EQ(obj->movementFlags().walking, obj == hero);
  }
  const Move released = NullMove;
  hero->updateMove(&released);
  EXPECT_FALSE(hero->movementFlags().crouching || hero->pushing || hero->movementFlags().walking);

  // Falling is judged on the speed the move starts with. The first move sees -9.4, which is not
  // enough, and gravity takes it to -9.88; the second sees that and sets the flag.
  hero->setVelocity(Point3F(0, 0, -9.4f));
  hero->updateMove(&released);
  EXPECT_FALSE(hero->movementFlags().falling);
  hero->updateMove(&released);
  EXPECT_TRUE(hero->movementFlags().falling);

  ASSERT_TRUE(hero->setActionThread("wave", false, true, false));
  const U32 wave = hero->getActionAnimation().action;
  // An index past the table's actions shows that this is a scripted animation, the kind that
  // moving off should end.
  ASSERT_GE(wave, U32(PlayerData::NumTableActionAnims));
  // A request whose parts cancel out leaves the scripted action playing.
  const Move cancelling = walk(0.5f, -0.5f);
  hero->updateMove(&cancelling);
  EXPECT_EQ(hero->getActionAnimation().action, wave);
  const Move forward = walk(0, 1);
  hero->updateMove(&forward);
  EXPECT_EQ(hero->getActionAnimation().action, Player::NullAction);
}

TEST_F(PlayerMoveTest, LiquidCallsOnTheServerAndTheExitSoundOnTheClient) {
  startConnections();
  Player* ghost = ghostAfterPackets(hero);
  ASSERT_NE(ghost, nullptr);
  const Move still = NullMove;

  hero->setWaterCoverage(0.5f);
  hero->setLiquidType(2);
  hero->updateMove(&still);
  // Coverage and type are set again so that the second move also finds him in the liquid; entering
  // is still reported once.
  hero->setWaterCoverage(0.5f);
  hero->setLiquidType(2);
  hero->updateMove(&still);
  ASSERT_EQ(scripts.countOf("onEnterLiquid"), 1u);
  EXPECT_EQ(scripts.callsTo("onEnterLiquid")[0].args,
            (std::vector<std::string>{heroData->getIdString(), hero->getIdString(), "0.5", "2"}));
  EXPECT_TRUE(hero->isInLiquid());
  // The leave call still carries type 2, the last one set.
  hero->setWaterCoverage(0.0f);
  hero->updateMove(&still);
  ASSERT_EQ(scripts.countOf("onLeaveLiquid"), 1u);
  EXPECT_EQ(scripts.callsTo("onLeaveLiquid")[0].args,
            (std::vector<std::string>{heroData->getIdString(), hero->getIdString(), "2"}));
  EXPECT_FALSE(hero->isInLiquid());

  // The client copy is in once covered, out again below 0.8, with a splash only at speed.
  scripts.clear();
  SFX->clearEvents();
  struct Step {
    F32 coverage;
    F32 speed;
    bool inLiquid;
    U32 sounds;
  };
  // The server's hero was in at 0.5, but the copy is not in even at 0.95. At 0.85 it is still in
  // despite its speed. It leaves at 0.7 with speed 3, above exitSplashSoundVelocity of 2, and
  // splashes; the last exit at speed 1 is silent. The sound counts add up over the steps, so a
  // repeated 1 means nothing new was played.
  const Step steps[] = {{0.95f, 0, false, 0}, {1.0f, 0, true, 0}, {0.85f, 5, true, 0}, {0.7f, 3, false, 1},
                        {1.0f, 0, true, 1},   {0.5f, 1, false, 1}};
  for (const Step& s : steps) {
    ghost->setWaterCoverage(s.coverage);
    ghost->setVelocity(Point3F(s.speed, 0, 0));
    ghost->updateMove(&still);
    EXPECT_EQ(ghost->isInLiquid(), s.inLiquid) << s.coverage;
    EXPECT_EQ(SFX->countEvents(SFXSystem::Event::Played, "ExitSplash"), s.sounds) << s.coverage;
  }
  // The copy went in and out twice without a script call; those belong to the server.
  EXPECT_TRUE(scripts.calls().empty());
}

TEST_F(PlayerMoveTest, JumpWhileSeatedAsksTheServersScriptsToDismount) {
  ShapeBaseData* seatData = makeShapeData("SeatData", "");
  ShapeBaseProbe* seat = makeShape(seatData);
  ASSERT_NE(seat, nullptr);
  startConnections();
  const Move jump = pressed({2});
  // On his feet the same trigger is only a jump.
  hero->updateMove(&jump);
  EXPECT_EQ(scripts.countOf("doDismount"), 0u);
  // The jump just made left a delay. Clearing it lets the last check show that no jump was made
  // from the seat.
  hero->setJumpDelay(0);
  ASSERT_TRUE(seat->mountObject(hero, 1));
  Player* ghost = ghostAfterPackets(hero);
  ASSERT_NE(ghost, nullptr);
  server->sendPacket();
  // The copy has to be seated as well, or its silence in the loop below would prove nothing.
  ASSERT_NE(ghost->getObjectMount(), nullptr);
  for (S32 i = 0; i < 2; i++) {
    hero->updateMove(&jump);
    ghost->updateMove(&jump);
  }
  // Two calls from four moves: the server's player asks on each tick that the trigger is down, and
  // the copy never does.
  ASSERT_EQ(scripts.countOf("doDismount"), 2u);
  EXPECT_EQ(scripts.callsTo("doDismount")[0].args,
            (std::vector<std::string>{heroData->getIdString(), hero->getIdString()}));
  // Seated, no jump is tried.
  EXPECT_EQ(hero->getJumpDelay(), 0);
  // The copy gets off before the test's end takes the datablocks away.
  ghost->unmount();
}

}  // namespace
