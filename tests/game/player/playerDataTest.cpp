// The character datablock: its stream, what preload clamps and derives, and the action list it
// builds from the shape.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/console.h"
#include "core/bitStream.h"
#include "game/fx/particleEmitter.h"
#include "game/fx/splash.h"
#include "game/player/playerFixture.h"
#include "sfx/sfxProfile.h"

namespace {

// Builds character datablocks from script text and checks them at each stage of their life. One
// group of tests packs a datablock into a bit stream, rewinds it and unpacks it, usually into a
// bare copy; references then exist only as ids until preload looks them up. Another group reads
// what preload leaves behind: clamped numbers, derived cosines, console lines and the action list.
// The order matters, since preload resolves the ids that unpackData stored. The tests share the
// helper datablocks declared in SetUp and the captured console lines, which are cleared wherever
// exact lines are compared.
class PlayerDataTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    // The tests name these objects in their own script fields, so they must exist before any
    // makePlayerData call. StepDesc comes first because both sound profiles refer to it.
    Con::evaluate(
        "datablock SFXDescription(StepDesc) {};"
        "datablock SFXProfile(StepSound) { filename = \"step.wav\"; description = StepDesc; };"
        "datablock SFXProfile(SplashSound) { filename = \"splash.wav\"; description = StepDesc; };"
        "datablock ParticleEmitterData(PuffEmitter) {};"
        "datablock ParticleEmitterData(DropEmitter) {};"
        "datablock SplashData(WaterSplash) {};");
  }
  // Bits PlayerData adds after its parent's part.
  static S32 ownBits(PlayerData* data) {
    // Packs the parent's part alone through the qualified call, which bypasses the override, then
    // the whole datablock, and subtracts the two lengths. The result changes only with what
    // PlayerData itself writes, so a parent that grows does not upset the expected count.
    InfiniteBitStream parent, whole;
    data->ShapeBaseData::packData(&parent);
    data->packData(&whole);
    return whole.getBitPosition() - parent.getBitPosition();
  }
};

