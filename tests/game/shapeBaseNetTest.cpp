// The shape object's network state: the exact bits of its update, the mask bits its operations
// set, the ghost following its server object over the loopback pair, and forged packets.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/bitStream.h"
#include "game/fx/debris.h"
#include "game/fx/effectRecord.h"
#include "game/shapeBaseFixture.h"
#include "sfx/sfxProfile.h"
#include "sim/netConnection.h"
#include "ts/tsShapeBuilder.h"
#include "ts/tsShapeInstance.h"

namespace {

// Packs and unpacks shape objects through bit streams and across a connected server and client,
// then checks the bits, the masks and the state that results. The direct tests write one stream,
// rewind it to bit 0 and read it in packing order: GameBase's two flags, the class's group flag,
// then damage, threads, sounds and images. The connected tests call startConnections and
// sendPacket before looking up the ghost; state set before that first send travels in the initial
// update, later changes in masked ones. A second fixture uses the shared EffectRecord to check the
// explosions and debris that follow destruction.
class ShapeBaseNetTest : public ShapeBaseTest {
 protected:
  void SetUp() override {
    ShapeBaseTest::SetUp();
    addShape("anim", [](TSShapeBuilder& b) {
      b.addNode("root", -1);
      b.addBoxMesh(b.addObject("body", 0), b.addDetail("detail0", 0), Box3F(-1, -1, 0, 1, 1, 2));
      // Six sequences give the valid indices 0 to 5. The tests rely on that: 5 is the last good
      // index, and 40 fits the stream's field but names no sequence.
      for (S32 i = 0; i < 6; i++)
        b.addSequence(("seq" + std::to_string(i)).c_str(), 1, i != 0);
    });
    // The limits set the scale of what is sent: damage 5 of 10 travels as the fraction 0.5, and
    // damage 10 as exactly 1.
    data = makeShapeData("AnimData", "shapeFile = \"shapes/anim.sbt\"; maxDamage = 10; maxEnergy = 20;");
    ASSERT_NE(data, nullptr);
  }
  // Reads past GameBase's part of an update: the scale and datablock blocks.
  static void skipParent(BitStream& stream) {
    // A set flag is followed by 96 bits of scale, three 32-bit floats, skipped without decoding.
    // The position must end exactly on the class's first flag, or every later read is shifted.
    if (stream.readFlag())
      stream.setBitPosition(stream.getBitPosition() + 96);
    // The id is read and dropped. Its bit width follows from the range, so the bounds here must
    // match the ones used for writing.
    if (stream.readFlag())
      stream.readRangedU32(DataBlockObjectIdFirst, DataBlockObjectIdLast);
  }
  // Every bit a mask can carry, as a first update has.
  static constexpr U32 kInitial = 0xffffffffu;

