// What the move triggers start: the hero's combos, melee and ranged attacks with their gating,
// the enemy's attack requests, the death action, blocking, pushing and picking up.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "game/gameConnection.h"
#include "game/player/playerFixture.h"
#include "platform/platformRandom.h"
#include "sceneGraph/objectTypes.h"

// A player with the enemies' type bit, on any datablock.
class CombatAIProbe : public Player {
  typedef Player Parent;

 public:
  // The bit is set in the constructor, so it is already there when the object is registered. It is
  // all that sets this class apart from a plain Player on the same datablock.
  CombatAIProbe() { mTypeMask |= AIObjectType; }
  DECLARE_CONOBJECT(CombatAIProbe);
};
IMPLEMENT_CONOBJECT(CombatAIProbe);

namespace {

// Triggers that are not listed keep their NullMove value, so an empty list gives the same move as
// NullMove. The numbers index move.trigger directly, without a range check.
Move moveWith(std::initializer_list<S32> triggers) {
  Move move = NullMove;
  for (S32 t : triggers)
    move.trigger[t] = true;
  return move;
}

class PlayerCombatTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    addFullShape("hero");
    data = makePlayerData("DorunData", "shapeFile = \"shapes/hero.sbt\";");
    enemyData = makePlayerData("GuardData", "shapeFile = \"shapes/hero.sbt\";");
    ASSERT_TRUE(data && enemyData);
    // The script functions are defined before the first player is made, so calls made while it is
    // being added already find them. Tests that compare the whole call list rely on arm to drop
    // what was recorded by then.
    for (const char* fn : {"resetplayercontrols", "blockmoves", "blockjump", "ResetAIReactionToAttack",
                           "resetkeystring", "CallMeleeWeaponFire", "Unblockjump", "PickAnimationDone"})
      scripts.define(nullptr, fn);
    // This lambda and the next two capture the fixture and read its fields when they are called. A
    // test therefore changes what the scripts answer by assigning reaction, keys or weapon,
    // without defining anything again.
    scripts.define(nullptr, "GetAIReactionToAttack", [this](SimObject*, const ScriptRecorder::Call&) { return reaction; });
    scripts.define(nullptr, "getkeystring", [this](SimObject*, const ScriptRecorder::Call&) { return keys; });
    scripts.define("Player", "GetWeaponTypeInHand", [this](SimObject*, const ScriptRecorder::Call&) { return weapon; });
    scripts.define("Player", "PlayCombo");
    for (const char* db : {"DorunData", "GuardData"})
      for (const char* cb : {"onAdd", "onRemove", "onNewDataBlock", "animationDone", "AttackAnimationDone",
                             "BlockAnimationDone", "onDisabled", "onEnabled"})
        scripts.define(db, cb);
    hero = makePlayer(data, "Hero");
    ASSERT_NE(hero, nullptr);
    startConnections();
    // The client copy comes out of the connection traffic, so the hero has to exist and the
    // connections have to be started before this. From here on hero is the server object and ghost
    // its client counterpart.
    ghost = ghostAfterPackets(hero);
    ASSERT_NE(ghost, nullptr);
  }

  // An open action, no attack running, trigger 0 seen up: ready to attack.
  void arm(Player* p) {
    // The order matters: the action is opened and the running attack dropped first, then an update
    // with every trigger up lets the player note the release. The recorder is cleared last, so
    // calls made while arming do not count in the test.
    p->setActionThread(Player::RootAnim, true, false, false, false, true);
    p->attackInProgress = false;
    const Move released = NullMove;
    p->updateActionTriggers(&released);
    scripts.clear();
  }
  // A one-second action that waits for its end, not there yet.
  static void busy(Player* p, U32 action = Player::BlockAnim) {
    // The call differs from the one in arm in its fourth argument alone, which makes the action
    // hold until its end. Neither attackInProgress nor the recorder is touched here, so callers
    // set those themselves when they matter.
    p->setActionThread(action, true, false, true, false, true);
  }
  static U32 actionOf(const Player* p) { return p->getActionAnimation().action; }
  // Lists every recorded call in order, so comparing it with an expected list also proves that
  // nothing else was called, which countOf on one name cannot show.
  std::vector<std::string> callNames() const {
    std::vector<std::string> out;
    for (const ScriptRecorder::Call& c : scripts.calls())
      out.push_back(c.name);
    return out;
  }
  // One attack press on the ghost, from an armed state.
  void attackOnce(Player* p) {
    // arm empties the recorder, so whatever it holds afterwards belongs to this single press. The
    // trigger counts as held from then on: a second attack needs a release, which the next arm
    // supplies.
    arm(p);
    const Move press = moveWith({0});
    p->updateActionTriggers(&press);
  }

  PlayerData* data = nullptr;
  PlayerData* enemyData = nullptr;
  // The server object; ghost below is the client copy of the same player. Most attack checks run
  // on the ghost because the server copy does not start the hero's attacks.
  Player* hero = nullptr;
  Player* ghost = nullptr;
  std::string reaction;
  std::string keys;
  std::string weapon = "SmallMelee";
};