TEST_F(PlayerDataTest, StreamCarriesEverySentFieldAndNothingElse) {
  // Nearly every field is given a value other than its default, so a field that was skipped or
  // read in the wrong order shows up as a mismatch. The last few, such as pickupRadius, are set to
  // prove the opposite: they must not reach the copy.
  PlayerData* data = makePlayerData("SentData",
                                    "renderFirstPerson = false; minLookAngle = -1.1; maxLookAngle = 1.2;"
                                    "maxFreelookAngle = 2.5; maxTimeScale = 3; mass = 12; maxEnergy = 70; drag = 0.4;"
                                    "density = 11; maxStepHeight = 0.7; runForce = 300; maxForwardSpeed = 7;"
                                    "maxSideSpeed = 6; runSurfaceAngle = 70; recoverDelay = 20; jumpForce = 80;"
                                    "minJumpSpeed = 40; maxJumpSpeed = 90; jumpDelay = 100; jetJumpForce = 5;"
                                    "boundingBox = \"1.2 0.8 2.1\"; horizMaxSpeed = 60; splashVelocity = 1.5;"
                                    "minImpactSpeed = 22; footPuffNumParts = 9; footPuffRadius = 0.3;"
                                    "groundImpactShakeFreq = \"1 2 3\"; groundImpactShakeAmp = \"4 5 6\";"
                                    "airControl = 0.2; jumpTowardsNormal = false; FootSoftSound = StepSound;"
                                    "exitingWater = SplashSound; footPuffEmitter = PuffEmitter; splash = WaterSplash;"
                                    "splashEmitter[2] = DropEmitter; pickupRadius = 1.7; boxHeadPercentage = 0.5;"
                                    "decalOffset = 0.25;");
  ASSERT_NE(data, nullptr);

  InfiniteBitStream stream;
  data->packData(&stream);
  // Packing leaves the position at the end of the written bits; reading has to start again from
  // bit 0.
  stream.setBitPosition(0);
  // A plain local object that is never preloaded, so the checks below see exactly what unpackData
  // stored, before any clamping or id lookup.
  PlayerData copy;
  copy.unpackData(&stream);
  EXPECT_TRUE(stream.isValid());

  EXPECT_FALSE(copy.renderFirstPerson);
  EXPECT_FLOAT_EQ(copy.minLookAngle, -1.1f);
  EXPECT_FLOAT_EQ(copy.maxLookAngle, 1.2f);
  EXPECT_FLOAT_EQ(copy.maxFreelookAngle, 2.5f);
  EXPECT_FLOAT_EQ(copy.maxTimeScale, 3.0f);
  EXPECT_FLOAT_EQ(copy.mass, 12.0f);
  EXPECT_FLOAT_EQ(copy.maxEnergy, 70.0f);
  EXPECT_FLOAT_EQ(copy.drag, 0.4f);
  EXPECT_FLOAT_EQ(copy.density, 11.0f);
  EXPECT_FLOAT_EQ(copy.maxStepHeight, 0.7f);
  EXPECT_FLOAT_EQ(copy.maxForwardSpeed, 7.0f);
  EXPECT_FLOAT_EQ(copy.maxSideSpeed, 6.0f);
  EXPECT_FLOAT_EQ(copy.runSurfaceAngle, 70.0f);
  EXPECT_EQ(copy.recoverDelay, 20);
  EXPECT_FLOAT_EQ(copy.minJumpSpeed, 40.0f);
  EXPECT_EQ(copy.jumpDelay, 100);
  EXPECT_FLOAT_EQ(copy.jetJumpForce, 5.0f);
  // The script field boundingBox is stored in the member boxSize.
  EXPECT_EQ(copy.boxSize, Point3F(1.2f, 0.8f, 2.1f));
  EXPECT_FLOAT_EQ(copy.horizMaxSpeed, 60.0f);
  EXPECT_FLOAT_EQ(copy.splashVelocity, 1.5f);
  EXPECT_FLOAT_EQ(copy.minImpactSpeed, 22.0f);
  EXPECT_EQ(copy.footPuffNumParts, 9);
  EXPECT_FLOAT_EQ(copy.footPuffRadius, 0.3f);
  EXPECT_EQ(copy.groundImpactShakeFreq, Point3F(1, 2, 3));
  EXPECT_EQ(copy.groundImpactShakeAmp, Point3F(4, 5, 6));
  EXPECT_FLOAT_EQ(copy.airControl, 0.2f);
  EXPECT_FALSE(copy.jumpTowardsNormal);

  // References arrive as ids only, kept apart from the (empty) references.
  EXPECT_EQ(copy.soundId[PlayerData::FootSoft], data->sound[PlayerData::FootSoft]->getId());
  EXPECT_EQ(copy.soundId[PlayerData::ExitWater], data->sound[PlayerData::ExitWater]->getId());
  // An unset reference costs one flag bit in the stream and arrives as id 0.
  EXPECT_EQ(copy.soundId[PlayerData::FootHard], 0u);
  EXPECT_EQ(copy.footPuffId, data->footPuffEmitter->getId());
  EXPECT_EQ(copy.splashId, data->splash->getId());
  EXPECT_EQ(copy.splashEmitterIds[2], data->splashEmitterList[2]->getId());
  EXPECT_EQ(copy.splashEmitterIds[0], 0u);
  // The pointers stay null until preload turns the ids into objects.
  EXPECT_EQ(copy.sound[PlayerData::FootSoft], nullptr);
  EXPECT_EQ(copy.footPuffEmitter, nullptr);

  // Server-only fields stay at their defaults.
  EXPECT_FLOAT_EQ(copy.pickupRadius, 0.0f);
  EXPECT_FLOAT_EQ(copy.boxHeadPercentage, 0.85f);
  EXPECT_FLOAT_EQ(copy.decalOffset, 0.0f);

  // One flag, 19 floats, 32 bits, 7 floats, 7 bits, 22 floats, 18 sound flags (two with a 10-bit
  // id), the box, puff flag and id, two 32-bit values, dust, splash (with id), three emitters (one
  // with id), 10 floats and a flag.
  const S32 expected = 1 + 19 * 32 + 32 + 7 * 32 + 7 + 22 * 32 + 18 + 2 * 10 + 96 + 1 + 10 + 64 + 1 + 1 + 10 +
                       3 + 10 + 10 * 32 + 1;
  // The sum is 2131 bits. It depends on the references set above, as each one present adds a
  // 10-bit id to its flag. Adding a sent field or changing a width breaks this check even when all
  // the values above still match, so update the sum together with packData.
  EXPECT_EQ(ownBits(data), expected);
}

