// The player object: its tick order, the control link and its move split, the Recover state,
// the state names, the hero test, the threads a datablock gives it, and prediction on a client.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "game/cms.h"
#include "game/fx/cameraFXMgr.h"
#include "game/fx/effectRecord.h"
#include "game/fx/particleEmitter.h"
#include "sceneGraph/sceneGraph.h"
#include "game/player/playerFixture.h"
#include "sceneGraph/sceneGraph.h"
#include "ts/tsShapeInstance.h"

namespace {

// Checks the player object on the server and, where a connection is started, its copy on a client.
// Tests make players from a datablock, act on them through C++ or script, and step them by calling
// processTick or advanceTime themselves, so each tick is counted exactly. Script callbacks go to a
// recorder, and triggersOf filters it to see which player a move reached. Client tests must call
// startConnections before they ask for a copy, and server changes reach that copy only through
// packets. Recorded calls, console lines and effects are cleared just before the step under test.
class PlayerObjectTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    addFullShape("hero");
    data = makePlayerData("HeroData", "shapeFile = \"shapes/hero.sbt\";");
    ASSERT_NE(data, nullptr);
    scripts.define(nullptr, "PlayerImpact");
    scripts.define(nullptr, "PlayerLanding");
  }
  // Everything but the listed triggers stays as in NullMove, so a move causes no walking or
  // turning of its own. The indices are not checked and must lie within the trigger array.
  static Move moveWith(std::initializer_list<S32> triggers) {
    Move m = NullMove;
    for (S32 t : triggers)
      m.trigger[t] = true;
    return m;
  }
  // The trigger indices the datablock's "onTrigger" heard for one object, as "index:state".
  std::vector<std::string> triggersOf(Player* obj) {
    // Players may share a datablock and so its onTrigger; the object id in the second argument
    // tells them apart. The order of the calls is kept.
    std::vector<std::string> out;
    for (const ScriptRecorder::Call& c : scripts.callsTo("onTrigger"))
      if (c.args.size() == 4 && c.args[1] == obj->getIdString())
        out.push_back(c.args[2] + ":" + c.args[3]);
    return out;
  }

  PlayerData* data = nullptr;
};

// For each bus message this notes how many script calls had been recorded when it came in, which
// turns "before the move" into a number to compare.
struct BusLog {
  std::vector<std::string> messages;
  std::vector<size_t> scriptCallsSeen;
  ScriptRecorder* recorder = nullptr;
};
// The receiver is registered as a plain function and cannot carry a pointer to the test, so its
// log is global. The recorder must be set before a message arrives, because recordBus uses it
// unchecked.
BusLog gBusLog;
void recordBus(const char* message) {
  gBusLog.messages.push_back(message);
  gBusLog.scriptCallsSeen.push_back(gBusLog.recorder->calls().size());
}

TEST_F(PlayerObjectTest, BusEventsArriveBeforeTheMoveOnceForAllPlayers) {
  scripts.define("HeroData", "onTrigger");
  Player* first = makePlayer(data);
  Player* second = makePlayer(data);
  ASSERT_TRUE(first && second);
  gBusLog = BusLog();
  gBusLog.recorder = &scripts;
  CMS::registerReceiver(CMS::AI_Module, recordBus);
  CMS::postEvent("ai_touched_player", CMS::AI_Module);
  // Drops calls made while the players were created, so the count noted with the message starts
  // from zero.
  scripts.clear();

  const Move move = moveWith({0});
  first->processTick(&move);
  second->processTick(&move);
  // Two ticks ran and the list holds one message: the second player's tick must not deliver it
  // again.
  ASSERT_EQ(gBusLog.messages, std::vector<std::string>{"ai_touched_player"});
  // Delivered before the first player's move reached its datablock.
  EXPECT_EQ(gBusLog.scriptCallsSeen[0], 0u);
  EXPECT_EQ(triggersOf(first), std::vector<std::string>{"0:1"});
  EXPECT_EQ(triggersOf(second), std::vector<std::string>{"0:1"});
}