TEST_F(PlayerCombatTest, CombosStartTheirActionInTheCallOrder) {
  struct Case {
    const char* keys;
    U32 action;
  };
  const Case combos[] = {{"Q", 35}, {"E", 36}, {"Q Q", 37}, {"E E", 38}, {"Q E", 39}, {"E Q", 40}};
  for (const Case& c : combos) {
    keys = c.keys;
    attackOnce(ghost);
    EXPECT_EQ(actionOf(ghost), c.action) << c.keys;
    // The enemy's reaction is asked before anything else, then the weapon, then the keys. The key
    // string is reset before PlayCombo runs, yet PlayCombo still receives the keys, as its second
    // argument.
    EXPECT_EQ(callNames(), (std::vector<std::string>{"GetAIReactionToAttack", "GetWeaponTypeInHand", "getkeystring",
                                                     "resetkeystring", "PlayCombo"}))
        << c.keys;
    const auto played = scripts.callsTo("PlayCombo");
    ASSERT_EQ(played.size(), 1u) << c.keys;
    EXPECT_EQ(played[0].thisId, ghost->getId());
    EXPECT_EQ(played[0].args, (std::vector<std::string>{ghost->getIdString(), c.keys}));
    // The recorded resetkeystring does not touch the fixture's keys, which still hold the combo.
    // The emptied string is therefore the player's own doing.
    EXPECT_STREQ(Player::shared().comboKeyString, "") << c.keys;
    EXPECT_TRUE(ghost->attackInProgress);
  }

  // Three keys, or a key in the wrong case, are no combo: the weapon attacks and the string stays.
  for (const char* other : {"Q Q Q", "q"}) {
    keys = other;
    attackOnce(ghost);
    EXPECT_EQ(scripts.countOf("PlayCombo"), 0u) << other;
    EXPECT_EQ(scripts.countOf("CallMeleeWeaponFire"), 1u) << other;
    // No seed is set here, so either of the two SmallMelee variants, 43 or 44, may be drawn.
    EXPECT_GE(actionOf(ghost), 43u) << other;
    EXPECT_LE(actionOf(ghost), 44u) << other;
    EXPECT_STREQ(Player::shared().comboKeyString, other);
  }
}