  ShapeBaseData* data = nullptr;
};

// The bits must all be set in one and the same mask; bits spread over several masks do not count,
// and an empty list gives false.
bool hasBits(const std::vector<U32>& masks, U32 bits) {
  return std::any_of(masks.begin(), masks.end(), [bits](U32 m) { return (m & bits) == bits; });
}

TEST_F(ShapeBaseNetTest, MasksOutsideTheClassWriteOneClearFlag) {
  ShapeBaseProbe* obj = makeShape(data);
  ASSERT_NE(obj, nullptr);
  // The two non-zero masks are the bits that the filter 0x3fdff60 in
  // OperationsMarkTheirBitsForTheGhost leaves out; zero covers an update with no bits at all.
  for (U32 mask : {0x80u, 0x20000u, 0u}) {
    InfiniteBitStream stream;
    obj->packUpdate(nullptr, mask, &stream);
    // Two clear flags of the parent, one of this class.
    EXPECT_EQ(stream.getBitPosition(), 3) << mask;
  }
}

TEST_F(ShapeBaseNetTest, DamageTravelsOnASixBitGrid) {
  ShapeBaseProbe* obj = makeShape(data);
  ASSERT_NE(obj, nullptr);
  // 5 of 10 is 0.5, and 0.5 * 63 = 31.5 is cut to 31 on the six-bit grid. The receiver therefore
  // gets 10 * 31 / 63, about 4.92, not 5.
  obj->setDamageLevel(5.0f);
  // A zero vector has no direction to encode. The copy is expected to end up with straight up, z
  // near 1, within the rounding of the packed normal.
  obj->setDamageDir(Point3F(0, 0, 0));
  InfiniteBitStream stream;
  obj->packUpdate(nullptr, ShapeBase::DamageMask, &stream);
  stream.setBitPosition(0);
  skipParent(stream);
  ASSERT_TRUE(stream.readFlag());
  ASSERT_TRUE(stream.readFlag());
  EXPECT_FLOAT_EQ(stream.readFloat(6), 31.0f / 63.0f);
  EXPECT_EQ(stream.readInt(2), ShapeBase::Enabled);

  // The fields were read by hand above, so the stream goes back to bit 0; unpackUpdate reads the
  // parent's two flags itself and must start there.
  stream.setBitPosition(0);
  ShapeBaseProbe* copy = makeShape(data);
  ASSERT_NE(copy, nullptr);
  copy->unpackUpdate(nullptr, &stream);
  EXPECT_FLOAT_EQ(copy->getDamageLevel(), 10.0f * 31.0f / 63.0f);
  EXPECT_NEAR(copy->getDamageDir().z, 1.0f, 1e-3f);
}

TEST_F(ShapeBaseNetTest, FirstUpdateSendsOnlyThreadsThatHaveASequence) {
  ShapeBaseProbe* obj = makeShape(data);
  ASSERT_NE(obj, nullptr);
  // Slot 2 lies between empty slots, so a writer that skipped or shifted a slot flag would show up
  // in the reads below.
  ASSERT_TRUE(obj->setThreadSequence(2, 5));
  InfiniteBitStream stream;
  obj->packUpdate(nullptr, kInitial, &stream);
  stream.setBitPosition(0);
  skipParent(stream);
  ASSERT_TRUE(stream.readFlag());     // the class's group
  ASSERT_TRUE(stream.readFlag());     // damage
  // The damage values are read just to move the stream on to the threads; the widths 6 and 2 and
  // the 8-bit normal must match the writer.
  stream.readFloat(6);
  stream.readInt(2);
  Point3F dir;
  stream.readNormalVector(&dir, 8);
  ASSERT_TRUE(stream.readFlag());     // threads
  EXPECT_FALSE(stream.readFlag());
  EXPECT_FALSE(stream.readFlag());
  // Slots 0 and 1 cost one clear bit each. Slot 2 has its set flag and then ten bits: six of
  // sequence, two of state, and the forward and at-end flags. Slot 3 is clear again.
  ASSERT_TRUE(stream.readFlag());
  EXPECT_EQ(stream.readInt(6), 5);
  EXPECT_EQ(stream.readInt(2), ShapeBase::Thread::Play);
  EXPECT_TRUE(stream.readFlag());     // forward
  EXPECT_FALSE(stream.readFlag());    // at end
  EXPECT_FALSE(stream.readFlag());
  // No sound playing and no image: both groups are empty.
  EXPECT_FALSE(stream.readFlag());
  EXPECT_FALSE(stream.readFlag());
}

TEST_F(ShapeBaseNetTest, OperationsMarkTheirBitsForTheGhost) {
  Con::evaluate(
      "datablock SFXDescription(OnceDesc) {}; datablock SFXProfile(Bang) { filename = \"b.wav\"; "
      "description = OnceDesc; };");
  SFXProfile* bang = nullptr;
  ASSERT_TRUE(Sim::findObject("Bang", bang));
  ShapeBaseProbe* obj = makeShape(data);
  ASSERT_NE(obj, nullptr);
  startConnections();
  // The first packet carries the initial update with its full mask. It has to go out before the
  // cases run, or the first case would collect those bits too.
  server->sendPacket();
  ASSERT_NE(ghostOfShape(obj), nullptr);

  struct Case {
    const char* what;
    std::function<void()> change;
    U32 bits;
  };
  // The cases run in order on one object, so each must be a real change from the state the earlier
  // ones left. Slots map to bits by shifting: sound slot n is 0x2000 << n, so slot 3 gives
  // 0x10000, and thread slot n is 0x40000 << n, so slot 2 gives 0x100000.
  const Case cases[] = {
      {"name", [&] { obj->setShapeName("Crate"); }, 0x20},
      {"damage", [&] { obj->setDamageLevel(3); }, 0x40},
      {"state", [&] { obj->setDamageState(ShapeBase::Disabled); }, 0x40},
      {"cloak", [&] { obj->setCloakedState(true); }, 0x200},
      {"fade", [&] { obj->startFade(1, 0, true); }, 0x200},
      {"invincible", [&] { obj->setInvincibleMode(2, 0.5f); }, 0x800},
      {"skin", [&] { obj->setSkinName("red"); }, 0x1000},
      {"sound 1", [&] { obj->playAudio(1, bang); }, 0x4000},
      {"sound 3", [&] { obj->playAudio(3, bang); }, 0x10000},
      {"thread 2", [&] { obj->setThreadSequence(2, 1); }, 0x100000},
      {"thread 3 dir", [&] { obj->setThreadSequence(3, 2); obj->setThreadDir(3, false); }, 0x200000},
  };
  for (const Case& c : cases) {
    c.change();
    const std::vector<U32> masks = sendAndCollect(obj);
    // Exactly one update per change, even for the last case, whose two calls merge into one mask.
    // The assertion also guards the access to masks[0].
    ASSERT_EQ(masks.size(), 1u) << c.what;
    EXPECT_EQ(masks[0] & 0x3fdff60u, c.bits) << c.what;
  }
  // Nothing changed: no update at all.
  EXPECT_TRUE(sendAndCollect(obj).empty());
  EXPECT_FALSE(client->hasError()) << client->getLastError();
}

TEST_F(ShapeBaseNetTest, FirstUpdateDropsSoundSlotOneWithoutSkinLayers) {
  Con::evaluate(
      "datablock SFXDescription(LoopDesc) { isLooping = true; }; datablock SFXProfile(Hum) { filename = \"h.wav\"; "
      "description = LoopDesc; };");
  SFXProfile* hum = nullptr;
  ASSERT_TRUE(Sim::findObject("Hum", hum));
  ShapeBaseProbe* obj = makeShape(data);
  ASSERT_NE(obj, nullptr);
  // Both slots get the same profile before the ghost exists, so any difference on the ghost comes
  // from the slot and not from the sound.
  obj->playAudio(0, hum);
  obj->playAudio(1, hum);   // shares its bit with the skin layers, of which there are none
  startConnections();
  server->sendPacket();
  ShapeBaseProbe* ghost = ghostOfShape(obj);
  ASSERT_NE(ghost, nullptr);
  EXPECT_TRUE(ghost->getSound(0)->play);
  // Server and client share one process and its datablocks, so the pointers themselves can be
  // compared.
  EXPECT_EQ(ghost->getSound(0)->profile, hum);
  EXPECT_FALSE(ghost->getSound(1)->play);
  // A later change of slot 1 does reach it.
  obj->stopAudio(1);
  obj->playAudio(1, hum);
  server->sendPacket();
  EXPECT_TRUE(ghost->getSound(1)->play);
}

TEST_F(ShapeBaseNetTest, GhostFollowsDamageThreadsNamesAndFade) {
  ShapeBaseProbe* obj = makeShape(data);
  ASSERT_NE(obj, nullptr);
  // These changes come before the connection starts, so they reach the ghost as part of its first
  // update.
  obj->setShapeName("Crate");
  obj->setThreadSequence(0, 3);
  obj->setCloakedState(true);
  startConnections();
  server->sendPacket();
  ShapeBaseProbe* ghost = ghostOfShape(obj);
  ASSERT_NE(ghost, nullptr);
  EXPECT_TRUE(ghost->isGhost());
  EXPECT_STREQ(ghost->getShapeName(), "Crate");
  EXPECT_EQ(ghost->getThread(0)->sequence, 3);
  EXPECT_NE(ghost->getThread(0)->thread, nullptr);
  EXPECT_TRUE(ghost->getCloakedState());
  EXPECT_FLOAT_EQ(ghost->getCloakLevel(), 1.0f);   // not yet registered: jumps

  // 10 is the maximum, which the six-bit grid holds exactly as 63/63, so the ghost's value can be
  // compared without rounding loss.
  obj->setDamageLevel(10);
  obj->setDamageState(ShapeBase::Destroyed);
  obj->pauseThread(0);
  obj->setInvincibleMode(2.0f, 0.25f);
  server->sendPacket();
  EXPECT_FLOAT_EQ(ghost->getDamageLevel(), 10.0f);
  EXPECT_EQ(ghost->getDamageState(), ShapeBase::Destroyed);
  EXPECT_EQ(ghost->getThread(0)->state, ShapeBase::Thread::Pause);
  EXPECT_TRUE(ghost->isInvincibleOn());

  // A fade reaches the client once its delay has passed on the server; there it runs at once.
  obj->startFade(1.0f, 0.1f, true);
  server->sendPacket();
  EXPECT_FALSE(ghost->isFading());
  EXPECT_FLOAT_EQ(ghost->getFadeVal(), 1.0f);
  // Four ticks have to cover the 0.1 second delay, which needs a tick of at least 0.025 seconds.
  for (S32 i = 0; i < 4; i++)
    obj->processTick(nullptr);
  server->sendPacket();
  ASSERT_TRUE(ghost->isFading());
  // A quarter of the one-second fade-out leaves 1 - 0.25 = 0.75.
  ghost->advanceTime(0.25f);
  EXPECT_FLOAT_EQ(ghost->getFadeVal(), 0.75f);
  // With 0.75 seconds left, this step overshoots by 0.25; the value must stop at 0 instead of
  // going negative, and the fade must end.
  ghost->advanceTime(1.0f);
  EXPECT_FALSE(ghost->isFading());
  EXPECT_FLOAT_EQ(ghost->getFadeVal(), 0.0f);
  EXPECT_FALSE(client->hasError()) << client->getLastError();
}

TEST_F(ShapeBaseNetTest, ZeroLengthFadeOnTheClientEndsWithoutNaN) {
  ShapeBaseProbe* obj = makeShape(data);
  ASSERT_NE(obj, nullptr);
  startConnections();
  server->sendPacket();
  ShapeBaseProbe* ghost = ghostOfShape(obj);
  ASSERT_NE(ghost, nullptr);
  obj->startFade(0.0f, 0.0f, false);
  server->sendPacket();
  // Even a fade of no length counts as running until time is advanced on the ghost, so the next
  // call is what ends it.
  ASSERT_TRUE(ghost->isFading());
  // Elapsed time and length are both zero here, and a plain division would be 0/0. The fade has to
  // finish at its end value, 1 for a fade in.
  ghost->advanceTime(0.0f);
  EXPECT_FALSE(ghost->isFading());
  EXPECT_FLOAT_EQ(ghost->getFadeVal(), 1.0f);
}

TEST_F(ShapeBaseNetTest, MountWaitsForTheMountsGhost) {
  ShapeBaseProbe* rider = makeShape(data);   // lower id: packed first
  ShapeBaseProbe* car = makeShape(data);
  ASSERT_TRUE(rider && car);
  ASSERT_TRUE(car->mountObject(rider, 2));
  startConnections();

  // The rider is packed while the car has no ghost yet, so this update cannot refer to the mount.
  // Both ghosts exist after the packet, but the link between them does not.
  std::vector<U32> masks = sendAndCollect(rider);
  ShapeBaseProbe* riderGhost = ghostOfShape(rider);
  ASSERT_NE(riderGhost, nullptr);
  ASSERT_NE(ghostOfShape(car), nullptr);
  EXPECT_EQ(riderGhost->getObjectMount(), nullptr);
  // Still pending: sent again with the next packet, now that the mount has a ghost.
  masks = sendAndCollect(rider);
  ASSERT_EQ(masks.size(), 1u);
  EXPECT_TRUE(hasBits(masks, ShapeBase::MountedMask));
  EXPECT_EQ(riderGhost->getObjectMount(), ghostOfShape(car));
  EXPECT_EQ(riderGhost->getMountNode(), 2);

  car->unmountObject(rider);
  server->sendPacket();
  // Unmounting has to clear both ends on the client: the rider's pointer to its mount and the
  // car's list of mounted objects.
  EXPECT_EQ(riderGhost->getObjectMount(), nullptr);
  EXPECT_EQ(ghostOfShape(car)->getMountedObjectCount(), 0);
  EXPECT_FALSE(client->hasError()) << client->getLastError();
}

TEST_F(ShapeBaseNetTest, ForgedPacketsEndTheConnection) {
  struct Case {
    const char* what;
    std::function<void(BitStream&)> write;
    const char* error;
  };
  const Case cases[] = {
      {"image id",
       [](BitStream& s) {
         for (bool f : {true, false, false, false, true, true, true})   // group, damage, threads, sounds,
           s.writeFlag(f);                                                 // images, slot 0, image set
         s.writeInt(7, 10);
       },
       "Invalid packet (mounted images)."},
      {"mount ghost",
       [](BitStream& s) {
         for (bool f : {true, false, false, false, false, false, true, true})   // ..., other, mount, mounted
           s.writeFlag(f);
         // 4000 fits the 12-bit field, whose largest value is 4095, so the width does not stop it.
         // The new connection has no ghost at that index, and the lookup has to fail. The 3 after
         // it is the mount node in five bits.
         s.writeInt(4000, 12);
         s.writeInt(3, 5);
       },
       "Invalid packet from server."},
  };
  for (const Case& c : cases) {
    // The error is kept on the connection, so a new one per case stops an earlier error from
    // satisfying a later check.
    GameConnection* con = new GameConnection;
    ASSERT_TRUE(con->registerObject());
    InfiniteBitStream stream;
    // Two clear flags stand for GameBase's part, so each case's own bits begin at the class's
    // group flag.
    stream.writeFlag(false);   // scale
    stream.writeFlag(false);   // datablock
    c.write(stream);
    stream.setBitPosition(0);
    ShapeBaseProbe copy;
    copy.setDataBlock(data);
    copy.unpackUpdate(con, &stream);
    EXPECT_TRUE(con->hasError()) << c.what;
    EXPECT_STREQ(con->getLastError(), c.error) << c.what;
    EXPECT_EQ(copy.getObjectMount(), nullptr);
    con->deleteObject();
  }
}

TEST_F(ShapeBaseNetTest, BadSequenceFromTheStreamIsIgnored) {
  InfiniteBitStream stream;
  for (bool f : {false, false, true, false, true, true})   // parent x2, group, damage, threads, slot 0
    stream.writeFlag(f);
  // Six bits hold values up to 63, so 40 arrives intact and must be refused by comparing it with
  // the shape's sequence count.
  stream.writeInt(40, 6);   // the shape has six sequences
  stream.writeInt(0, 2);
  stream.writeFlag(true);
  stream.writeFlag(false);
  // Seven clear flags finish the update: thread slots 1 to 3, then sounds, images, other and
  // mount. The bad slot's fields must still be read in full for these to line up.
  for (bool f : {false, false, false, false, false, false, false})
    stream.writeFlag(f);
  stream.setBitPosition(0);
  ShapeBaseProbe* obj = makeShape(data);
  ASSERT_NE(obj, nullptr);
  obj->unpackUpdate(nullptr, &stream);
  EXPECT_EQ(obj->getThread(0)->sequence, -1);
  EXPECT_EQ(obj->getThread(0)->thread, nullptr);
}

TEST_F(ShapeBaseNetTest, ControlObjectGetsEnergyAndRechargeRate) {
  ShapeBaseProbe* obj = makeShape(data);
  ASSERT_NE(obj, nullptr);
  obj->setEnergyLevel(12.5f);
  obj->setRechargeRate(0.75f);
  InfiniteBitStream stream;
  obj->writePacketData(nullptr, &stream);
  // Two 32-bit floats and nothing else, so both values arrive without the rounding that damage
  // undergoes.
  EXPECT_EQ(stream.getBitPosition(), 64);
  stream.setBitPosition(0);
  ShapeBaseProbe* other = makeShape(data);
  ASSERT_NE(other, nullptr);
  other->readPacketData(nullptr, &stream);
  EXPECT_FLOAT_EQ(other->getEnergyLevel(), 12.5f);
  EXPECT_FLOAT_EQ(other->getRechargeRate(), 0.75f);
}

}  // namespace