TEST_F(PlayerObjectTest, TheControlObjectTicksWithTheDriversMove) {
  // The ridden player has its own datablock, so onTrigger has to be defined for both names before
  // either is recorded.
  PlayerData* riddenData = makePlayerData("RiddenData", "shapeFile = \"shapes/hero.sbt\";");
  ASSERT_NE(riddenData, nullptr);
  scripts.define("HeroData", "onTrigger");
  scripts.define("RiddenData", "onTrigger");
  ShapeBaseData* seatData = makeShapeData("SeatData", "");
  ASSERT_NE(seatData, nullptr);

  struct Case {
    const char* what;
    bool mounted;
    bool disabled;
    std::vector<std::string> driver;
    std::vector<std::string> ridden;
  };
  // The move holds triggers 0 and 2, where 2 is the jump. A plain driver passes both on and
  // handles none itself; a mounted one keeps 2 and passes 0 on; a disabled one uses up the move
  // without either object hearing it.
  const Case cases[] = {
      {"plain", false, false, {}, {"0:1", "2:1"}},
      {"mounted: the jump stays with the driver", true, false, {"2:1"}, {"0:1"}},
      {"disabled: the ridden object gets nothing", false, true, {}, {}},
  };
  for (const Case& c : cases) {
    Player* driver = makePlayer(data);
    Player* ridden = makePlayer(riddenData);
    ASSERT_TRUE(driver && ridden);
    ASSERT_TRUE(driver->setControlObject(ridden));
    EXPECT_EQ(ridden->getControllingObject(), driver);
    // A driven object leaves the normal tick processing, since it is ticked by its driver and
    // would otherwise run twice.
    EXPECT_FALSE(ridden->isProcessingTick());
    ShapeBaseProbe* seat = c.mounted ? makeShape(seatData) : nullptr;
    if (seat) {
      ASSERT_TRUE(seat->mountObject(driver, 0));
    }
    if (c.disabled)
      driver->setDamageLevel(driver->getShapeData()->maxDamage);
    scripts.clear();
    const Move move = moveWith({0, 2});
    // Only the driver is ticked, so whatever the ridden object hears came through the link.
    driver->processTick(&move);
    EXPECT_EQ(triggersOf(driver), c.driver) << c.what;
    EXPECT_EQ(triggersOf(ridden), c.ridden) << c.what;
    // The driver goes first, while the ridden object still exists, to show that the link is undone
    // from the driver's side.
    driver->deleteObject();
    // Its driver gone, the object ticks on its own again.
    EXPECT_TRUE(ridden->isProcessingTick()) << c.what;
    ridden->deleteObject();
    if (seat)
      seat->deleteObject();
  }
}

