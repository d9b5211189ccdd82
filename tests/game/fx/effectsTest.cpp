// The client's effect stand-ins: emitters counting particles and deleting themselves once empty,
// splashes, explosions and debris recorded and gone after their lifetime, forced registration
// failures, and the camera-shake manager.

#include <gtest/gtest.h>

#include "console/console.h"
#include "core/bitStream.h"
#include "game/fx/cameraFXMgr.h"
#include "game/fx/debris.h"
#include "game/fx/effectRecord.h"
#include "game/fx/explosion.h"
#include "game/fx/particleEmitter.h"
#include "game/fx/projectileData.h"
#include "game/fx/splash.h"
#include "game/gameTestObjects.h"
#include "game/processList.h"

namespace {
// Drives client effects by hand: a test sets a datablock on an effect, registers it, then steps
// the client process list and watches it act and delete itself. The datablocks come from script,
// with short lifetimes that a few 16 to 64 ms frames can outlast. EffectRecord, which logs
// registrations and can force them to fail, and gCamFXMgr, which holds the camera shakes, are
// global. Both are therefore emptied before and after each test. The last tests need no frames:
// they check console types and the packing of datablocks.
class EffectsTest : public LoopbackTest {
 protected:
  void SetUp() override {
    LoopbackTest::SetUp();
    EffectRecord::reset();
    gCamFXMgr.clear();
    Con::evaluate(
        "datablock ParticleEmitterData(Bubbles) { ejectionPeriodMS = 10; lifetimeMS = 100; };"
        "datablock SplashData(BigSplash) { lifetimeMS = 64; };"
        "datablock ExplosionData(Bang) { lifetimeMS = 500; shakeCamera = true; camShakeDuration = 0.1; };"
        "datablock DebrisData(Casing) { lifetime = 0.1; };"
        "datablock ProjectileData(Bolt) { muzzleVelocity = 80; };");
    ASSERT_TRUE(Sim::findObject("Bubbles", bubbles));
    ASSERT_TRUE(Sim::findObject("BigSplash", splashData));
  }
  void TearDown() override {
    // The base goes first, so whatever its teardown adds to the record or the shake manager is
    // wiped by the two calls after it.
    LoopbackTest::TearDown();
    EffectRecord::reset();
    gCamFXMgr.clear();
  }
  // Returns null when registration is refused. The emitter is then still this function's to
  // delete, so a forced failure leaves no object behind. The datablock must be set before
  // registering, because an emitter without a fitting one is refused.
  ParticleEmitter* makeEmitter() {
    ParticleEmitter* emitter = new ParticleEmitter;
    emitter->setDataBlock(bubbles);
    if (!emitter->registerObject()) {
      delete emitter;
      return nullptr;
    }
    return emitter;
  }
  // One client frame of ms milliseconds.
  static void frame(U32 ms) { gClientProcessList.advanceClientTime(ms); }