namespace {

// Fixture for destruction effects: a server object at x = 10 whose datablock names an explosion
// and a debris shape, together with its ghost. EffectRecord is shared between tests, so it is
// reset before the setup and again after the base class's teardown.
class ShapeBaseExplodeTest : public ShapeBaseTest {
 protected:
  void SetUp() override {
    ShapeBaseTest::SetUp();
    EffectRecord::reset();
    addBoxShape("crate", Box3F(-1, -1, 0, 1, 1, 2));
    Con::evaluate("datablock ExplosionData(Boom) {};");
    data = makeShapeData("BombData",
                         "shapeFile = \"shapes/crate.sbt\"; explosion = Boom; debrisShapeName = \"shapes/crate.sbt\";");
    ASSERT_NE(data, nullptr);
    obj = makeShape(data);
    ASSERT_NE(obj, nullptr);
    MatrixF mat;
    mat.setPosition(Point3F(10, 0, 0));
    obj->setTransform(mat);
    startConnections();
    server->sendPacket();
    ghost = ghostOfShape(obj);
    ASSERT_NE(ghost, nullptr);
    // The position is a subclass's to send; the ghost is placed by hand.
    ghost->setTransform(mat);
  }
  void TearDown() override {
    ShapeBaseTest::TearDown();
    EffectRecord::reset();
  }
  ShapeBaseData* data = nullptr;
  ShapeBaseProbe* obj = nullptr;
  ShapeBaseProbe* ghost = nullptr;
};

TEST_F(ShapeBaseExplodeTest, GhostExplodesOnceWhenItIsDestroyed) {
  // Disabled is also a change of damage state, and it must reach the ghost without setting off the
  // explosion.
  obj->setDamageState(ShapeBase::Disabled);
  server->sendPacket();
  EXPECT_EQ(EffectRecord::get().count(EffectRecord::Explosion), 0u);

  // Direction and destroyed state go out in the same packet, so the explosion can take its normal
  // from the new direction. The tolerance allows for the packed normal's rounding.
  obj->setDamageDir(Point3F(0, 1, 0));
  obj->setDamageState(ShapeBase::Destroyed);
  server->sendPacket();
  // An assertion rather than an expectation, because front() on an empty list is undefined.
  ASSERT_EQ(EffectRecord::get().count(EffectRecord::Explosion), 1u);
  const EffectRecord::Entry& boom = EffectRecord::get().added.front();
  EXPECT_STREQ(boom.dataBlock, "Boom");
  // The centre of the object box, placed at the object.
  EXPECT_EQ(boom.position, Point3F(10, 0, 1));
  EXPECT_NEAR(boom.normal.y, 1.0f, 0.05f);
  // The debris shape breaks into its one part, under a default debris datablock.
  EXPECT_EQ(EffectRecord::get().count(EffectRecord::Debris), 1u);
  EXPECT_FALSE(data->debris.isNull());
  // Exploding puts the ghost's damage direction back to straight up.
  EXPECT_EQ(ghost->getDamageDir(), Point3F(0, 0, 1));

  // Still destroyed: no second explosion.
  obj->setDamageLevel(0.5f);
  // Level and state share one mask bit, so this update carries Destroyed again. The explosion must
  // depend on the change into that state, not on receiving it.
  server->sendPacket();
  EXPECT_EQ(EffectRecord::get().count(EffectRecord::Explosion), 1u);
}


TEST_F(ShapeBaseExplodeTest, EveryPieceShowsItsPartAndTheLastOneFreesTheBrokenShape) {
  addShape("wreck", [](TSShapeBuilder& b) {
    const S32 detail = b.addDetail("detail0", 0);
    for (S32 i = 0; i < 3; i++) {
      const std::string name = "part" + std::to_string(i);
      // The nodes stand at x = 0, 1 and 2, so each piece can be recognised by its object index and
      // its position.
      const S32 node = b.addNode(name.c_str(), -1, Point3F(F32(i), 0, 0));
      b.addBoxMesh(b.addObject(name.c_str(), node), detail, Box3F(-0.1f, -0.1f, 0, 0.1f, 0.1f, 0.2f));
    }
  });
  ShapeBaseData* wreckData = makeShapeData("WreckData", "debrisShapeName = \"shapes/wreck.sbt\";");
  ASSERT_NE(wreckData, nullptr);
  // The client half loads the debris shape, as the datablock's arrival there does.
  char error[256] = "";
  ASSERT_TRUE(wreckData->preload(false, error)) << error;
  ShapeBaseProbe* wreck = makeShape(wreckData);
  ASSERT_NE(wreck, nullptr);
  // Debris that already exists is noted first, so that the pieces of this explosion can be told
  // apart from it.
  const std::vector<Debris*> before = allDebris();
  wreck->explode();
  std::vector<Debris*> pieces;
  for (Debris* d : allDebris())
    if (std::find(before.begin(), before.end(), d) == before.end())
      pieces.push_back(d);
  ASSERT_EQ(pieces.size(), 3u);
  TSShapeInstance* broken = pieces[0]->getPartInstance();
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(broken->getShape(), wreckData->debrisShape.getPointer());
  for (S32 i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    // The pieces share one broken instance and differ in the part they show; the instance counts
    // one reference per piece.
    EXPECT_EQ(pieces[i]->getPartInstance(), broken);
    EXPECT_EQ(pieces[i]->getShapePart().object, i);
    EXPECT_EQ(pieces[i]->getShapePart().transform.getPosition(), Point3F(F32(i), 0, 0));
  }
  EXPECT_EQ(broken->mDebrisRefCount, 3);
  // The shape stays while any piece shows it (the sanitizer build checks the reads and the free).
  pieces[0]->deleteObject();
  pieces[1]->deleteObject();
  EXPECT_EQ(broken->mDebrisRefCount, 1);
  EXPECT_EQ(broken->getShape(), wreckData->debrisShape.getPointer());
  // The last reference goes here and the instance with it, so broken must not be read after this
  // line.
  pieces[2]->deleteObject();
}

TEST_F(ShapeBaseExplodeTest, AShapesOwnInstanceOutlivesItWhileDebrisShowsIt) {
  TSShapeInstance* own = obj->getShapeInstance();
  ASSERT_NE(own, nullptr);
  auto* piece = new Debris;
  // The piece takes a reference to the instance the shape itself is using, not to a separate copy.
  piece->setShapePart(own, own->breakShape().front());
  Con::evaluate("datablock DebrisData(Chunk) {};");
  piece->setDataBlock(dynamic_cast<DebrisData*>(Sim::findObject("Chunk")));
  ASSERT_TRUE(piece->registerObject());
  // Deleting the shape must leave its instance alive, because the piece still holds the one
  // remaining reference; deleting the piece later releases it.
  obj->deleteObject();
  EXPECT_EQ(piece->getPartInstance()->mDebrisRefCount, 1);
  EXPECT_NE(piece->getPartInstance()->getShape(), nullptr);
  piece->deleteObject();
}

TEST_F(ShapeBaseExplodeTest, RefusedEffectsAreReportedWithTheDataBlocksName) {
  // Forces registration of both effects to fail. The explosion is reported as an error and the
  // debris as a warning, while the connection stays free of errors because the packet itself was
  // valid.
  EffectRecord::get().failAdd[EffectRecord::Explosion] = true;
  EffectRecord::get().failAdd[EffectRecord::Debris] = true;
  obj->setDamageState(ShapeBase::Destroyed);
  server->sendPacket();
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Error, "ShapeBase(BombData)::explode: couldn't register explosion"));
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning, "Could not register debris for class: BombData"));
  EXPECT_FALSE(client->hasError());
}

}  // namespace