TEST_F(PlayerCombatTest, MeleeAttacksByWeaponVariantAndMotion) {
  struct Weapon {
    const char* type;
    // variant1 is the action expected when the script is told "1", variant0 the one for "0".
    // special goes with "-1", where no variant is drawn.
    U32 variant1, variant0, special;
  };
  const Weapon weapons[] = {{"SmallMelee", 43, 44, 45}, {"MediumMelee", 46, 47, 48}, {"HeavyMelee", 49, 50, 51}};
  // Turned, so that the local speed is measured in the body's axes.
  ghost->setTransform(MatrixF(EulerF(0, 0, 1.0f), Point3F(0, 0, 0)));
  // Gives the arguments only if there was exactly one call. Otherwise the single word "none" fails
  // every comparison, and the size check in the seed loop stops the test before args[1] is read.
  auto fireArgs = [this] {
    const auto calls = scripts.callsTo("CallMeleeWeaponFire");
    return calls.size() == 1 ? calls[0].args : std::vector<std::string>{"none"};
  };
  for (const Weapon& w : weapons) {
    weapon = w.type;
    struct Motion {
      Point3F velocity;
      bool moving;
    };
    // The limit lies above 0.49 and no higher than 0.5, and it applies to the whole length: (0,
    // 0.3, 0.4) has length 0.5 and counts as moving though neither part would do so alone.
    // Vertical speed is included.
    for (const Motion& m : {Motion{{0, 0, 0}, false}, Motion{{0.49f, 0, 0}, false}, Motion{{0, 0.3f, 0.4f}, true},
                            Motion{{2, 1, 0}, true}}) {
      ghost->setVelocity(m.velocity);
      ghost->specialMove = true;
      attackOnce(ghost);
      // Motion wins over the special move: action 52 plays for all three weapons, while the script
      // still gets "-1" for the variant and "1" for moving.
      EXPECT_EQ(actionOf(ghost), m.moving ? 52u : w.special) << w.type;
      EXPECT_EQ(fireArgs(), (std::vector<std::string>{"-1", m.moving ? "1" : "0"})) << w.type;
      EXPECT_EQ(ghost->getMovingAttack(), m.moving) << w.type;

      // Without the special move the variant is drawn; a seed gives the same draw again.
      ghost->specialMove = false;
      std::set<std::string> variants;
      // Sixteen seeds are enough for both variants to turn up, which the set is checked for after
      // the loop. The seed is set again before the second attack because the first one has already
      // used up its draw.
      for (U32 seed = 1; seed <= 16; seed++) {
        Platform::setRandomSeed(seed);
        attackOnce(ghost);
        const std::vector<std::string> args = fireArgs();
        ASSERT_EQ(args.size(), 2u) << w.type;
        variants.insert(args[0]);
        EXPECT_EQ(args[1], m.moving ? "1" : "0");
        const U32 standing = args[0] == "1" ? w.variant1 : w.variant0;
        EXPECT_EQ(actionOf(ghost), m.moving ? 52u : standing) << w.type << " variant " << args[0];
        const U32 first = actionOf(ghost);
        Platform::setRandomSeed(seed);
        attackOnce(ghost);
        EXPECT_EQ(fireArgs(), args) << seed;
        EXPECT_EQ(actionOf(ghost), first) << seed;
      }
      EXPECT_EQ(variants, (std::set<std::string>{"0", "1"})) << w.type;
    }
  }
}

TEST_F(PlayerCombatTest, RangedAndOtherWeapons) {
  struct Case {
    const char* weapon;
    bool brick;
    U32 action;
  };
  // RootAnim in the last two rows is simply what arm left running: those weapon types start no
  // action and call no melee script.
  const Case cases[] = {{"Pistol", false, 55}, {"ShotGun", false, 55}, {"Automatic", true, 56},
                        {"Knife", false, Player::RootAnim}, {"", false, Player::RootAnim}};
  for (const Case& c : cases) {
    weapon = c.weapon;
    ghost->throwBrick = c.brick;
    attackOnce(ghost);
    EXPECT_EQ(actionOf(ghost), c.action) << c.weapon;
    EXPECT_EQ(scripts.countOf("CallMeleeWeaponFire"), 0u) << c.weapon;
    // Whatever came of it, the attack is under way until an action ends.
    EXPECT_TRUE(ghost->attackInProgress) << c.weapon;
  }
}

