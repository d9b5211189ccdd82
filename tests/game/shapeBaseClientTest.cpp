// The shape object's client copy: control data, first person, frame-time effects (cloak,
// invincibility), sounds as sources, the reflection map, and the damage and visibility threads.

#include <gtest/gtest.h>

#include <algorithm>

#include "console/console.h"
#include "game/shapeBaseFixture.h"
#include "sceneGraph/renderInst.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "ts/tsShapeBuilder.h"
#include "ts/tsShapeInstance.h"

namespace {

// Holds both ends of one object: obj is the server's and ghost its copy on the client. Changes
// made to obj reach ghost with the next sendPacket, while time on the client passes only when a
// test calls advanceTime.
class ShapeBaseClientTest : public ShapeBaseTest {
 protected:
  void SetUp() override {
    ShapeBaseTest::SetUp();
    addShape("hulk", [](TSShapeBuilder& b) {
      b.addNode("root", -1);
      b.addBoxMesh(b.addObject("body", 0), b.addDetail("detail0", 0), Box3F(-1, -1, 0, 1, 1, 2));
      // The order matters: Damage becomes sequence 0 and Visibility sequence 1, the numbers the
      // tests pass to threadPos.
      b.addSequence("Damage", 1, false);
      b.addSequence("Visibility", 1, false);
    });
    Con::evaluate(
        "datablock SFXDescription(OnceDesc) {}; datablock SFXProfile(Bang) { filename = \"b.wav\"; "
        "description = OnceDesc; };");
    // destroyedLevel is below maxDamage, so a damage of 9 is possible and lies past the level at
    // which the damage thread is full.
    data = makeShapeData("HulkData",
                         "shapeFile = \"shapes/hulk.sbt\"; maxDamage = 10; destroyedLevel = 8; maxEnergy = 50;"
                         "dynamicReflection = true;");
    ASSERT_NE(data, nullptr);
    obj = makeShape(data);
    ASSERT_NE(obj, nullptr);
    startConnections();
    server->sendPacket();
    ghost = ghostOfShape(obj);
    ASSERT_NE(ghost, nullptr);
  }
  // Finds the thread that plays the given sequence, since the order of threads need not be that of
  // the sequences. The answer for no such thread is -1, which no expected position between 0 and 1
  // can match.
  F32 threadPos(ShapeBase* shape, S32 seq) {
    TSShapeInstance* si = shape->getShapeInstance();
    for (U32 i = 0; i < si->threadCount(); i++)
      if (si->getSequence(si->getThread(i)) == seq)
        return si->getPos(si->getThread(i));
    return -1.0f;
  }

