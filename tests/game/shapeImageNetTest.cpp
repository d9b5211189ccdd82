// Mounted images over the network and on the client: the exact bits of the image block, the
// ghost following mounts and shots, forged datablock ids, and what only a client copy does on a
// state entry (fire sound callback, state sounds, particle emitters, shell casings).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/bitStream.h"
#include "game/fx/debris.h"
#include "game/fx/effectRecord.h"
#include "game/fx/particleEmitter.h"
#include "game/shapeBaseFixture.h"
#include "math/mQuat.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "sim/netConnection.h"
#include "ts/tsShapeBuilder.h"

namespace {

using SlotEmitter = ShapeBase::ImageSlot::StateEmitter;

// Image shape node indexes.
constexpr S32 kMuzzleNode = 1;
// Node indexes follow the order of the addNode calls for the "gun" shape in SetUp: root is 0,
// muzzlePoint 1, ejectPoint 2. Changing that order means changing these constants.
constexpr S32 kEjectNode = 2;

// Keeps a holder on the server together with its ghost on the client, both in one process. A
// typical test mounts an image on the holder, sends a packet, and then enters states on the ghost
// directly, so that client effects can be checked without waiting for the server's state machine.
// Effects are read back from EffectRecord and from the sound system's event list.
class ShapeImageNetTest : public ShapeBaseTest {
 protected:
  void SetUp() override {
    ShapeBaseTest::SetUp();
    // The effect record is shared by the whole process, so counts from an earlier test would
    // otherwise show up in this one. TearDown resets it again, after the base class has finished.
    EffectRecord::reset();
    addShape("holder", [](TSShapeBuilder& b) {
      const S32 root = b.addNode("root", -1);
      b.addNode("mount0", root, Point3F(0.5f, 0, 1));
      b.addBoxMesh(b.addObject("body", root), b.addDetail("detail0", 0), Box3F(-1, -1, 0, 1, 1, 2));
    });
    // The gun has nodes but no mesh, which is enough here because the tests look at positions and
    // not at anything drawn.
    addShape("gun", [](TSShapeBuilder& b) {
      const S32 root = b.addNode("root", -1);
      b.addNode("muzzlePoint", root, Point3F(0, 2, 0.5f));
      b.addNode("ejectPoint", root, Point3F(0.3f, 1, 0.5f));
    });
    // These are the sound, emitter and debris datablocks that the image scripts refer to by name,
    // so they must exist before makeImage is called.
    Con::evaluate(
        "datablock SFXDescription(ShotDesc) {};"
        "datablock SFXProfile(ShotSound) { filename = \"shot.wav\"; description = ShotDesc; };"
        "datablock ParticleEmitterData(SmokeA) {}; datablock ParticleEmitterData(SmokeB) {};"
        "datablock ParticleEmitterData(SmokeC) {}; datablock DebrisData(ShellCase) {};");
    data = makeShapeData("HolderData", "shapeFile = \"shapes/holder.sbt\";");
    ASSERT_NE(data, nullptr);
  }
  void TearDown() override {
    ShapeBaseTest::TearDown();
    EffectRecord::reset();
  }

  // The body is pasted between the braces, so each of its fields has to end with a semicolon. The
  // result comes from looking the name up again and is null if the script made no such datablock;
  // callers assert it.
  ShapeBaseImageData* makeImage(const char* name, const std::string& body) {
    const std::string script =
        std::string("datablock ShapeBaseImageData(") + name + ") { shapeFile = \"shapes/gun.sbt\"; " + body + " };";
    Con::evaluate(script.c_str());
    ShapeBaseImageData* image = nullptr;
    Sim::findObject(name, image);
    return image;
  }

  // A server holder with the connections up and its ghost received.
  void startWithGhost() {
    // The holder exists before the connections start, so the first packet already carries it. A
    // failing ASSERT in these helpers leaves just the helper, and the calling test goes on.
    holder = makeShape(data, "Holder");
    ASSERT_NE(holder, nullptr);
    startConnections();
    server->sendPacket();
    ghost = ghostOfShape(holder);
    ASSERT_NE(ghost, nullptr);
  }
  // Mounts on the server and sends it: the ghost's slot holds the image in state 0.
  void mountOnGhost(ShapeBaseImageData* image, U32 slot = 0) {
    // The image is mounted as loaded and without a skin. Client and server share one set of
    // datablocks, so the ghost's image can be compared by pointer.
    ASSERT_TRUE(holder->mountImage(image, slot, true, NetStringHandle()));
    server->sendPacket();
    ASSERT_EQ(ghost->getMountedImage(slot), image);
  }
  // Places the ghost by hand: the position is a subclass's to send.
  void placeGhost(const MatrixF& mat) {
    // Both transforms are set because the effects differ in which one they use: sounds and
    // emitters follow the render transform, while casings are checked against the object's own.
    ghost->setTransform(mat);
    ghost->setRenderTransform(mat);
  }