TEST_F(PlayerCombatTest, WhenTheHeroMayAttack) {
  const Move press = moveWith({0});
  const Move release = NullMove;
  // The reaction query is the first thing an accepted press does, so one such call stands for one
  // attack. The recorder has to be cleared beforehand, since a count of two also reads as no
  // attack.
  auto attacked = [this] { return scripts.countOf("GetAIReactionToAttack") == 1; };

  // Holding the trigger attacks once; a release arms the next one.
  attackOnce(ghost);
  EXPECT_TRUE(attacked());
  EXPECT_FALSE(ghost->getAttackReleased());
  for (S32 i = 0; i < 3; i++) {
    // The action is opened and the attack flag dropped by hand, leaving the held trigger as the
    // one thing that can refuse the press. arm would not do here, because it also releases the
    // trigger.
    ghost->setActionThread(Player::RootAnim, true, false, false, false, true);
    ghost->attackInProgress = false;
    scripts.clear();
    ghost->updateActionTriggers(&press);
    EXPECT_FALSE(attacked());
  }
  ghost->updateActionTriggers(&release);
  EXPECT_TRUE(ghost->getAttackReleased());
  ghost->updateActionTriggers(&press);
  EXPECT_TRUE(attacked());

  // A running attack blocks until the action update ends an action.
  arm(ghost);
  // Set after arm, which clears it. The later press succeeds without a release in between, so a
  // press refused during a running attack does not use up the earlier release.
  ghost->attackInProgress = true;
  ghost->updateActionTriggers(&press);
  EXPECT_FALSE(attacked());
  // The bound of eight updates keeps the loop finite if no action ever ends; the check after it
  // then fails.
  for (S32 i = 0; i < 8 && ghost->attackInProgress; i++)
    ghost->updateActionThread();
  EXPECT_FALSE(ghost->attackInProgress);
  scripts.clear();
  ghost->updateActionTriggers(&press);
  EXPECT_TRUE(attacked());

  Player::Variables& vars = Player::variables();
  struct Case {
    const char* what;
    std::function<void()> set;
    std::function<void()> undo;
    Player* who;
  };
  // Each row takes an armed player and adds one obstacle. The undo step matters because the
  // variables and the connection outlive the row, and a leftover would refuse the next press for
  // the wrong reason.
  const Case blocked[] = {
      {"the server copy", [] {}, [] {}, hero},
      {"a waiting action", [this] { busy(ghost); }, [] {}, ghost},
      {"first person",
       [this] {
         client->setControlObject(ghost);
         client->setFirstPerson(true);
       },
       [this] {
         client->setFirstPerson(false);
         client->setControlObject(nullptr);
       },
       ghost},
      {"specialropewalk", [&] { vars.specialRopeWalk = true; }, [&] { vars.specialRopeWalk = false; }, ghost},
      {"specialmoves", [&] { vars.specialMoves = true; }, [&] { vars.specialMoves = false; }, ghost},
      {"ledgemoves", [&] { vars.ledgeMoves = true; }, [&] { vars.ledgeMoves = false; }, ghost},
  };
  for (const Case& c : blocked) {
    arm(c.who);
    // This has to follow arm: arm would replace the waiting action that one of the rows puts in
    // place.
    c.set();
    c.who->updateActionTriggers(&press);
    EXPECT_FALSE(attacked()) << c.what;
    EXPECT_TRUE(c.who->getAttackReleased()) << c.what;
    c.undo();
  }

  // The climbing variables hold back the hero only.
  Player* guard = makePlayer(enemyData);
  ASSERT_NE(guard, nullptr);
  Player* guardGhost = ghostAfterPackets(guard);
  ASSERT_NE(guardGhost, nullptr);
  // The same variable that just stopped the ghost is set again, so the difference in outcome comes
  // from the player being an enemy.
  vars.specialMoves = true;
  attackOnce(guardGhost);
  EXPECT_TRUE(attacked());
  vars.specialMoves = false;
}

TEST_F(PlayerCombatTest, ADefendingEnemyTurnsTheAttackIntoARecoil) {
  reaction = "Defending";
  // Idle is switched on and the clock moved to 4000 beforehand, so that the cleared flag and the
  // new stamp can be told from values that were already there.
  Player::shared().playerIdle = true;
  Sim::advanceToTime(4000);
  attackOnce(ghost);
  // The attack ends with the recoil: neither the weapon nor the key string is asked for, and no
  // melee script is called.
  EXPECT_EQ(callNames(), (std::vector<std::string>{"GetAIReactionToAttack", "ResetAIReactionToAttack"}));
  EXPECT_EQ(actionOf(ghost), 58u);
  EXPECT_FALSE(Player::shared().playerIdle);
  EXPECT_EQ(Player::shared().idleStartTime, 4000u);
  EXPECT_TRUE(ghost->attackInProgress);
}

TEST_F(PlayerCombatTest, TheDeadHeroPlaysItsDeathOnBothCopies) {
  Player* guard = makePlayer(enemyData);
  ASSERT_NE(guard, nullptr);
  hero->setDamageLevel(data->maxDamage);
  guard->setDamageLevel(enemyData->maxDamage);
  // No packets are exchanged after the damage, so the client copy is given its state directly.
  ghost->setDamageState(ShapeBase::Disabled);
  ASSERT_STREQ(hero->getStateName(), "Dead");
  const Move press = moveWith({0});
  for (Player* p : {hero, ghost, guard}) {
    // A waiting action blocks an attack but not the death action: both hero copies go from
    // BlockAnim to 42, while the equally dead guard stays in BlockAnim.
    busy(p);
    p->attackInProgress = false;
    p->updateActionTriggers(&press);
  }
  EXPECT_EQ(actionOf(hero), 42u);
  EXPECT_EQ(actionOf(ghost), 42u);
  EXPECT_EQ(actionOf(guard), Player::BlockAnim);
  // Dead, the hero does not attack even with an open action.
  arm(ghost);
  // Opened after arm, since arm runs a trigger update on the dead ghost. With the action open and
  // the trigger armed, death is what refuses the attack.
  ghost->setActionThread(42, true, false, false, false, true);
  ghost->updateActionTriggers(&press);
  EXPECT_EQ(scripts.countOf("GetAIReactionToAttack"), 0u);
}