  ParticleEmitterData* bubbles = nullptr;
  SplashData* splashData = nullptr;
  const Point3F up{0, 0, 1};
  const Point3F still{0, 0, 0};
};

TEST_F(EffectsTest, EmitterCountsParticlesByTimeCarryingTheRemainder) {
  ParticleEmitter* emitter = makeEmitter();
  ASSERT_NE(emitter, nullptr);
  EXPECT_TRUE(emitter->isClientObject());
  EXPECT_FALSE(emitter->isGhostable());
  emitter->emitParticles(Point3F(0, 0, 0), Point3F(1, 0, 0), up, still, 25);  // 2, 5 ms carried
  emitter->emitParticles(Point3F(1, 0, 0), Point3F(2, 0, 0), up, still, 5);   // 10 ms: 1
  // Zero elapsed time still logs an emission, with a count of 0, and leaves the carried remainder
  // alone.
  emitter->emitParticles(Point3F(2, 0, 0), Point3F(3, 0, 0), up, still, 0);
  emitter->emitParticleCount(Point3F(3, 0, 0), Point3F(4, 0, 0), up, still, 7);
  const auto& em = emitter->getEmissions();
  ASSERT_EQ(em.size(), 4u);
  EXPECT_EQ(em[0].count, 2u);
  EXPECT_EQ(em[1].count, 1u);
  EXPECT_EQ(em[2].count, 0u);
  EXPECT_EQ(em[3].count, 7u);
  // An emission by count does not go through the ejection period, so it is logged with no time.
  EXPECT_EQ(em[3].milliseconds, 0u);
  // 2 + 1 + 0 + 7 = 10. No frame has run yet, so none of them has aged.
  EXPECT_EQ(emitter->getLiveParticleCount(), 10u);
  // Continuing from the last position: the segment starts where the last one ended.
  emitter->emitParticles(Point3F(9, 9, 9), true, up, still, 10);
  EXPECT_EQ(emitter->getEmissions().back().start, Point3F(4, 0, 0));
  EXPECT_EQ(emitter->getLastPosition(), Point3F(9, 9, 9));
}

TEST_F(EffectsTest, EmitterToldToDeleteWhenEmptyGoesOnceItsParticlesDie) {
  // The weak pointer turns null when the emitter deletes itself, which is how the test sees it go
  // without touching a dead object.
  SimObjectPtr<ParticleEmitter> emitter = makeEmitter();
  ASSERT_FALSE(emitter.isNull());
  emitter->emitParticleCount(still, still, up, still, 3);
  frame(32);
  emitter->emitParticleCount(still, still, up, still, 2);  // these die 32 ms later
  // The request is made while five particles live, so it has to wait: the emitter may go only
  // after the younger batch, born at 32 ms with a 100 ms life, ends at 132.
  emitter->deleteWhenEmpty();
  frame(64);  // at 96 ms: the first three are alive until 100
  ASSERT_FALSE(emitter.isNull());
  EXPECT_EQ(emitter->getLiveParticleCount(), 5u);
  frame(32);  // 128 ms: the first three died, two live until 132
  ASSERT_FALSE(emitter.isNull());
  EXPECT_EQ(emitter->getLiveParticleCount(), 2u);
  frame(32);
  // This frame ends at 160 ms, past 132, so the last two particles are dead and the pending delete
  // is carried out.
  EXPECT_TRUE(emitter.isNull());
  EXPECT_EQ(gClientProcessList.size(), 0u);
}

TEST_F(EffectsTest, EmptyEmitterGoesAtTheNextFrameAndAKeptOneStays) {
  SimObjectPtr<ParticleEmitter> kept = makeEmitter();
  SimObjectPtr<ParticleEmitter> dropped = makeEmitter();
  dropped->deleteWhenEmpty();
  EXPECT_FALSE(dropped.isNull());  // never inside the call itself: the caller still holds it
  frame(16);
  EXPECT_TRUE(dropped.isNull());
  // This one is just as empty, so it is the request and not the lack of particles that removes an
  // emitter.
  EXPECT_FALSE(kept.isNull());
}

TEST_F(EffectsTest, RegistrationRefusedWithoutTheRightDataBlockOrWhenForced) {
  // A script "new" yields 0 when the object cannot be registered. BigSplash exists but is a
  // SplashData, so this covers the wrong class, while the next line covers no datablock at all.
  EXPECT_STREQ(Con::evaluate("return new ParticleEmitter() { dataBlock = BigSplash; };"), "0");
  EXPECT_STREQ(Con::evaluate("return new Splash() {};"), "0");
  // The flag stays up until it is lowered again, so it must be reset before an emitter can be
  // registered.
  EffectRecord::get().failAdd[EffectRecord::Emitter] = true;
  EXPECT_EQ(makeEmitter(), nullptr);
  EffectRecord::get().failAdd[EffectRecord::Emitter] = false;
  EXPECT_NE(makeEmitter(), nullptr);

  EffectRecord::get().failAdd[EffectRecord::Splash] = true;
  Splash* splash = new Splash;
  splash->setDataBlock(splashData);
  EXPECT_FALSE(splash->registerObject());
  delete splash;  // a refused splash leaves nothing behind
  // The one entry is the emitter that registered above. The refused splash never joined the list.
  EXPECT_EQ(gClientProcessList.size(), 1u);
  EXPECT_EQ(EffectRecord::get().count(EffectRecord::Splash), 0u);
  // Of three attempts at an emitter, only the successful one was recorded.
  EXPECT_EQ(EffectRecord::get().count(EffectRecord::Emitter), 1u);
}

TEST_F(EffectsTest, SplashIsRecordedAtItsSurfacePointAndExpires) {
  SimObjectPtr<Splash> splash = new Splash;
  MatrixF where;
  where.setPosition(Point3F(1, 2, 3));
  splash->setTransform(where);
  splash->setInitialState(Point3F(1, 2, 3), up);
  splash->setDataBlock(splashData);
  ASSERT_TRUE(splash->registerObject());
  // The record is there straight after registration, before any frame, so the position and normal
  // have to be set beforehand.
  const auto& added = EffectRecord::get().added;
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].kind, EffectRecord::Splash);
  EXPECT_STREQ(added[0].dataBlock, "BigSplash");
  EXPECT_EQ(added[0].position, Point3F(1, 2, 3));
  EXPECT_EQ(added[0].normal, up);
  frame(32);
  EXPECT_FALSE(splash.isNull());
  // The second frame reaches 64 ms, exactly the splash's lifetime, and that is enough to end it.
  frame(32);
  EXPECT_TRUE(splash.isNull());
}