// The same object packs and then unpacks its own stream, as happens when server and client share
// one process. Its pointers are already set, and neither unpackData nor the second preload may
// clear or replace them.
TEST_F(PlayerDataTest, OneProcessUnpackKeepsTheServersReferences) {
  PlayerData* data = makePlayerData("SharedData", "FootSoftSound = StepSound; splash = WaterSplash;");
  ASSERT_NE(data, nullptr);
  SFXProfile* step = data->sound[PlayerData::FootSoft];
  InfiniteBitStream stream;
  data->packData(&stream);
  stream.setBitPosition(0);
  data->unpackData(&stream);
  EXPECT_EQ(data->sound[PlayerData::FootSoft], step);
  char error[256];
  ASSERT_TRUE(data->preload(false, error));
  EXPECT_EQ(data->sound[PlayerData::FootSoft], step);
  EXPECT_NE(data->splash, nullptr);
  // Ids that resolve, or references already held, must not produce an error line.
  EXPECT_TRUE(linesAt(ConsoleLogEntry::Error).empty());
}

// Covers two ways for a lookup to fail: the id's object is gone, or the id belongs to an object of
// another class.
TEST_F(PlayerDataTest, ReceivedIdsThatNameNothingUsableLeaveTheFieldEmpty) {
  PlayerData* data = makePlayerData("LostData",
                                    "FootSoftSound = StepSound; FootHardSound = SplashSound; splash = WaterSplash;"
                                    "footPuffEmitter = PuffEmitter; splashEmitter[1] = DropEmitter;");
  ASSERT_NE(data, nullptr);
  InfiniteBitStream stream;
  data->packData(&stream);
  // The ids are saved before the deletions, since the objects cannot be asked for them afterwards.
  // Packing also comes first, so the stream still carries ids that were valid when written.
  const SimObjectId splashId = data->splash->getId();
  const SimObjectId puffId = data->footPuffEmitter->getId();
  const SimObjectId dropId = data->splashEmitterList[1]->getId();
  data->splash->deleteObject();
  data->footPuffEmitter->deleteObject();
  data->sound[PlayerData::FootSoft]->deleteObject();

  stream.setBitPosition(0);
  PlayerData copy;
  copy.unpackData(&stream);
  // An id of an object of another class is a failed lookup too.
  copy.splashEmitterIds[1] = data->sound[PlayerData::FootHard]->getId();
  // The two ids are crossed: the emitter slot gets a sound and the sound slot gets an emitter.
  // Both objects still exist, so only a check of the class can reject them.
  copy.soundId[PlayerData::FootHard] = dropId;
  // Drops earlier output so that the count of five at the end covers this preload alone.
  clearLines();
  char error[256];
  // Failed lookups are logged and leave null pointers, but preload still succeeds.
  ASSERT_TRUE(copy.preload(false, error));
  EXPECT_EQ(copy.splash, nullptr);
  EXPECT_EQ(copy.footPuffEmitter, nullptr);
  EXPECT_EQ(copy.splashEmitterList[1], nullptr);
  EXPECT_EQ(copy.sound[PlayerData::FootSoft], nullptr);
  EXPECT_EQ(copy.sound[PlayerData::FootHard], nullptr);

  char hex[16];
  // Builds the expected line with the id in lower-case hex, so 1027 would read 0x403. The shared
  // buffer is copied into the returned string, which lets the lambda be called repeatedly.
  auto line = [&](const char* format, SimObjectId id) {
    snprintf(hex, sizeof(hex), "0x%x", U32(id));
    return std::string(format) + hex;
  };
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Error, line("PlayerData::preload - Invalid packet, bad datablockId(splash): ", splashId)));
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Error,
                      line("PlayerData::preload - Invalid packet, bad datablockId(footPuffEmitter): ", puffId)));
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Error,
                      line("PlayerData::onAdd - Invalid packet, bad datablockId(particle emitter): ",
                           copy.splashEmitterIds[1])));
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Error,
                      line("PlayerData::preload - Invalid packet, bad datablockId(sound): ", dropId)));
  // Also the deleted footstep sound.
  EXPECT_EQ(linesAt(ConsoleLogEntry::Error).size(), 5u);
}