TEST_F(PlayerCombatTest, EnemyAttackRequests) {
  Player* guard = makePlayer(enemyData);
  ASSERT_NE(guard, nullptr);
  Player* guardGhost = ghostAfterPackets(guard);
  ASSERT_NE(guardGhost, nullptr);
  const Move none = NullMove;

  // A shot plays on both copies even while another action waits.
  for (bool brick : {false, true}) {
    for (Player* p : {guard, guardGhost}) {
      busy(p);
      p->aiShootRequest = true;
      p->throwBrick = brick;
      p->updateActionTriggers(&none);
      EXPECT_EQ(actionOf(p), brick ? 56u : 55u) << brick;
      // A request left standing would carry into the melee cases below, where a shot would replace
      // the expected action.
      p->aiShootRequest = false;
    }
  }

  // A melee request plays on the client only, with an open action, while not Disabled.
  struct Case {
    const char* what;
    Player* who;
    bool open;
    ShapeBase::DamageState state;
    bool plays;
  };
  const Case cases[] = {
      {"server", guard, true, ShapeBase::Enabled, false},
      {"client", guardGhost, true, ShapeBase::Enabled, true},
      {"client, waiting action", guardGhost, false, ShapeBase::Enabled, false},
      {"client, disabled", guardGhost, true, ShapeBase::Disabled, false},
      {"client, destroyed", guardGhost, true, ShapeBase::Destroyed, true},
  };
  // The attack is drawn at random, so a case that plays is checked for membership in this set and
  // not for one number.
  const std::set<U32> attacks = {41, 59, 60, 61, 62, 63, 64, 65, 66};
  for (const Case& c : cases) {
    c.who->setDamageState(c.state);
    if (c.open)
      c.who->setActionThread(Player::RootAnim, true, false, false, false, true);
    else
      busy(c.who);
    const U32 before = actionOf(c.who);
    c.who->aiAttackRequest = true;
    c.who->updateActionTriggers(&none);
    if (c.plays)
      EXPECT_EQ(attacks.count(actionOf(c.who)), 1u) << c.what << ": " << actionOf(c.who);
    else
      EXPECT_EQ(actionOf(c.who), before) << c.what;
    c.who->aiAttackRequest = false;
    c.who->setDamageState(ShapeBase::Enabled);
  }

  // Each of the nine attacks comes up; the same seed draws the same one.
  std::set<U32> seen;
  for (U32 seed = 1; seed <= 200; seed++) {
    U32 first = 0;
    for (S32 again = 0; again < 2; again++) {
      // Both rounds start from the same seed and the same open action. The second round has to
      // reopen it because the first one left an attack running.
      Platform::setRandomSeed(seed);
      guardGhost->setActionThread(Player::RootAnim, true, false, false, false, true);
      guardGhost->aiAttackRequest = true;
      guardGhost->updateActionTriggers(&none);
      if (again == 0)
        first = actionOf(guardGhost);
    }
    EXPECT_EQ(actionOf(guardGhost), first) << seed;
    seen.insert(first);
  }
  EXPECT_EQ(seen, attacks);

  // While the hero blocks, every melee request is a recoil.
  Player::shared().blockAnimActive = true;
  // aiAttackRequest is still up from the last round of the loop, so it is not set again. The
  // recoil, 58, is outside the nine drawn attacks.
  guardGhost->setActionThread(Player::RootAnim, true, false, false, false, true);
  guardGhost->updateActionTriggers(&none);
  EXPECT_EQ(actionOf(guardGhost), 58u);
}