  // Reads past GameBase's part of an update: the scale and datablock blocks.
  static void skipParent(BitStream& stream) {
    // A set flag means that the scale follows as three 32-bit floats, 96 bits in all, which are
    // stepped over unread.
    if (stream.readFlag())
      stream.setBitPosition(stream.getBitPosition() + 96);
    // The range decides how many bits are read, so it has to be the one used for writing; another
    // range would shift everything read afterwards.
    if (stream.readFlag())
      stream.readRangedU32(DataBlockObjectIdFirst, DataBlockObjectIdLast);
  }

  ShapeBaseData* data = nullptr;
  ShapeBaseProbe* holder = nullptr;
  // Stays null until startWithGhost, or the test itself, has sent the first packet. The fixture
  // does not delete this pointer or the holder.
  ShapeBaseProbe* ghost = nullptr;
};

// Normalizing a zero vector by dividing by its length would give NaN, so the velocity of a casing
// with no exit direction is checked with this before it is measured.
bool isFinite(const Point3F& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// ---- the packed image block -------------------------------------------------------------------------

TEST_F(ShapeImageNetTest, ImageBlockBitsAndTheFiringFlagOfAFirstUpdate) {
  ShapeBaseImageData* image = makeImage(
      "PackImage",
      "stateName[0] = \"Ready\"; stateName[1] = \"Fire\"; stateFire[1] = true;");
  ASSERT_NE(image, nullptr);
  ShapeBaseProbe* obj = makeShape(data);
  ASSERT_NE(obj, nullptr);
  ASSERT_TRUE(obj->mountImage(image, 1, true, NetStringHandle("blue")));
  // Wet, ammo and trigger are set here, loaded came with the mount, and target is left off. The
  // mix makes two swapped flags more likely to show up when the bits are read back.
  obj->setImageWetState(1, true);
  obj->setImageAmmoState(1, true);
  obj->setImageTriggerState(1, true);
  // Five shots, the last still firing: the count travels in 3 bits.
  for (S32 shot = 0; shot < 4; shot++) {
    // Entering the firing state is what raises the count. Four rounds of going in and out, plus
    // the last entry below, make 5, which fits in the 0 to 7 of three bits.
    obj->setImageState(1, 1);
    obj->setImageState(1, 0);
  }
  obj->setImageState(1, 1);
  ASSERT_EQ(obj->getImageSlot(1)->fireCount, 5u);
  // Slot 2 held an image once: a later update still sends it, empty.
  ASSERT_TRUE(obj->mountImage(image, 2, true, NetStringHandle()));
  // Unmounting does not return the slot to the condition of slot 0, which was never used: a later
  // update has to tell the ghost that this one is now empty.
  ASSERT_TRUE(obj->unmountImage(2));

  struct Case {
    const char* what;
    bool firing;
    bool initial;
  };
  // The firing cases come first on purpose. Going from firing to ready keeps the count at 5, while
  // going back to firing would make it 6 and upset the expected bits.
  const Case cases[] = {
      {"later update, firing", true, false},
      {"first update, firing", true, true},
      {"first update, ready", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (obj->isImageFiring(1) != c.firing)
      obj->setImageState(1, c.firing ? 1 : 0);   // leaving the firing state shoots nothing
    ASSERT_EQ(obj->getImageSlot(1)->fireCount, 5u);
    ASSERT_EQ(obj->isImageFiring(1), c.firing);
    // A first update has every mask bit set. The later one has just the image bits of slots 1 and
    // 2, so the other groups and slots should each take one clear flag.
    const U32 mask = c.initial ? 0xffffffffu : ((ShapeBase::ImageMaskN << 1) | (ShapeBase::ImageMaskN << 2));
    InfiniteBitStream stream;
    obj->packUpdate(nullptr, mask, &stream);
    // Remembers where writing stopped before the stream is rewound, so that the end of reading can
    // be compared with it.
    const S32 end = stream.getBitPosition();
    stream.setBitPosition(0);
    skipParent(stream);
    ASSERT_TRUE(stream.readFlag());   // the class's group
    if (c.initial) {
      ASSERT_TRUE(stream.readFlag());   // damage
      // The damage values are read and dropped. Their widths still matter, since a single bit too
      // many or too few would misplace every flag after them.
      stream.readFloat(6);
      stream.readInt(2);
      Point3F dir;
      stream.readNormalVector(&dir, 8);
    } else {
      ASSERT_FALSE(stream.readFlag());
    }
    EXPECT_FALSE(stream.readFlag());   // threads
    EXPECT_FALSE(stream.readFlag());   // sounds
    ASSERT_TRUE(stream.readFlag());    // images
    EXPECT_FALSE(stream.readFlag());   // slot 0: never mounted
    ASSERT_TRUE(stream.readFlag());    // slot 1
    ASSERT_TRUE(stream.readFlag());
    // The id travels as an offset from the first datablock id, which is what lets it fit in 10
    // bits.
    EXPECT_EQ(U32(stream.readInt(10)), image->getId() - 3);
    NetStringHandle skin;
    ASSERT_TRUE(readNetStringHandle(&stream, &skin));
    EXPECT_STREQ(skin.getString(), "blue");
    EXPECT_TRUE(stream.readFlag());    // wet
    EXPECT_TRUE(stream.readFlag());    // ammo
    EXPECT_TRUE(stream.readFlag());    // loaded
    EXPECT_FALSE(stream.readFlag());   // target
    EXPECT_TRUE(stream.readFlag());    // trigger down
    EXPECT_EQ(stream.readInt(3), 5);
    if (c.initial) {
      // The firing flag exists in a first update alone. A ghost that already has the image notices
      // a shot by the changed count, but a new one has no earlier count to compare with.
      EXPECT_EQ(stream.readFlag(), c.firing);
      EXPECT_FALSE(stream.readFlag());   // slot 2: empty, dropped
      EXPECT_FALSE(stream.readFlag());   // slot 3
      EXPECT_TRUE(stream.readFlag());    // the other group follows
      // The rest of a full update is not decoded, so the comparison of end positions below applies
      // to the later update alone.
      continue;
    }
    ASSERT_TRUE(stream.readFlag());      // slot 2, emptied: sent without an image
    EXPECT_FALSE(stream.readFlag());
    ASSERT_TRUE(readNetStringHandle(&stream, &skin));
    EXPECT_TRUE(skin.isNull());
    // These are the same five flags as for slot 1, wet to trigger. They are sent for an empty slot
    // too, all clear, and followed by a count of 0.
    for (S32 i = 0; i < 5; i++)
      EXPECT_FALSE(stream.readFlag()) << "flag " << i;
    EXPECT_EQ(stream.readInt(3), 0);
    EXPECT_FALSE(stream.readFlag());     // slot 3
    EXPECT_FALSE(stream.readFlag());     // other group
    EXPECT_FALSE(stream.readFlag());     // no mount
    // Ending exactly where the writer stopped shows that the update holds nothing beyond the bits
    // read above.
    EXPECT_EQ(stream.getBitPosition(), end);
  }
}

// ---- the ghost ------------------------------------------------------------------------------------

TEST_F(ShapeImageNetTest, GhostMountsInStateZeroAndLosesTheImageOnUnmount) {
  // State 0 has a timeout and a next state, so the checks can tell an image that has just entered
  // it from one that has already moved on.
  ShapeBaseImageData* image = makeImage(
      "GhostImage",
      "stateName[0] = \"Activate\"; stateTimeoutValue[0] = 0.5; stateTransitionOnTimeout[0] = \"Ready\";"
      "stateName[1] = \"Ready\";");
  ASSERT_NE(image, nullptr);
  holder = makeShape(data, "Holder");
  ASSERT_NE(holder, nullptr);
  // Mounting before the connections start sends this image in the ghost's first update; slot 3
  // below goes through a later one. Both ways must lead to the same result.
  ASSERT_TRUE(holder->mountImage(image, 0, true, NetStringHandle("red")));
  startConnections();
  server->sendPacket();
  ghost = ghostOfShape(holder);
  ASSERT_NE(ghost, nullptr);

  // Mounted before the ghost existed (first update) and after it (slot 3).
  ASSERT_TRUE(holder->mountImage(image, 3, false, NetStringHandle("green")));
  server->sendPacket();
  const struct {
    U32 slot;
    const char* skin;
    bool loaded;
  } slots[] = {{0, "red", true}, {3, "green", false}};
  for (const auto& s : slots) {
    SCOPED_TRACE(s.slot);
    EXPECT_EQ(ghost->getMountedImage(s.slot), image);
    EXPECT_STREQ(ghost->getImageSkinTag(s.slot).getString(), s.skin);
    EXPECT_STRCASEEQ(ghost->getImageState(s.slot), "Activate");
    // No tick has run on the ghost, so the full 0.5 s of the state is still left.
    EXPECT_FLOAT_EQ(ghost->getImageSlot(s.slot)->stateTimeLeft, 0.5f);
    EXPECT_EQ(ghost->getImageLoadedState(s.slot), s.loaded);
    EXPECT_NE(ghost->getImageSlot(s.slot)->shapeInstance, nullptr);
  }

  ASSERT_TRUE(holder->unmountImage(0));
  server->sendPacket();
  EXPECT_EQ(ghost->getMountedImage(0), nullptr);
  EXPECT_EQ(ghost->getImageSlot(0)->shapeInstance, nullptr);
  // An empty slot has no state name at all: the result is null, not an empty string.
  EXPECT_EQ(ghost->getImageState(0), nullptr);
  EXPECT_EQ(ghost->getMountedImage(3), image);
  EXPECT_FALSE(client->hasError()) << client->getLastError();
}

TEST_F(ShapeImageNetTest, ServerShotsForceTheGhostIntoTheFiringState) {
  // Holding the trigger makes the gun cycle: Ready goes to Fire at once, Fire times out after 0.05
  // s, and Ready finds the trigger still down and fires again.
  const char* states =
      "stateName[0] = \"Ready\"; stateTransitionOnTriggerDown[0] = \"Fire\";"
      "stateName[1] = \"Fire\"; stateFire[1] = true; stateTimeoutValue[1] = 0.05;"
      "stateTransitionOnTimeout[1] = \"Ready\";";
  // The two images differ in their light type alone. A shot renews the fire light's time with
  // WeaponFireLight and leaves it as it was with ConstantLight.
  ShapeBaseImageData* lit = makeImage("LitGun", std::string("lightType = \"WeaponFireLight\";") + states);
  ShapeBaseImageData* glow = makeImage("GlowGun", std::string("lightType = \"ConstantLight\";") + states);
  ASSERT_TRUE(lit && glow);
  // Already firing when its ghost is made: the first update carries the firing flag.
  ShapeBaseProbe* early = makeShape(data, "Early");
  ASSERT_NE(early, nullptr);
  ASSERT_TRUE(early->mountImage(lit, 0, true, NetStringHandle()));
  // The shot is fired before any connection exists, so this ghost can learn of it only from its
  // first update.
  early->setImageTriggerState(0, true);
  ASSERT_STRCASEEQ(early->getImageState(0), "Fire");
  startWithGhost();
  ShapeBaseProbe* earlyGhost = ghostOfShape(early);
  ASSERT_NE(earlyGhost, nullptr);
  EXPECT_STRCASEEQ(earlyGhost->getImageState(0), "Fire");
  EXPECT_EQ(earlyGhost->getImageSlot(0)->fireCount, 1u);

  struct Case {
    ShapeBaseImageData* image;
    bool setsFireLight;
  };
  for (const Case& c : {Case{lit, true}, Case{glow, false}}) {
    SCOPED_TRACE(c.image->getName());
    mountOnGhost(c.image);
    EXPECT_STRCASEEQ(ghost->getImageState(0), "Ready");
    // The clock moves on before the shot, so a renewed light time cannot happen to equal the old
    // one.
    Sim::advanceTime(1000);
    const SimTime lightBefore = ghost->getFireLightTime();

    holder->setImageTriggerState(0, true);
    ASSERT_STRCASEEQ(holder->getImageState(0), "Fire");
    server->sendPacket();
    EXPECT_STRCASEEQ(ghost->getImageState(0), "Fire");
    EXPECT_EQ(ghost->getImageSlot(0)->fireCount, holder->getImageSlot(0)->fireCount);
    EXPECT_EQ(ghost->getFireLightTime(), c.setsFireLight ? Sim::getCurrentTime() : lightBefore);

    // On its own, with the trigger down, the client copy does not fire.
    ghost->setImageState(0, 0);
    ASSERT_STRCASEEQ(ghost->getImageState(0), "Ready");
    // The trigger reached the ghost with the update, so its image has all it needs to fire by the
    // script's rules. Neither the state update nor a direct setImageState(0, 1) may do so, because
    // shots on a client come from the server's count.
    ASSERT_TRUE(ghost->getImageSlot(0)->triggerDown);
    ghost->updateImageState(0, ShapeBase::TickSec);
    ghost->setImageState(0, 1);
    EXPECT_STRCASEEQ(ghost->getImageState(0), "Ready");

    // The server's next shot (out of Fire and back) forces it again.
    const U32 count = holder->getImageSlot(0)->fireCount;
    // Fire lasts 0.05 s, which is over after two ticks of 32 ms, and the held trigger then starts
    // the next shot. The limit of four ticks lets a stuck state machine fail the check below
    // instead of looping forever.
    for (S32 i = 0; i < 4 && holder->getImageSlot(0)->fireCount == count; i++)
      holder->processTick(nullptr);
    ASSERT_NE(holder->getImageSlot(0)->fireCount, count);
    server->sendPacket();
    EXPECT_STRCASEEQ(ghost->getImageState(0), "Fire");
    EXPECT_EQ(ghost->getImageSlot(0)->fireCount, holder->getImageSlot(0)->fireCount);
    // The trigger is released so that the next image, mounted in the same slot, starts in Ready
    // and does not fire straight away.
    holder->setImageTriggerState(0, false);
  }
  EXPECT_FALSE(client->hasError()) << client->getLastError();
}

TEST_F(ShapeImageNetTest, ForgedImageIdsEndTheConnection) {
  ShapeBaseImageData* image = makeImage("RealImage", "stateName[0] = \"Ready\";");
  ASSERT_NE(image, nullptr);
  Con::evaluate("datablock ParticleEmitterData(NotAnImage) {};");
  ParticleEmitterData* other = nullptr;
  ASSERT_TRUE(Sim::findObject("NotAnImage", other));
  // Two of the ids belong to real datablocks of the wrong class and one belongs to no object, so
  // both the lookup and the class check are covered.
  const struct {
    const char* what;
    U32 id;
  } cases[] = {
      {"shape datablock", data->getId()},
      {"emitter datablock", other->getId()},
      {"no object", DataBlockObjectIdLast},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh connection, so the error it reports cannot come from the case before.
    GameConnection* con = new GameConnection;
    ASSERT_TRUE(con->registerObject());
    InfiniteBitStream stream;
    // Parent's scale and datablock, group, damage, threads, sounds, images, slot 0, image set.
    for (bool f : {false, false, true, false, false, false, true, true, true})
      stream.writeFlag(f);
    // The id is written as a 10-bit offset, just as a real update has it. Nothing is written after
    // it, so the outcome rests on the id.
    stream.writeInt(S32(c.id - DataBlockObjectIdFirst), 10);
    stream.setBitPosition(0);
    ShapeBaseProbe copy;
    // The copy is given its datablock by hand, since the flag for it in the stream is clear.
    copy.setDataBlock(data);
    copy.unpackUpdate(con, &stream);
    EXPECT_TRUE(con->hasError());
    EXPECT_STREQ(con->getLastError(), "Invalid packet (mounted images).");
    // The refused id must leave the slot empty as well as end the connection.
    EXPECT_EQ(copy.getMountedImage(0), nullptr);
    con->deleteObject();
  }
}

// ---- client-only effects --------------------------------------------------------------------------

TEST_F(ShapeImageNetTest, FireSoundCallbackOnlyForStateThreeWithACreatedSound) {
  // State 3 has an arbitrary name and state 1 has a sound too, so a passing test shows that the
  // callback depends on the index 3 and not on the name or on the sound alone.
  ShapeBaseImageData* noisy = makeImage(
      "NoisyImage",
      "stateName[0] = \"Idle\"; stateName[1] = \"Hum\"; stateSound[1] = ShotSound;"
      "stateName[3] = \"Whatever\"; stateSound[3] = ShotSound;");
  ShapeBaseImageData* quiet = makeImage(
      "QuietImage", "stateName[0] = \"Idle\"; stateName[1] = \"Hum\"; stateSound[1] = ShotSound;"
                    "stateName[3] = \"Bang\";");
  ASSERT_TRUE(noisy && quiet);
  // A null namespace defines a plain function, not a datablock method. The recorded call
  // accordingly has an empty namespace, and its one argument is the image's name.
  scripts.define(nullptr, "CallImageFireSound");
  startWithGhost();

  struct Case {
    const char* what;
    ShapeBaseImageData* image;
    U32 state;
    bool failCreate;
    bool twice;   // the second entry is a re-entry of the state it is in
    U32 sounds;
    bool calls;
  };
  const Case cases[] = {
      {"state 3 with a sound", noisy, 3, false, false, 1, true},
      {"re-entry of state 3", noisy, 3, false, true, 1, true},
      {"other state with a sound", noisy, 1, false, false, 1, false},
      {"state 3 without a sound", quiet, 3, false, false, 0, false},
      {"sound cannot be made", noisy, 3, true, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mountOnGhost(c.image);
    ghost->setImageState(0, 0);
    // Cleared after the mount and the return to state 0, so that what those did is not counted for
    // this case.
    SFX->clearEvents();
    scripts.clear();
    SFX->setForceCreateFailure(c.failCreate);
    ghost->setImageState(0, c.state);
    // Entering the state it is already in must not start a second sound or raise a second call, so
    // the expected counts stay at 1.
    if (c.twice)
      ghost->setImageState(0, c.state);
    // Switched off again right after the state entries, so that the failure does not reach the
    // next case.
    SFX->setForceCreateFailure(false);

    EXPECT_EQ(SFX->countEvents(SFXSystem::Event::Created, "ShotSound"), c.sounds);
    EXPECT_EQ(SFX->countEvents(SFXSystem::Event::Played, "ShotSound"), c.sounds);
    EXPECT_EQ(ghost->getImageSlot(0)->stateSound != nullptr, c.sounds == 1);
    const auto calls = scripts.callsTo("CallImageFireSound");
    ASSERT_EQ(calls.size(), c.calls ? 1u : 0u);
    if (c.calls) {
      EXPECT_EQ(calls[0].ns, "");
      EXPECT_EQ(calls[0].args, std::vector<std::string>{c.image->getName()});
    }
  }
  // The server never makes state sounds or calls it.
  holder->setImageState(0, 0);
  // The holder still has the noisy image, and its state 3 has a sound, so the zero counts below
  // come from being on the server and not from a silent state.
  SFX->clearEvents();
  scripts.clear();
  holder->setImageState(0, 3);
  EXPECT_EQ(SFX->countEvents(SFXSystem::Event::Created), 0u);
  EXPECT_EQ(scripts.countOf("CallImageFireSound"), 0u);
}

TEST_F(ShapeImageNetTest, StateSoundFollowsTheRenderTransformAndEndsWithTheState) {
  ShapeBaseImageData* image = makeImage(
      "HumImage", "stateName[0] = \"Idle\"; stateName[1] = \"Hum\"; stateSound[1] = ShotSound;");
  ASSERT_NE(image, nullptr);
  startWithGhost();
  mountOnGhost(image);
  MatrixF at;
  at.setPosition(Point3F(4, 0, 0));
  // The ghost is placed before the state is entered, because the sound takes its first position at
  // that moment.
  placeGhost(at);

  ghost->setImageState(0, 1);
  SFXSource* source = ghost->getImageSlot(0)->stateSound;
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->getTransform().getPosition(), Point3F(4, 0, 0));
  // The serial is kept because the source is deleted further down, after which the pointer can no
  // longer be read.
  const U32 serial = source->getSerial();

  // Drawn somewhere else: the next frame moves the sound there.
  MatrixF drawn;
  drawn.setPosition(Point3F(7, 1, 0));
  // The render transform moves alone while the object's own stays at (4, 0, 0), so the new
  // position shows which of the two the sound follows.
  ghost->setRenderTransform(drawn);
  ghost->advanceTime(0.016f);
  EXPECT_EQ(source->getTransform().getPosition(), Point3F(7, 1, 0));
  drawn.setPosition(Point3F(8, 1, 0));
  ghost->setRenderTransform(drawn);
  ghost->updateImageAnimation(0, 0.016f);
  EXPECT_EQ(source->getTransform().getPosition(), Point3F(8, 1, 0));

  SFX->clearEvents();
  ghost->setImageState(0, 0);
  EXPECT_EQ(ghost->getImageSlot(0)->stateSound, nullptr);
  // One event in all: the old sound is deleted, and entering Idle creates or plays nothing.
  ASSERT_EQ(SFX->getEvents().size(), 1u);
  EXPECT_EQ(SFX->getEvents()[0].kind, SFXSystem::Event::Deleted);
  EXPECT_EQ(SFX->getEvents()[0].source, serial);
}

TEST_F(ShapeImageNetTest, StateEmittersReuseFillAndReplaceTheirThreeEntries) {
  // The states differ in emitter, time and node, so that each step below brings out one rule.
  // State 6 repeats SmokeA with another node, and state 4 repeats it with a shorter time.
  ShapeBaseImageData* image = makeImage(
      "SmokyImage",
      "stateName[0] = \"Idle\";"
      "stateName[1] = \"A1\"; stateEmitter[1] = SmokeA; stateEmitterTime[1] = 1;"
      "stateName[2] = \"A2\"; stateEmitter[2] = SmokeA; stateEmitterTime[2] = 2;"
      "stateName[4] = \"AShort\"; stateEmitter[4] = SmokeA; stateEmitterTime[4] = 0.5;"
      "stateName[5] = \"B\"; stateEmitter[5] = SmokeB; stateEmitterTime[5] = 0.5;"
      "stateName[6] = \"AEject\"; stateEmitter[6] = SmokeA; stateEmitterTime[6] = 1;"
      "stateEmitterNode[6] = \"ejectPoint\";"
      "stateName[7] = \"C\"; stateEmitter[7] = SmokeC; stateEmitterTime[7] = 3;");
  ASSERT_NE(image, nullptr);
  startWithGhost();
  mountOnGhost(image);
  // Points into the live slot, so every step sees the current entries and not a copy.
  const SlotEmitter* entries = ghost->getImageSlot(0)->emitters;
  auto emitterName = [&](S32 i) -> std::string {
    ParticleEmitter* e = entries[i].emitter;
    return e ? e->getDataBlock()->getName() : "";
  };

  struct Step {
    U32 state;
    const char* names[3];
    F32 timeLeft[3];
    S32 nodes[3];
    U32 registered;
  };
  // The steps build on one another, and no time passes between them, so the times left stay as
  // they were set. In the last step the entries have 1, 0.5 and 2 s left; the 0.5 of SmokeB is the
  // least, so SmokeC takes entry 1 with 3 s. The last number is the total of emitters registered
  // so far.
  const Step steps[] = {
      // The last empty entry is taken.
      {1, {"", "", "SmokeA"}, {0, 0, 1}, {-1, -1, kMuzzleNode}, 1},
      // Same emitter on the same node: only the time is raised, never lowered.
      {2, {"", "", "SmokeA"}, {0, 0, 2}, {-1, -1, kMuzzleNode}, 1},
      {4, {"", "", "SmokeA"}, {0, 0, 2}, {-1, -1, kMuzzleNode}, 1},
      {5, {"", "SmokeB", "SmokeA"}, {0, 0.5f, 2}, {-1, kMuzzleNode, kMuzzleNode}, 2},
      // Same emitter on another node: a new one.
      {6, {"SmokeA", "SmokeB", "SmokeA"}, {1, 0.5f, 2}, {kEjectNode, kMuzzleNode, kMuzzleNode}, 3},
      // All taken: the one with the least time left goes.
      {7, {"SmokeA", "SmokeC", "SmokeA"}, {1, 3, 2}, {kEjectNode, kMuzzleNode, kMuzzleNode}, 4},
  };
  // A SimObjectPtr becomes null if its object is deleted. It is filled in at state 5, while SmokeB
  // is still in its entry, so that the emitter can be examined after it has been replaced.
  SimObjectPtr<ParticleEmitter> smokeB;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.state);
    // Going through Idle makes the next call a real change of state. Idle has no emitter and
    // leaves the three entries alone.
    ghost->setImageState(0, 0);
    ghost->setImageState(0, s.state);
    ASSERT_EQ(ghost->getImageState(0), image->state[s.state].name);
    for (S32 i = 0; i < 3; i++) {
      EXPECT_EQ(emitterName(i), s.names[i]) << "entry " << i;
      // Time and node are compared for filled entries alone; the 0 and -1 in the table are
      // placeholders for empty ones.
      if (!emitterName(i).empty()) {
        EXPECT_FLOAT_EQ(entries[i].timeLeft, s.timeLeft[i]) << "entry " << i;
        EXPECT_EQ(entries[i].node, s.nodes[i]) << "entry " << i;
      }
    }
    EXPECT_EQ(EffectRecord::get().count(EffectRecord::Emitter), s.registered);
    if (s.state == 5)
      smokeB = entries[1].emitter;
  }
  // The one replaced goes on until its particles have died.
  ASSERT_FALSE(smokeB.isNull());
  EXPECT_TRUE(smokeB->isDeleteWhenEmpty());
  EXPECT_FALSE(entries[0].emitter->isDeleteWhenEmpty());

  // The server starts none.
  holder->setImageState(0, 0);
  holder->setImageState(0, 1);
  // Still the 4 from the ghost's steps, although the holder has just entered a state with an
  // emitter.
  EXPECT_EQ(EffectRecord::get().count(EffectRecord::Emitter), 4u);
}

TEST_F(ShapeImageNetTest, EmitterThatFailsToRegisterLeavesItsEntryEmpty) {
  ShapeBaseImageData* image = makeImage(
      "FailSmokeImage", "stateName[0] = \"Idle\"; stateName[1] = \"A\"; stateEmitter[1] = SmokeA;"
                        "stateEmitterTime[1] = 1;");
  ASSERT_NE(image, nullptr);
  startWithGhost();
  mountOnGhost(image);
  // Makes the registration of new emitters fail until it is switched off again below.
  EffectRecord::get().failAdd[EffectRecord::Emitter] = true;
  ghost->setImageState(0, 1);
  for (const SlotEmitter& e : ghost->getImageSlot(0)->emitters)
    EXPECT_TRUE(e.emitter.isNull());
  // Frames with nothing to drive are harmless.
  ghost->updateImageAnimation(0, 0.5f);
  EffectRecord::get().failAdd[EffectRecord::Emitter] = false;
  // Once registration works again the same slot must recover. State 1 is left first so that it can
  // be entered anew, and the emitter then goes into the last entry as usual.
  ghost->setImageState(0, 0);
  ghost->setImageState(0, 1);
  EXPECT_FALSE(ghost->getImageSlot(0)->emitters[2].emitter.isNull());
}

TEST_F(ShapeImageNetTest, EmitterEmitsAtItsNodeUntilItsTimeRunsOut) {
  ShapeBaseImageData* image = makeImage(
      "PuffImage", "stateName[0] = \"Idle\"; stateName[1] = \"Puff\"; stateEmitter[1] = SmokeA;"
                   "stateEmitterTime[1] = 0.5; stateEmitterNode[1] = \"ejectPoint\";");
  ASSERT_NE(image, nullptr);
  startWithGhost();
  mountOnGhost(image);
  MatrixF at;
  at.setPosition(Point3F(3, -2, 0));
  placeGhost(at);
  ghost->setImageState(0, 1);
  const SlotEmitter& entry = ghost->getImageSlot(0)->emitters[2];
  // A second reference, because the entry lets go of the emitter at the end while the test still
  // has to look at it.
  SimObjectPtr<ParticleEmitter> emitter = entry.emitter;
  ASSERT_FALSE(emitter.isNull());

  MatrixF node;
  // Gives the expected place and direction: emissions should end at the node's drawn position,
  // with its forward vector as their axis.
  ghost->getRenderImageTransform(0, kEjectNode, &node);
  // The first frame leaves 0.5 - 0.3 = 0.2 s. The second starts with time left, so it still emits
  // for its full 300 ms and ends at about -0.1. Running out is acted on in the frame after that.
  for (F32 dt : {0.3f, 0.3f}) {
    ghost->updateImageAnimation(0, dt);
    ASSERT_FALSE(emitter.isNull());
    EXPECT_FALSE(emitter->isDeleteWhenEmpty());
    ASSERT_FALSE(emitter->getEmissions().empty());
    const ParticleEmitter::Emission& last = emitter->getEmissions().back();
    EXPECT_EQ(last.milliseconds, 300u);
    EXPECT_NEAR((last.end - node.getPosition()).len(), 0.0f, 1e-5f);
    EXPECT_NEAR((last.axis - node.getForwardVector()).len(), 0.0f, 1e-5f);
  }
  EXPECT_EQ(emitter->getEmissions().size(), 2u);
  EXPECT_LE(entry.timeLeft, 0.0f);
  // Out of time: let go, to die out on its own.
  ghost->updateImageAnimation(0, 0.016f);
  EXPECT_TRUE(entry.emitter.isNull());
  ASSERT_FALSE(emitter.isNull());
  EXPECT_TRUE(emitter->isDeleteWhenEmpty());
  // The count is still 2, so the frame that let the emitter go did not emit once more.
  EXPECT_EQ(emitter->getEmissions().size(), 2u);
}

// ---- shell casings --------------------------------------------------------------------------------

TEST_F(ShapeImageNetTest, ShellCasingLeavesTheEjectNodeAtShellVelocity) {
  // With the variance at 0 there is no random spread, so direction and speed can be compared with
  // exact values.
  const char* states = "stateName[0] = \"Idle\"; stateName[1] = \"Eject\"; stateEjectShell[1] = true;"
                       "casing = ShellCase; shellExitVariance = 0; shellVelocity = 4;";
  ShapeBaseImageData* right = makeImage("RightShell", std::string(states) + "shellExitDir = \"2 0 0\";");
  ShapeBaseImageData* zero = makeImage("ZeroShell", std::string(states) + "shellExitDir = \"0 0 0\";");
  ASSERT_TRUE(right && zero);
  startWithGhost();
  mountOnGhost(right, 0);
  mountOnGhost(zero, 1);
  // A quarter turn about the vertical axis and a move away from the origin, so that a casing
  // thrown in unturned or unmoved coordinates would miss the expected values.
  MatrixF at(EulerF(0, 0, M_PI_F / 2), Point3F(5, 1, 0));
  placeGhost(at);

  // The server never throws casings.
  holder->setImageState(0, 1);
  // The holder has just entered the ejecting state, so the 0 shows that being on the server is
  // what holds the casing back.
  EXPECT_EQ(EffectRecord::get().count(EffectRecord::Debris), 0u);

  for (U32 slot : {0u, 1u}) {
    SCOPED_TRACE(slot);
    const U32 before = EffectRecord::get().count(EffectRecord::Debris);
    ghost->setImageState(slot, 1);
    ASSERT_EQ(EffectRecord::get().count(EffectRecord::Debris), before + 1);
    EXPECT_STREQ(EffectRecord::get().added.back().dataBlock, "ShellCase");
    const std::vector<Debris*> pieces = allDebris();
    ASSERT_FALSE(pieces.empty());
    Debris* shell = pieces.back();
    MatrixF eject;
    ghost->getImageTransform(slot, kEjectNode, &eject);
    EXPECT_NEAR((shell->getPosition() - eject.getPosition()).len(), 0.0f, 1e-5f);
    const Point3F vel = shell->getVelocity();
    ASSERT_TRUE(isFinite(vel));
    // The speed is shellVelocity whatever the length of the exit direction: (2, 0, 0) gives 4 and
    // not 8, and the zero direction in slot 1 gives 4 too.
    EXPECT_NEAR(vel.len(), 4.0f, 1e-4f);
    if (slot == 0) {
      // Straight along the exit direction, turned with the holder.
      Point3F expected;
      // mulV turns a vector without adding the matrix's position, which is right for a velocity.
      at.mulV(Point3F(4, 0, 0), &expected);
      EXPECT_NEAR((vel - expected).len(), 0.0f, 1e-4f);
    }
  }

  // A casing that cannot be registered is dropped.
  EffectRecord::get().failAdd[EffectRecord::Debris] = true;
  // Counted just before the attempt, since the casings thrown above may still be there. Slot 0
  // then leaves the ejecting state and enters it again to trigger a new one.
  const size_t pieces = allDebris().size();
  ghost->setImageState(0, 0);
  ghost->setImageState(0, 1);
  EXPECT_EQ(allDebris().size(), pieces);
}

// A zero exit direction from script throws the casing the default way, up and to the right.
TEST_F(ShapeImageNetTest, ZeroShellExitDirThrowsTheDefaultWay) {
  ShapeBaseImageData* zero = makeImage(
      "UpShell", "stateName[0] = \"Idle\"; stateName[1] = \"Eject\"; stateEjectShell[1] = true;"
                 "casing = ShellCase; shellExitVariance = 0; shellVelocity = 4; shellExitDir = \"0 0 0\";");
  ASSERT_NE(zero, nullptr);
  startWithGhost();
  mountOnGhost(zero);
  ghost->setImageState(0, 1);
  const std::vector<Debris*> pieces = allDebris();
  ASSERT_EQ(pieces.size(), 1u);
  // Up and to the right in equal parts, at speed 4: each part is 4 / sqrt(2), about 2.83. The
  // holder has not been turned here, so these are world axes as well.
  const F32 side = 4.0f / std::sqrt(2.0f);
  EXPECT_NEAR((pieces[0]->getVelocity() - Point3F(side, 0, side)).len(), 0.0f, 1e-4f);
}

}  // namespace