TEST_F(PlayerDataTest, PreloadClampsAndDerives) {
  // One row holds the script body, the values expected after preload and the exact console lines
  // it should cause.
  struct Case {
    const char* body;
    S32 recoverDelay;
    S32 jumpDelay;
    F32 pickupRadius;
    S32 pickupDelta;
    F32 maxJumpSpeed;
    F32 minJumpEnergy;
    std::vector<std::string> lines;
  };
  // Delays are held to 0-127, with a line only when a value was out of range: 128 becomes 127,
  // while 127 passes silently. A pickupRadius of 10 on the 3 1 2 box comes down to 6, twice the 3,
  // and pickupDelta is 6 - 3 = 3; a radius of 1.5 on the unit box leaves 0.5, stored as the
  // integer 0. A maxJumpSpeed not above minJumpSpeed becomes minJumpSpeed + 0.1, even when the two
  // are equal. minJumpEnergy is raised to jumpEnergyDrain if it is lower.
  const Case cases[] = {
      {"", 30, 30, 1.0f, 0, 1000.0f, 0.0f, {}},
      {"recoverDelay = 200;", 127, 30, 1.0f, 0, 1000.0f, 0.0f, {"PlayerData:: Recover delay exceeds range (0-127)"}},
      {"recoverDelay = -5; jumpDelay = 128;", 0, 127, 1.0f, 0, 1000.0f, 0.0f,
       {"PlayerData:: Recover delay exceeds range (0-127)", "PlayerData:: Jump delay exceeds range (0-127)"}},
      {"jumpDelay = -1; recoverDelay = 127;", 127, 0, 1.0f, 0, 1000.0f, 0.0f,
       {"PlayerData:: Jump delay exceeds range (0-127)"}},
      {"pickupRadius = 1.5;", 30, 30, 1.5f, 0, 1000.0f, 0.0f, {}},
      {"pickupRadius = 10;", 30, 30, 2.0f, 1, 1000.0f, 0.0f, {}},
      {"pickupRadius = 10; boundingBox = \"3 1 2\";", 30, 30, 6.0f, 3, 1000.0f, 0.0f, {}},
      {"minJumpSpeed = 600; maxJumpSpeed = 500;", 30, 30, 1.0f, 0, 600.1f, 0.0f, {}},
      {"minJumpSpeed = 500; maxJumpSpeed = 500;", 30, 30, 1.0f, 0, 500.1f, 0.0f, {}},
      {"jumpEnergyDrain = 8; minJumpEnergy = 2;", 30, 30, 1.0f, 0, 1000.0f, 8.0f, {}},
      {"jumpEnergyDrain = 8; minJumpEnergy = 9;", 30, 30, 1.0f, 0, 1000.0f, 9.0f, {}},
  };
  S32 n = 0;
  for (const Case& c : cases) {
    clearLines();
    const std::string name = "Clamp" + std::to_string(n++);
    PlayerData* data = makePlayerData(name.c_str(), c.body);
    ASSERT_NE(data, nullptr) << c.body;
    EXPECT_EQ(data->recoverDelay, c.recoverDelay) << c.body;
    EXPECT_EQ(data->jumpDelay, c.jumpDelay) << c.body;
    EXPECT_FLOAT_EQ(data->pickupRadius, c.pickupRadius) << c.body;
    EXPECT_EQ(data->pickupDelta, c.pickupDelta) << c.body;
    EXPECT_FLOAT_EQ(data->maxJumpSpeed, c.maxJumpSpeed) << c.body;
    EXPECT_FLOAT_EQ(data->minJumpEnergy, c.minJumpEnergy) << c.body;
    // Compares the whole list, so an unexpected extra line fails too, and rows with an empty list
    // demand silence.
    EXPECT_EQ(linesAt(ConsoleLogEntry::Normal), c.lines) << c.body;
  }
  PlayerData* data = makePlayerData("Angles", "runSurfaceAngle = 60; jumpSurfaceAngle = 90;");
  ASSERT_NE(data, nullptr);
  // The angles are in degrees: cos 60 is 0.5. A tolerance is needed because the float cosine of 90
  // degrees is not exactly 0.
  EXPECT_NEAR(data->runSurfaceCos, 0.5f, 1e-6f);
  EXPECT_NEAR(data->jumpSurfaceCos, 0.0f, 1e-6f);
}