TEST_F(PlayerObjectTest, ControlLinksRefuseCyclesAndMoveObjectsBetweenDrivers) {
  Player* a = makePlayer(data, "PlayerA");
  Player* b = makePlayer(data, "PlayerB");
  Player* c = makePlayer(data, "PlayerC");
  ASSERT_TRUE(a && b && c);
  auto eval = [](const char* text) {
    Con::evaluate((std::string("$r = ") + text + ";").c_str());
    return std::string(Con::getVariable("$r"));
  };
  EXPECT_EQ(eval("PlayerA.setControlObject(PlayerB)"), "1");
  EXPECT_EQ(eval("PlayerB.setControlObject(PlayerC)"), "1");
  // C would drive A, which drives B, which drives C.
  EXPECT_EQ(eval("PlayerC.setControlObject(PlayerA)"), "0");
  // The short cycle: A already drives B. A refusal returns 0 and leaves the existing links as they
  // were, so B still drives C afterwards.
  EXPECT_EQ(eval("PlayerB.setControlObject(PlayerA)"), "0");
  EXPECT_EQ(c->getControlObject(), nullptr);
  EXPECT_EQ(b->getControlObject(), c);
  EXPECT_EQ(a->getControlObject(), b);
  // Scripts get the object's id, or "0" when nothing is driven.
  EXPECT_EQ(eval("PlayerA.getControlObject()"), b->getIdString());

  // A takes C from B.
  EXPECT_EQ(eval("PlayerA.setControlObject(PlayerC)"), "1");
  // An object has one driver at a time, so the new link clears the old driver's. A also let go of
  // B to take C, which is why B ticks on its own again.
  EXPECT_EQ(b->getControlObject(), nullptr);
  EXPECT_EQ(c->getControllingObject(), a);
  EXPECT_TRUE(b->isProcessingTick());
  // Itself, or a name that resolves to nothing, clears the link.
  EXPECT_EQ(eval("PlayerA.setControlObject(PlayerA)"), "1");
  // Naming itself returns 1 and an unknown name returns 0, yet both clear the link; the return
  // value alone does not tell whether something is driven. The link is set again before each way
  // of clearing it.
  EXPECT_EQ(a->getControlObject(), nullptr);
  EXPECT_EQ(eval("PlayerA.setControlObject(PlayerC)"), "1");
  EXPECT_EQ(eval("PlayerA.setControlObject(NoSuchThing)"), "0");
  EXPECT_EQ(a->getControlObject(), nullptr);
  EXPECT_EQ(eval("PlayerA.setControlObject(PlayerC)"), "1");
  Con::evaluate("PlayerA.clearControlObject();");
  EXPECT_EQ(eval("PlayerA.getControlObject()"), "0");
  // Self-clearing: a deleted control object leaves no link behind.
  EXPECT_EQ(eval("PlayerA.setControlObject(PlayerC)"), "1");
  // Deleted while it is still driven, without clearing the link first.
  c->deleteObject();
  EXPECT_EQ(eval("PlayerA.getControlObject()"), "0");
}

TEST_F(PlayerObjectTest, RecoverEndsByTimeOrBySpeed) {
  struct Case {
    const char* what;
    S32 fastFrom;     // first tick moving at 2 units a second; 0 for never
    S32 moveAtTick;   // the tick that returns to Move
  };
  // Recover first counts down its 30 ticks and then holds for up to 120 more; with the ticks on
  // which the phases change, a slow player returns to Move on tick 152. Speed ends only the hold.
  // Being fast from tick 1 therefore gains nothing over being fast from tick 32, while speed at
  // tick 100 ends the hold on that same tick.
  const Case cases[] = {
      {"slow throughout", 0, 152},
      {"fast while the first 30 ticks run out", 1, 32},
      {"fast from the first held tick", 32, 32},
      {"fast late in the hold", 100, 100},
  };
  for (const Case& c : cases) {
    Player* obj = makePlayer(data);
    ASSERT_NE(obj, nullptr);
    scripts.clear();
    obj->setState(Player::RecoverState, 30);
    // The hold is set on entry and does not depend on the number of ticks passed to setState.
    EXPECT_EQ(obj->getReversePending(), 120) << c.what;
    EXPECT_EQ(obj->getActionAnimation().action, U32(Player::LandAnim)) << c.what;
    S32 tick = 0;
    // The bound of 300 makes a state that never ends fail the comparison instead of hanging the
    // test.
    while (obj->getState() == Player::RecoverState && tick < 300) {
      tick++;
      // Set before every tick, because the tick's own physics may change the velocity.
      obj->setVelocity(c.fastFrom && tick >= c.fastFrom ? Point3F(2, 0, 0) : Point3F(0, 0, 0));
      obj->processTick(nullptr);
    }
    EXPECT_EQ(tick, c.moveAtTick) << c.what;
    obj->deleteObject();
  }
}