TEST_F(EffectsTest, DebrisFliesFromItsStartAndExpires) {
  DebrisData* casing = nullptr;
  ASSERT_TRUE(Sim::findObject("Casing", casing));
  SimObjectPtr<Debris> debris = new Debris;
  debris->setDataBlock(casing);
  ASSERT_TRUE(debris->registerObject());
  // Unlike the splash, debris gets its start and velocity after it is registered.
  debris->init(Point3F(0, 0, 1), Point3F(10, 0, 0));
  EXPECT_EQ(debris->getVelocity(), Point3F(10, 0, 0));
  frame(32);
  // 10 units per second over 0.032 s gives 0.32. The height is unchanged after this frame.
  EXPECT_NEAR(debris->getPosition().x, 0.32f, 1e-4f);
  EXPECT_FLOAT_EQ(debris->getPosition().z, 1.0f);
  frame(32);
  frame(32);
  frame(32);
  // The lifetime is 0.1 s: three frames make 96 ms, and the fourth passes it at 128.
  EXPECT_TRUE(debris.isNull());
}

TEST_F(EffectsTest, ExplosionNearTheControlCameraShakesItUntilTheShakeEnds) {
  ExplosionData* bang = nullptr;
  ASSERT_TRUE(Sim::findObject("Bang", bang));
  // Sets off one Bang at the given point. Distance to the camera is judged during registration, so
  // callers can check the shake count at once, without a frame.
  auto explode = [&](const Point3F& at) {
    Explosion* explosion = new Explosion;
    explosion->setDataBlock(bang);
    explosion->setInitialState(at, Point3F(0, 1, 0));
    EXPECT_TRUE(explosion->registerObject());
  };
  // Without a control object there is no camera to shake.
  explode(Point3F(1, 0, 0));
  EXPECT_EQ(EffectRecord::get().added.back().normal, Point3F(0, 1, 0));
  EXPECT_EQ(gCamFXMgr.getFXCount(), 0u);

  // The client views through a bare game object: its camera sits at the origin.
  startConnections();
  TestGameObject* viewer = makeObject("Viewer", makeData("ViewerData"));
  ASSERT_NE(viewer, nullptr);
  server->setControlObject(viewer);
  server->sendPacket();
  // Two packets are needed: the first creates the viewer's ghost, and the second can then name it
  // as the control object.
  server->sendPacket();
  ASSERT_NE(client->getControlObject(), nullptr);
  explode(Point3F(10, 0, 0));  // on the radius: nothing
  EXPECT_EQ(gCamFXMgr.getFXCount(), 0u);
  // The shake weakens in a straight line with distance: 1 - 5/10 = 0.5, which is the 0.5 in the
  // swing expected below.
  explode(Point3F(0, 5, 0));  // half the radius away: half the amplitude
  ASSERT_EQ(gCamFXMgr.getFXCount(), 1u);
  gCamFXMgr.update(0.025f);  // a quarter period at 10 Hz: full swing, faded by a quarter
  // The fade is 1 - 0.025/0.1 = 0.75, so the offset along x is 0.5 * 0.75 = 0.375.
  EXPECT_NEAR(gCamFXMgr.getTrans().getPosition().x, 0.5f * 0.75f, 1e-4f);
  // The shake has now run for 0.125 s of its 0.1 s, so the manager drops it and the camera offset
  // returns to identity.
  gCamFXMgr.update(0.1f);
  EXPECT_EQ(gCamFXMgr.getFXCount(), 0u);
  EXPECT_TRUE(gCamFXMgr.getTrans().isIdentity());
  gCamFXMgr.addFX(new CameraShake);
  // No update runs in between, so it is clear() alone that removes this shake.
  gCamFXMgr.clear();
  EXPECT_EQ(gCamFXMgr.getFXCount(), 0u);
}