TEST_F(PlayerCombatTest, BlockingNeedsTheTriggerAnOpenActionAndAWeapon) {
  server->setControlObject(hero);
  // It shares the hero's datablock, so the type bit is what makes the two first-person rows end
  // differently.
  CombatAIProbe* aiHero = registerInRoot(new CombatAIProbe, data, "AIHero");
  Player* guard = makePlayer(enemyData);
  ASSERT_TRUE(aiHero && guard);
  Player::SharedState& shared = Player::shared();
  struct Case {
    const char* what;
    Player* who;
    bool trigger;
    bool open;
    const char* weapon;
    bool firstPerson;
    // asks and blocks are separate because the weapon is queried, and idle cleared, before the
    // block is decided. An empty hand or first person stops the block after that point, a raised
    // trigger or a waiting action before it.
    bool asks;    // idle cleared, clock stamped, weapon asked
    bool blocks;
  };
  const Case cases[] = {
      {"hero with a weapon", hero, true, true, "Pistol", false, true, true},
      {"client copy", ghost, true, true, "Pistol", false, true, true},
      {"enemy", guard, true, true, "HeavyMelee", false, true, true},
      {"empty hand", hero, true, true, "", false, true, false},
      {"first-person hero", hero, true, true, "Pistol", true, true, false},
      {"first-person hero with the AI bit", aiHero, true, true, "Pistol", true, true, true},
      {"trigger up", hero, false, true, "Pistol", false, false, false},
      {"waiting action", hero, true, false, "Pistol", false, false, false},
  };
  SimTime now = 1000;
  for (const Case& c : cases) {
    // First person applies to the object the connection controls, so control follows the row
    // between the two heroes. Rows for the ghost and the guard leave it where it was.
    if (c.who == aiHero)
      server->setControlObject(aiHero);
    else if (c.who == hero)
      server->setControlObject(hero);
    server->setFirstPerson(c.firstPerson);
    weapon = c.weapon;
    if (c.open)
      c.who->setActionThread(Player::RootAnim, true, false, false, false, true);
    else
      busy(c.who, Player::PickupAnim);
    const U32 before = actionOf(c.who);
    shared.playerIdle = true;
    shared.blockAnimActive = false;
    shared.idleStartTime = 0;
    // Every row gets its own time, 1100 for the first and 1800 for the eighth, and the stamp
    // starts at 0, so a stamp from an earlier row cannot pass for this one's.
    Sim::advanceToTime(now += 100);
    scripts.clear();
    const Move move = c.trigger ? moveWith({1}) : NullMove;
    c.who->updateActionTriggers(&move);
    EXPECT_EQ(shared.playerIdle, !c.asks) << c.what;
    EXPECT_EQ(shared.idleStartTime, c.asks ? now : 0u) << c.what;
    EXPECT_EQ(scripts.countOf("GetWeaponTypeInHand"), c.asks ? 1u : 0u) << c.what;
    EXPECT_EQ(actionOf(c.who), c.blocks ? U32(Player::BlockAnim) : before) << c.what;
    EXPECT_EQ(shared.blockAnimActive, c.blocks) << c.what;
  }
}

TEST_F(PlayerCombatTest, PushAndPickUpOnBothCopies) {
  struct Case {
    std::initializer_list<S32> triggers;
    bool open;
    U32 action;
  };
  // With both triggers down the push, 54, wins over the pick-up, 57. A waiting action refuses
  // either and stays as it was.
  const Case cases[] = {
      {{6}, true, 54}, {{7}, true, 57}, {{6, 7}, true, 54}, {{6}, false, Player::BlockAnim}, {{7}, false, Player::BlockAnim},
      {{}, true, Player::RootAnim},
  };
  for (Player* p : {hero, ghost})
    for (const Case& c : cases) {
      if (c.open)
        p->setActionThread(Player::RootAnim, true, false, false, false, true);
      else
        busy(p);
      const Move move = moveWith(c.triggers);
      p->updateActionTriggers(&move);
      EXPECT_EQ(actionOf(p), c.action) << (p == hero ? "server " : "client ") << c.action;
    }
}

TEST_F(PlayerCombatTest, AComboActionHoldsTheControlsEveryTick) {
  Player* guard = makePlayer(enemyData);
  ASSERT_NE(guard, nullptr);
  Player::SharedState& shared = Player::shared();
  const Move none = NullMove;
  // The range runs one past the combos at each end: 34 and 41 must leave the controls alone, and
  // so must the guard in any of these actions.
  for (U32 action = 34; action <= 41; action++) {
    for (Player* p : {hero, guard}) {
      busy(p, action);
      shared.blockJumpPending = false;
      scripts.clear();
      // Two updates with no trigger pressed: the three calls have to come once per update, so a
      // combo gives six calls in all and not just three at its start.
      p->updateActionTriggers(&none);
      p->updateActionTriggers(&none);
      const bool combo = p == hero && action >= 35 && action <= 40;
      const std::vector<std::string> once = {"resetplayercontrols", "blockmoves", "blockjump"};
      std::vector<std::string> expected;
      if (combo) {
        expected = once;
        expected.insert(expected.end(), once.begin(), once.end());
      }
      EXPECT_EQ(callNames(), expected) << action;
      EXPECT_EQ(shared.blockJumpPending, combo) << action;
    }
  }
}

}  // namespace