TEST_F(PlayerObjectTest, EnteringRecoverCallsTheLandingScriptsUnlessLanding) {
  Player* obj = makePlayer(data);
  ASSERT_NE(obj, nullptr);
  scripts.clear();
  obj->setState(Player::RecoverState, 10);
  // Exactly two calls, the impact before the landing.
  ASSERT_EQ(scripts.calls().size(), 2u);
  EXPECT_EQ(scripts.calls()[0].name, "PlayerImpact");
  EXPECT_EQ(scripts.calls()[1].name, "PlayerLanding");
  // Already in Recover: nothing.
  obj->setState(Player::RecoverState, 10);
  EXPECT_EQ(scripts.calls().size(), 2u);

  obj->setState(Player::MoveState);
  scripts.clear();
  // Going back to Move leaves the landing animation as the current action. This is the
  // precondition for the next step: entering Recover again while it plays must not call the
  // scripts a second time.
  ASSERT_EQ(obj->getActionAnimation().action, U32(Player::LandAnim));
  obj->setState(Player::RecoverState, 10);
  EXPECT_TRUE(scripts.calls().empty());
}

TEST_F(PlayerObjectTest, StateNamesInOrderOfPriority) {
  ShapeBaseData* seatData = makeShapeData("SeatData", "");
  ASSERT_NE(seatData, nullptr);
  struct Case {
    bool dead, mounted, recovering;
    const char* name;
  };
  // Each row adds conditions of higher priority on top of lower ones: Dead wins over Mounted,
  // Mounted over Recover, Recover over Move. The last row shows that Dead needs neither of the
  // others.
  const Case cases[] = {{false, false, false, "Move"}, {false, false, true, "Recover"},
                        {false, true, true, "Mounted"}, {true, true, true, "Dead"}, {true, false, false, "Dead"}};
  for (const Case& c : cases) {
    Player* obj = makePlayer(data, "Stated");
    ShapeBaseProbe* seat = makeShape(seatData);
    ASSERT_TRUE(obj && seat);
    if (c.recovering)
      obj->setState(Player::RecoverState, 5);
    if (c.mounted) {
      ASSERT_TRUE(seat->mountObject(obj, 0));
    }
    if (c.dead)
      obj->setDamageLevel(obj->getShapeData()->maxDamage);
    Con::evaluate("$r = Stated.getState();");
    EXPECT_STREQ(Con::getVariable("$r"), c.name);
    // The name "Stated" is used again in the next round, so this player must be gone before the
    // script looks it up.
    obj->deleteObject();
    seat->deleteObject();
  }
}

TEST_F(PlayerObjectTest, OnlyTheExactNameMakesTheHero) {
  // A different case, a trailing space and a longer name that starts the same all fail, so neither
  // a caseless nor a prefix comparison would pass.
  const std::pair<const char*, bool> cases[] = {
      {"DorunData", true}, {"dorundata", false}, {"DorunData ", false}, {"DorunData2", false}};
  for (const auto& [name, hero] : cases) {
    // Built in C++ and registered by hand, since a name with a trailing space cannot be written as
    // a bare script identifier. It sets no fields, so the name is all that distinguishes the rows.
    auto* db = new PlayerData;
    ASSERT_TRUE(db->registerObject(name));
    char error[256];
    ASSERT_TRUE(db->preload(true, error));
    Player* obj = makePlayer(db);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->isHero(), hero) << "'" << name << "'";
    // The player refers to the datablock, so it is deleted first.
    obj->deleteObject();
    db->deleteObject();
  }
}