TEST_F(EffectsTest, DataBlockPointerTypesResolveByName) {
  EXPECT_STREQ(Con::evaluate("return Bolt.muzzleVelocity;"), "80");
  EXPECT_GT(TypeParticleEmitterDataPtr, 0);
  const S32 types[] = {TypeParticleEmitterDataPtr, TypeSplashDataPtr, TypeExplosionDataPtr, TypeDebrisDataPtr,
                       TypeProjectileDataPtr};
  const char* names[] = {"Bubbles", "BigSplash", "Bang", "Casing", "Bolt"};
  for (size_t i = 0; i < 5; ++i) {
    // One weak pointer to the base class serves as storage for all five types. The console type
    // passed in decides which class is accepted.
    SimObjectPtr<SimDataBlock> ptr;
    Con::setData(types[i], &ptr, 0, names[i]);
    EXPECT_FALSE(ptr.isNull()) << names[i];
    EXPECT_STREQ(Con::getData(types[i], &ptr, 0), names[i]);
    // The next type in the table is another class: refused.
    Con::setData(types[(i + 1) % 5], &ptr, 0, names[i]);
    // The pointer held a good datablock before this call, so a refused name empties it and does
    // not keep the old value. The index wraps, so the last type is paired with the first.
    EXPECT_TRUE(ptr.isNull()) << names[i];
  }
}
TEST_F(EffectsTest, DataBlocksReadBackWhatTheyPacked) {
  Con::evaluate(
      "datablock ParticleEmitterData(E2) { ejectionPeriodMS = 7; lifetimeMS = 321; };"
      "datablock SplashData(S2) { lifetimeMS = 77; };"
      "datablock ExplosionData(X2) { lifetimeMS = 9; shakeCamera = true; camShakeFreq = \"1 2 3\";"
      "  camShakeAmp = \"4 5 6\"; camShakeDuration = 2.5; camShakeRadius = 3; };"
      "datablock ExplosionData(X3) { camShakeAmp = \"4 5 6\"; };"
      "datablock DebrisData(D2) { lifetime = 0.75; };"
      "datablock ProjectileData(P2) { muzzleVelocity = 12; velInheritFactor = 0.25; };");
  struct Case {
    const char* source;
    const char* className;
    std::vector<const char*> fields;
  } cases[] = {
      {"E2", "ParticleEmitterData", {"ejectionPeriodMS", "lifetimeMS"}},
      {"S2", "SplashData", {"lifetimeMS"}},
      {"X2",
       "ExplosionData",
       {"lifetimeMS", "shakeCamera", "camShakeFreq", "camShakeAmp", "camShakeDuration", "camShakeRadius"}},
      // Without the shake the shake values are not sent: the copy keeps its defaults.
      {"X3", "ExplosionData", {"lifetimeMS", "shakeCamera"}},
      {"D2", "DebrisData", {"lifetime"}},
      {"P2", "ProjectileData", {"muzzleVelocity", "velInheritFactor"}},
  };
  for (const Case& c : cases) {
    SimDataBlock* source = dynamic_cast<SimDataBlock*>(Sim::findObject(c.source));
    ASSERT_NE(source, nullptr) << c.source;
    // 256 bytes must hold the largest datablock packed here; the buffer is written once and then
    // read from its start by a second stream.
    U8 buffer[256] = {};
    BitStream out(buffer, sizeof(buffer));
    source->packData(&out);
    const std::string copyName = std::string(c.source) + "Copy";
    // The copy is declared with an empty body, so a value that differs from the class default can
    // only have come from the stream.
    Con::evaluate(("datablock " + std::string(c.className) + "(" + copyName + ") {};").c_str());
    SimDataBlock* copy = dynamic_cast<SimDataBlock*>(Sim::findObject(copyName.c_str()));
    ASSERT_NE(copy, nullptr) << c.source;
    BitStream in(buffer, sizeof(buffer));
    copy->unpackData(&in);
    // Reading must use exactly as many bits as writing did. One bit more or less would shift
    // whatever follows in a real packet.
    EXPECT_EQ(in.getBitPosition(), out.getBitPosition()) << c.source;
    for (const char* field : c.fields) {
      StringTableEntry slot = StringTable->insert(field);
      // Comparing through the console's text form lets one loop handle integers, floats, flags and
      // points.
      EXPECT_STREQ(copy->getDataField(slot, nullptr), source->getDataField(slot, nullptr))
          << c.source << "." << field;
    }
  }
  ExplosionData* x3 = static_cast<ExplosionData*>(Sim::findObject("X3Copy"));
  // The source has 4 5 6 here. Getting 1 1 1 shows that the values were left out of the stream,
  // not merely left unused.
  EXPECT_EQ(x3->camShakeAmp, Point3F(1, 1, 1));
}
}  // namespace