TEST_F(PlayerDataTest, CharacterDefaults) {
  PlayerData* data = makePlayerData("Plain", "");
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->shadowEnable && data->shadowCanMove && data->shadowCanAnimate);
  EXPECT_FALSE(data->shadowSelfShadow);
  EXPECT_EQ(data->shadowSize, 256);
  EXPECT_FLOAT_EQ(data->shadowProjectionDistance, 14.0f);
  EXPECT_FLOAT_EQ(data->mass, 9.0f);
  EXPECT_FLOAT_EQ(data->drag, 0.3f);
  EXPECT_FLOAT_EQ(data->density, 10.0f);
  EXPECT_FLOAT_EQ(data->maxEnergy, 60.0f);
  // Reads the defaults back through script, which checks the script field names and their text
  // form as well as the values.
  Con::evaluate("$x = Plain.boundingBox SPC Plain.maxTimeScale;");
  EXPECT_STREQ(Con::getVariable("$x"), "1 1 2.3 5");
}

TEST_F(PlayerDataTest, ActionListFollowsTheShape) {
  // Sequences are numbered in this order, from root at 0 to slide at 8. The first three match
  // names in the built-in table; the other six do not and are appended.
  addCharacterShape("walker", {{"root", {0, 0, 0}},
                               {"runFwd", {0, 4, 0}},
                               {"strafeLeft", {0, 0, 0}},
                               {"wave", {0, 0, 0}, false},
                               {"Death_fall", {0, 1, 0}, false},
                               {"look", {0, 0, 0}},
                               {"light_recoil", {0, 0, 0}},
                               {"heavy_recoil", {0, 0, 0}},
                               {"slide", {3, 0, 0}}});
  PlayerData* data = makePlayerData("Walker", "shapeFile = \"shapes/walker.sbt\";");
  ASSERT_NE(data, nullptr);

  const PlayerData::ActionAnimation* list = data->actionList;
  // 68 table entries come first and keep their fixed indices whatever the shape contains.
  EXPECT_EQ(data->actionCount, 68 + 6);
  EXPECT_STREQ(list[4].name, "walkFwd");
  // A table name the shape lacks keeps its place, with sequence -1 marking it as unplayable.
  EXPECT_EQ(list[4].sequence, -1);
  EXPECT_FLOAT_EQ(list[4].speed, 0.0f);
  // The ground motion of 4 along y is split into a unit direction and a speed of 4.
  EXPECT_EQ(list[6].sequence, 1);
  EXPECT_NEAR(list[6].speed, 4.0f, 1e-4f);
  EXPECT_NEAR(list[6].dir.y, 1.0f, 1e-5f);
  EXPECT_TRUE(list[6].velocityScale);
  // No ground motion: the table's direction at unit speed, played at its own pace.
  EXPECT_EQ(list[8].sequence, 2);
  EXPECT_EQ(list[8].dir, Point3F(-1, 0, 0));
  EXPECT_FLOAT_EQ(list[8].speed, 1.0f);
  EXPECT_FALSE(list[8].velocityScale);
  // Without a table direction the speed is 0.
  EXPECT_FLOAT_EQ(list[0].speed, 0.0f);
  EXPECT_TRUE(list[0].velocityScale);

  // The other sequences follow in the shape's order.
  const char* appended[] = {"wave", "Death_fall", "look", "light_recoil", "heavy_recoil", "slide"};
  for (S32 i = 0; i < 6; i++) {
    EXPECT_STREQ(list[68 + i].name, appended[i]);
    // Sequences 0 to 2 were taken by table entries, so the appended ones start at 3: entry 68 is
    // wave, entry 73 is slide with sequence 8.
    EXPECT_EQ(list[68 + i].sequence, 3 + i);
    EXPECT_FALSE(list[68 + i].velocityScale);
  }
  EXPECT_TRUE(list[69].death);
  // Death_fall moves 1 along y in the shape, yet a death entry keeps no speed or direction, unlike
  // slide below.
  EXPECT_FLOAT_EQ(list[69].speed, 0.0f);
  EXPECT_EQ(list[69].dir, Point3F(0, 0, 0));
  EXPECT_FALSE(list[68].death);
  EXPECT_NEAR(list[73].speed, 3.0f, 1e-4f);
  EXPECT_NEAR(list[73].dir.x, 1.0f, 1e-5f);
  // An index into the action list, 68 + 2, and not the shape's sequence number, which is 5.
  EXPECT_EQ(data->lookAction, 70);

  EXPECT_EQ(data->spineNode[0], 1);   // "Bip01 Pelvis"
  EXPECT_EQ(data->spineNode[1], 2);   // "Bip01 Spine"
  EXPECT_EQ(data->spineNode[2], -1);
  EXPECT_EQ(data->spineNode[5], 3);   // "Bip01 Head"
  // These are the shape's sequence numbers, not action indices: light_recoil is sequence 6 but
  // sits at entry 71. The middle slot has no matching sequence and holds -1.
  EXPECT_EQ(data->recoilSequence[0], 6);
  EXPECT_EQ(data->recoilSequence[1], -1);
  EXPECT_EQ(data->recoilSequence[2], 7);

  // The second preload of the one process rebuilds the same list.
  char error[256];
  ASSERT_TRUE(data->preload(false, error));
  // The list must be rebuilt from the start; appending the six extra sequences again would give
  // 80.
  EXPECT_EQ(data->actionCount, 74);
  EXPECT_STREQ(data->actionList[68].name, "wave");
  EXPECT_EQ(data->lookAction, 70);
  EXPECT_NEAR(data->actionList[6].speed, 4.0f, 1e-4f);
}