TEST_F(PlayerObjectTest, TheDataBlockGivesTheThreadsItsShapeCanPlay) {
  Player* obj = makePlayer(data);
  ASSERT_NE(obj, nullptr);
  TSShapeInstance* si = obj->getShapeInstance();
  const TSShape* shape = si->getShape();
  // The default box is 1 by 1 and 2.3 high, centred on the origin in x and y with its bottom at z
  // = 0.
  EXPECT_EQ(obj->getObjBox().minExtents, Point3F(-0.5f, -0.5f, 0.0f));
  EXPECT_EQ(obj->getObjBox().maxExtents, Point3F(0.5f, 0.5f, 2.3f));
  ASSERT_NE(obj->getArmAnimation().thread, nullptr);
  EXPECT_EQ(obj->getArmAnimation().action, U32(data->lookAction));
  EXPECT_EQ(si->getSequence(obj->getArmAnimation().thread), shape->findSequence("look"));
  ASSERT_NE(obj->getHeadVThread(), nullptr);
  EXPECT_EQ(si->getSequence(obj->getHeadVThread()), shape->findSequence("head"));
  ASSERT_NE(obj->getHeadHThread(), nullptr);
  EXPECT_EQ(si->getSequence(obj->getHeadHThread()), shape->findSequence("headside"));
  // The shape does have a recoil sequence, as the copy below shows, but the server object makes no
  // thread for it.
  EXPECT_EQ(obj->getRecoilThread(), nullptr);
  ASSERT_NE(obj->getActionAnimation().thread, nullptr);
  // Arm, two heads, the action.
  EXPECT_EQ(si->threadCount(), 4u);

  startConnections();
  Player* ghost = ghostAfterPackets(obj);
  ASSERT_NE(ghost, nullptr);
  TSShapeInstance* gsi = ghost->getShapeInstance();
  ASSERT_NE(ghost->getRecoilThread(), nullptr);
  EXPECT_EQ(gsi->getSequence(ghost->getRecoilThread()), shape->findSequence("heavy_recoil"));
  // Three threads more than on the server, the recoil among them.
  EXPECT_EQ(gsi->threadCount(), 7u);

  // A shape without the head, look and recoil sequences gets only the action thread; a scaled
  // player keeps its box scaled.
  addCharacterShape("bare", {{"root", {0, 0, 0}}});
  // The box size "2 2 4" becomes extents of -1 to 1 in x and y and 0 to 4 in z.
  PlayerData* bare = makePlayerData("BareData", "shapeFile = \"shapes/bare.sbt\"; boundingBox = \"2 2 4\";");
  ASSERT_NE(bare, nullptr);
  Player* plain = makePlayer(bare);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->getArmAnimation().thread, nullptr);
  EXPECT_EQ(plain->getHeadVThread(), nullptr);
  EXPECT_EQ(plain->getHeadHThread(), nullptr);
  EXPECT_EQ(plain->getShapeInstance()->threadCount(), 1u);
  plain->setScale(Point3F(2, 2, 0.5f));
  // Each axis is scaled on its own: 1 x 2, 1 x 2 and 4 x 0.5 give (2, 2, 2), and the bottom stays
  // at 0.
  EXPECT_EQ(plain->getScaledBox().maxExtents, Point3F(2, 2, 2));
  EXPECT_EQ(plain->getScaledBox().minExtents, Point3F(-2, -2, 0));
}

TEST_F(PlayerObjectTest, ASwapOfDataBlockKeepsAScriptedArmAction) {
  Player* obj = makePlayer(data);
  ASSERT_NE(obj, nullptr);
  ASSERT_TRUE(obj->setArmThread("wave"));
  PlayerData* other = makePlayerData("OtherData", "shapeFile = \"shapes/hero.sbt\";");
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(obj->setDataBlock(other));
  // An action number only has meaning within one datablock's list, so the name is looked up in the
  // new list instead of comparing numbers.
  EXPECT_STREQ(other->actionList[obj->getArmAnimation().action].name, "wave");
  // The look action is not carried by name: the new datablock's own look plays.
  ASSERT_TRUE(obj->setArmThread(U32(data->lookAction)));
  ASSERT_TRUE(obj->setDataBlock(data));
  // Here the expected number comes from the datablock just swapped in, whose look action need not
  // have the same number as the old one's.
  EXPECT_EQ(obj->getArmAnimation().action, U32(data->lookAction));
}