  ShapeBaseData* data = nullptr;
  ShapeBaseProbe* obj = nullptr;
  ShapeBaseProbe* ghost = nullptr;
};

TEST_F(ShapeBaseClientTest, ControlObjectReceivesEnergyAndKnowsFirstPerson) {
  // Below the maxEnergy of 50, so the level is not cut before it is sent.
  obj->setEnergyLevel(30);
  obj->setRechargeRate(0.5f);
  server->setControlObject(obj);
  server->sendPacket();
  server->sendPacket();
  ASSERT_EQ(client->getControlObject(), ghost);
  EXPECT_FLOAT_EQ(ghost->getEnergyLevel(), 30.0f);
  EXPECT_FLOAT_EQ(ghost->getRechargeRate(), 0.5f);
  EXPECT_FALSE(ghost->isFirstPerson());
  server->setFirstPerson(true);
  server->sendPacket();
  EXPECT_TRUE(ghost->isFirstPerson());
  // The server copy always counts as first person.
  server->setFirstPerson(false);
  EXPECT_TRUE(obj->isFirstPerson());
}

TEST_F(ShapeBaseClientTest, CloakLevelFollowsAtTwicePerSecond) {
  obj->setCloakedState(true);
  server->sendPacket();
  EXPECT_TRUE(ghost->getCloakedState());
  EXPECT_FLOAT_EQ(ghost->getCloakLevel(), 0.0f);   // registered: it moves over time
  // 0.25 seconds at 2 per second give 0.5. The next full second would lead to 2.5 and stops at 1,
  // and 0.1 seconds of uncloaking take off 0.2, leaving 0.8.
  ghost->advanceTime(0.25f);
  EXPECT_FLOAT_EQ(ghost->getCloakLevel(), 0.5f);
  ghost->advanceTime(1.0f);
  EXPECT_FLOAT_EQ(ghost->getCloakLevel(), 1.0f);
  obj->setCloakedState(false);
  server->sendPacket();
  ghost->advanceTime(0.1f);
  EXPECT_FLOAT_EQ(ghost->getCloakLevel(), 0.8f);
}

TEST_F(ShapeBaseClientTest, InvincibilityPulsesUntilItsTimeRunsOut) {
  // The effect lasts 0.1 seconds and the pulse needs 0.2 seconds per unit, so each step of 0.04
  // moves it by 0.04 / 0.2 = 0.2.
  obj->setInvincibleMode(0.1f, 0.2f);
  server->sendPacket();
  ASSERT_TRUE(ghost->isInvincibleOn());
  EXPECT_FLOAT_EQ(ghost->getInvincibleEffect(), 0.0f);
  ghost->advanceTime(0.04f);
  EXPECT_FLOAT_EQ(ghost->getInvincibleEffect(), 0.2f);
  ghost->advanceTime(0.04f);
  EXPECT_FLOAT_EQ(ghost->getInvincibleEffect(), 0.4f);
  // 0.4 reaches fade 1 x 0.3 + 0.05: the pulse turns down.
  ghost->advanceTime(0.04f);
  EXPECT_FLOAT_EQ(ghost->getInvincibleEffect(), 0.2f);
  ghost->advanceTime(0.04f);   // the time has run out
  EXPECT_FALSE(ghost->isInvincibleOn());
  EXPECT_FLOAT_EQ(ghost->getInvincibleEffect(), 0.0f);
}

TEST_F(ShapeBaseClientTest, SoundsPlayAsSourcesOnTheClientOnly) {
  SFXProfile* bang = nullptr;
  ASSERT_TRUE(Sim::findObject("Bang", bang));
  // Counted beforehand, so that the test depends on the change and not on which sources already
  // exist.
  const size_t before = SFXSystem::getSingleton()->getSources().size();
  obj->playAudio(2, bang);
  // Server and client share one sound system in this process, so a source made by the server
  // object would show up in this count.
  EXPECT_EQ(SFXSystem::getSingleton()->getSources().size(), before);
  server->sendPacket();
  ASSERT_TRUE(ghost->getSound(2)->play);
  ASSERT_NE(ghost->getSound(2)->source, nullptr);
  EXPECT_TRUE(ghost->getSound(2)->source->isPlaying());
  MatrixF moved;
  moved.setPosition(Point3F(3, 4, 5));
  ghost->setTransform(moved);
  ghost->advanceTime(0.016f);
  // Checked after advanceTime, which gives the ghost a frame to carry its new position over to the
  // playing source.
  EXPECT_EQ(ghost->getSound(2)->source->getTransform().getPosition(), Point3F(3, 4, 5));
  obj->stopAudio(2);
  server->sendPacket();
  EXPECT_EQ(ghost->getSound(2)->source, nullptr);
  EXPECT_EQ(SFXSystem::getSingleton()->getSources().size(), before);
}

TEST_F(ShapeBaseClientTest, ReflectiveGhostsJoinTheSetWithACubeMap) {
  // Server and client copies use the same datablock, with dynamicReflection on, but only the ghost
  // gets a cube map.
  EXPECT_EQ(obj->getDynamicCubemap(), nullptr);
  ASSERT_NE(ghost->getDynamicCubemap(), nullptr);
  EXPECT_EQ(ghost->getDynamicCubemap()->getWidth(), 256u);
  SimSet* set = Sim::getReflectiveSet();
  EXPECT_NE(std::find(set->begin(), set->end(), ghost), set->end());
}

TEST_F(ShapeBaseClientTest, ReflectionUpdatesRedrawTheCubeMapAtTheObject) {
  MatrixF mat;
  mat.setPosition(Point3F(4, -2, 7));
  ghost->setTransform(mat);
  // Every member of the reflective set is brought up to date, the ghost with it.
  SceneObject::updateReflections(Sim::getReflectiveSet());
  GFXCubemap* cubemap = ghost->getDynamicCubemap();
  ASSERT_NE(cubemap, nullptr);
  // Exactly one update: a single pass over the set redraws the map once.
  EXPECT_EQ(cubemap->getDynamicUpdateCount(), 1u);
  EXPECT_EQ(cubemap->getDynamicPosition(), Point3F(4, -2, 7));
  // The server copy has no cube map, so its update does nothing.
  obj->updateReflection();
  // Still 1: the call on the server object must not reach the ghost's map either.
  EXPECT_EQ(cubemap->getDynamicUpdateCount(), 1u);
}

// Stands in for whatever the platform attaches to draw with a shape.
class CompanionProbe : public SceneObject {
 public:
  // Only records the pointers it was given, so the test can check that both arrive unchanged.
  void renderObject(SceneState* state, RenderInst* ri) override { calls.push_back({state, ri}); }
  std::vector<std::pair<SceneState*, RenderInst*>> calls;
};

TEST_F(ShapeBaseClientTest, RenderCallsReachTheAttachedCompanion) {
  SceneState state(gClientSceneGraph, Point3F(0, 0, 0), 500.0f, 250.0f, ColorF());
  RenderInst ri;
  // Without a companion the call is dropped.
  ghost->renderCompanion(&state, &ri);
  auto* companion = new CompanionProbe;
  ASSERT_TRUE(companion->registerObject());
  ghost->setCompanion(companion);
  ghost->renderCompanion(&state, &ri);
  ASSERT_EQ(companion->calls.size(), 1u);
  EXPECT_EQ(companion->calls[0].first, &state);
  EXPECT_EQ(companion->calls[0].second, &ri);
  // A deleted companion is no longer reached.
  companion->deleteObject();
  // The ghost's reference must clear itself when the companion is deleted; otherwise the call
  // below would go to a destroyed object.
  EXPECT_EQ(ghost->getCompanion(), nullptr);
  ghost->renderCompanion(&state, &ri);
}

TEST_F(ShapeBaseClientTest, DamageAndVisibilityThreadsFollowTheDamage) {
  EXPECT_FLOAT_EQ(threadPos(obj, 0), 0.0f);
  obj->setDamageLevel(4);   // half of destroyedLevel
  EXPECT_FLOAT_EQ(threadPos(obj, 0), 0.5f);
  // 9 / 8 would be 1.125; the thread position is held at 1.
  obj->setDamageLevel(9);
  EXPECT_FLOAT_EQ(threadPos(obj, 0), 1.0f);
  // Destruction swaps the two threads: damage goes back to its start although the level is still
  // 9, and visibility jumps to its end.
  obj->setDamageState(ShapeBase::Destroyed);
  EXPECT_FLOAT_EQ(threadPos(obj, 0), 0.0f);
  EXPECT_FLOAT_EQ(threadPos(obj, 1), 1.0f);
  server->sendPacket();
  // The ghost never had its damage set directly, so its threads must follow from what the packet
  // carried.
  EXPECT_FLOAT_EQ(threadPos(ghost, 1), 1.0f);
  EXPECT_FLOAT_EQ(threadPos(ghost, 0), 0.0f);
}

}  // namespace