TEST_F(PlayerDataTest, ActionListStopsAt512) {
  std::vector<Seq> seqs;
  for (S32 i = 0; i < 450; i++)
    seqs.push_back(Seq{"extra" + std::to_string(i), Point3F(0, 0, 0)});
  addCharacterShape("crowded", seqs);
  PlayerData* data = makePlayerData("Crowded", "shapeFile = \"shapes/crowded.sbt\";");
  ASSERT_NE(data, nullptr);
  // 68 table entries and 450 sequences would make 518, so the last six, extra444 to extra449, are
  // left out. The final entry is 511 - 68 = 443.
  EXPECT_EQ(data->actionCount, 512);
  EXPECT_STREQ(data->actionList[511].name, "extra443");
}

TEST_F(PlayerDataTest, WithoutAShapeEveryTableEntryIsUnplayable) {
  PlayerData* data = makePlayerData("Shapeless", "");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->actionCount, 68);
  for (S32 i = 0; i < 68; i++) {
    EXPECT_EQ(data->actionList[i].sequence, -1) << i;
    // An index inside the list is not enough to be playable; the entry also needs a sequence.
    EXPECT_FALSE(data->isPlayableAction(U32(i))) << i;
  }
  // Having no look animation gives 0 here, not the -1 used for missing sequences.
  EXPECT_EQ(data->lookAction, 0);
}

}  // namespace