TEST_F(PlayerObjectTest, AClientCopyWithoutMovesStopsAfterItsPredictionTicks) {
  Player* obj = makePlayer(data);
  ASSERT_NE(obj, nullptr);
  startConnections();
  Player* ghost = ghostAfterPackets(obj);
  ASSERT_NE(ghost, nullptr);
  EXPECT_EQ(ghost->getPredictionCount(), 30);
  // A count of 100 outlasts the 40 ticks below, so it serves as a measure of how many ticks really
  // did something.
  ghost->setState(Player::RecoverState, 100);
  for (S32 i = 0; i < 40; i++)
    ghost->processTick(nullptr);
  // Without moves only 30 of the 40 ticks run, so the count goes from 100 to 70 and stays there.
  EXPECT_EQ(ghost->getRecoverTicks(), 70);

  // An update restarts the prediction; a copy that was neither drawn nor updated in the last
  // frame does no physics.
  Con::setIntVariable("Player::maxPredictionTicks", 5);
  obj->setState(Player::RecoverState, 100);
  obj->setVelocity(Point3F(0, 0, 0));
  // The copy predicted a fall with no ground under it; stopped, it warps by distance alone.
  ghost->setVelocity(Point3F(0, 0, 0));
  // The new limit of 5 takes effect with this update, which restarts the prediction count.
  server->sendPacket();
  EXPECT_EQ(ghost->getPredictionCount(), 5);
  ASSERT_EQ(ghost->getState(), Player::RecoverState);
  // Standing still, the update warps in the longest allowed number of (empty) steps first.
  EXPECT_EQ(ghost->getDelta().warpTicks, 3);
  // Warp steps use up no prediction, so the count is still 5 after all three.
  for (S32 i = 0; i < 3; i++)
    ghost->processTick(nullptr);
  EXPECT_EQ(ghost->getPredictionCount(), 5);
  // Any value other than the current frame marks the copy as not drawn. The tick then costs one
  // prediction, 5 to 4, but the Recover count stays at 70.
  ghost->setLastRenderFrame(gClientSceneGraph->getCurrentFrame() + 1);
  ghost->processTick(nullptr);
  EXPECT_EQ(ghost->getPredictionCount(), 4);
  EXPECT_EQ(ghost->getRecoverTicks(), 70);
  // Marked as drawn in the current frame, the same call does run the physics and Recover falls to
  // 69.
  ghost->setLastRenderFrame(gClientSceneGraph->getCurrentFrame());
  ghost->processTick(nullptr);
  EXPECT_EQ(ghost->getRecoverTicks(), 69);
}

TEST_F(PlayerObjectTest, ADriverScopesItselfAndItsMountAndViewsThroughWhatItDrives) {
  Player* driver = makePlayer(data, "Driver");
  Player* ridden = makePlayer(data, "Ridden");
  ShapeBaseData* seatData = makeShapeData("SeatData", "");
  ShapeBaseProbe* seat = makeShape(seatData, "Seat");
  ASSERT_TRUE(driver && ridden && seat);
  // The seat stays out of the scene: only carrying the driver brings it into scope.
  ASSERT_TRUE(seat->mountObject(driver, 0));
  // The driven object stands 3000 units from the driver, so a view taken from the driver would be
  // at the wrong place.
  ridden->setTransform(MatrixF(EulerF(0, 0, 0), Point3F(3000, 0, 0)));
  ASSERT_TRUE(driver->setControlObject(ridden));
  startConnections();
  // The client controls only the driver directly, and the link to the ridden object already exists
  // by then.
  server->setControlObject(driver);
  // The client is passed on down the chain.
  EXPECT_EQ(ridden->getControllingClient(), server);
  CameraScopeQuery query;
  driver->onCameraScopeQuery(server, &query);
  // The query names the driven object as the camera, although it was put to the driver.
  EXPECT_EQ(query.camera, ridden);
  server->sendPacket();
  EXPECT_GE(server->getGhostIndex(driver), 0);
  EXPECT_GE(server->getGhostIndex(seat), 0);
  EXPECT_GE(server->getGhostIndex(ridden), 0);
  server->setControlObject(nullptr);
  // Releasing the driver has to clear the client from the driven object too, or it would keep a
  // stale controller.
  EXPECT_EQ(ridden->getControllingClient(), nullptr);
}

TEST_F(PlayerObjectTest, AClientCopyBringsItsSplashEmittersUnlessTheyFailToRegister) {
  Con::evaluate("datablock ParticleEmitterData(DropEmitter) {};");
  // Slot 1 is left empty, so the expected number of emitters is two, and the gap must not stop
  // slot 2.
  PlayerData* wet = makePlayerData("WetData", "shapeFile = \"shapes/hero.sbt\"; splashEmitter[0] = DropEmitter;"
                                              "splashEmitter[2] = DropEmitter;");
  ASSERT_NE(wet, nullptr);
  Player* obj = makePlayer(wet);
  ASSERT_NE(obj, nullptr);
  // The server object creates none; emitters belong to client copies.
  EXPECT_EQ(EffectRecord::get().count(EffectRecord::Emitter), 0u);
  EffectRecord::get().failAdd[EffectRecord::Emitter] = true;
  clearLines();
  startConnections();
  // The copy itself must still arrive when both of its emitters are refused.
  ASSERT_NE(ghostAfterPackets(obj), nullptr);
  EXPECT_EQ(countLines(ConsoleLogEntry::Warning, "Could not register splash emitter for class: WetData"), 2u);

  EffectRecord::get().failAdd[EffectRecord::Emitter] = false;
  Player* other = makePlayer(wet);
  ASSERT_NE(other, nullptr);
  clearLines();
  ASSERT_NE(ghostAfterPackets(other), nullptr);
  // Only the second player's two are counted, so the ones that failed earlier left nothing behind.
  EXPECT_EQ(EffectRecord::get().count(EffectRecord::Emitter), 2u);
  EXPECT_EQ(countLines(ConsoleLogEntry::Warning, "Could not register splash emitter for class: WetData"), 0u);
}

TEST_F(PlayerObjectTest, TheLocalControlObjectRunsTheCameraEffects) {
  Player* obj = makePlayer(data);
  ASSERT_NE(obj, nullptr);
  startConnections();
  server->setControlObject(obj);
  // Both the copy and the news of which object is controlled have to reach the client before the
  // checks below hold.
  for (S32 i = 0; i < 3; i++)
    server->sendPacket();
  Player* ghost = ghostOfPlayer(obj);
  ASSERT_NE(ghost, nullptr);
  ASSERT_TRUE(ghost->isLocalControlObject());
  EXPECT_FALSE(obj->isLocalControlObject());

  auto* shake = new CameraShake;
  shake->setDuration(1.0f);
  gCamFXMgr.addFX(shake);
  ghost->advanceTime(0.25f);
  EXPECT_EQ(gCamFXMgr.getFXCount(), 1u);
  // 0.25 and not a multiple of it: the effects advance once per call, by the time passed in.
  EXPECT_FLOAT_EQ(shake->getElapsedTime(), 0.25f);
  // First person, the view is shaken too.
  client->setFirstPerson(true);
  // At 0 the rendered pose equals the object's own, so the shake is the only difference left to
  // compare.
  ghost->interpolateTick(0.0f);
  MatrixF expected = ghost->getTransform();
  // The shake multiplies on the right, in the player's own space; the reverse order would swing
  // the view about the world origin.
  expected.mul(gCamFXMgr.getTrans());
  EXPECT_TRUE(ghost->getRenderTransform().equal(expected));
  // A copy that is down drops every effect.
  ghost->setDamageState(ShapeBase::Disabled);
  // The shake is only 0.35 s into its 1 s, so it cannot have run out by itself; it goes because of
  // the damage state.
  ghost->advanceTime(0.1f);
  EXPECT_EQ(gCamFXMgr.getFXCount(), 0u);
}

}  // namespace
