// What the camera-node cut scene datablocks send: their bits, what a received copy holds, and
// that the transmission in the one process leaves the declared cut scene playable as declared.

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "core/bitStream.h"
#include "game/camera/advancedCameraMotion.h"
#include "game/cutscene/camCutScene.h"
#include "game/cutscene/cameraNode.h"
#include "game/cutscene/cutAnimObject.h"
#include "game/cutscene/cutSceneFixture.h"

namespace {

// Measures what a datablock adds to the stream and reads the same bits back into that very object.
// This works because unpacking fills a separate received copy, which lets a test compare it with
// the declared fields.
class CutScenePackingTest : public CutSceneTest {
 protected:
  // Packs block beyond the plain datablock's bits, then reads it back into its received copy.
  S32 packAndReceive(SimDataBlock* block) {
    // The plain part is packed alone to learn its length. The second stream starts again at bit 0
    // of the same buffer and overwrites it.
    BitStream base(buffer, sizeof(buffer));
    block->SimDataBlock::packData(&base);
    BitStream stream(buffer, sizeof(buffer));
    block->packData(&stream);
    const S32 bits = stream.getBitPosition() - base.getBitPosition();
    // Back to the very start, not to the block's own bits, since unpackData also reads the plain
    // datablock's part.
    stream.setBitPosition(0);
    block->unpackData(&stream);
    return bits;
  }
  // A reference's id as the 10-bit range carries it.
  static SimObjectId carried(SimObject* obj) { return ((obj->getId() - 3) & 1023) + 3; }
  // The longest block here adds 2068 bits, about 259 bytes, so there is ample room.
  U8 buffer[1024] = {};
};

TEST_F(CutScenePackingTest, ANodeSendsSeventyBitsAndTenPerReferenceIntoItsReceivedCopy) {
  // Bare leaves movespeed and fov at their defaults, 0.01 and 90. Full copies Node2, so it already
  // refers to Spot2 and Idol before its two cues are added.
  eval("datablock cutanimobject(Cue) {};"
       "datablock cameranode(Bare) { motion = 600; waittime = 600; yaw = 0.5; };"
       "datablock cameranode(Full : Node2) { iscutnode = true; animationcount = 2; AnimObject1 = Cue;"
       "  AnimObject10 = Cue; };");
  cameranode* bare = nullptr;
  cameranode* full = nullptr;
  ASSERT_TRUE(Sim::findObject("Bare", bare));
  ASSERT_TRUE(Sim::findObject("Full", full));
  EXPECT_EQ(packAndReceive(bare), 70);
  const cameranode::Received& r = bare->getReceived();
  // Six-bit values are multiplied by 63, cut to a whole number and kept modulo 64. So 0.01 gives
  // 0.63 and arrives as 0, 90 gives 5670 and arrives as 38, and 0.5 gives 31.5 and arrives as 31.
  EXPECT_EQ(r.moveSpeed, 0.0f);
  EXPECT_FLOAT_EQ(r.fov, 38.0f / 63.0f);
  EXPECT_FLOAT_EQ(r.yaw, 31.0f / 63.0f);
  // Nine bits hold 0 to 511, so 600 wraps to 600 - 512 = 88.
  EXPECT_EQ(r.motion, 88);
  EXPECT_EQ(r.waitTime, 88);
  EXPECT_EQ(r.targetNode, 0u);
  // The declared node keeps what it was given.
  EXPECT_STREQ(eval("return Bare.movespeed SPC Bare.fov SPC Bare.motion SPC Bare.waittime;"), "0.01 90 600 600");

  // The four references are the target, the look object and cues 1 and 10.
  EXPECT_EQ(packAndReceive(full), 70 + 4 * 10);
  const cameranode::Received& f = full->getReceived();
  SimDataBlock* cue = nullptr;
  ASSERT_TRUE(Sim::findObject("Cue", cue));
  // Scene objects can have ids beyond the 10-bit range, which then wrap: 1030 would arrive as 6.
  // The cue's id lies within the range and arrives whole.
  EXPECT_EQ(f.targetNode, carried(spots[1]));
  EXPECT_EQ(f.lookObject, carried(idol));
  EXPECT_EQ(f.animObjects[0], cue->getId());
  // An empty slot arrives as 0 and the later ones keep their places. Slot 10 is sent although
  // animationcount is 2.
  EXPECT_EQ(f.animObjects[1], 0u);
  EXPECT_EQ(f.animObjects[9], cue->getId());
  EXPECT_TRUE(f.isCutNode);
  EXPECT_EQ(f.animationCount, 2);
  EXPECT_STREQ(eval("return Full.targetnode SPC Full.lookobject SPC Full.AnimObject10;"), "Spot2 Idol Cue");
}

TEST_F(CutScenePackingTest, ACutSceneAndACueSendTheirReferencesCountsAndName) {
  eval("datablock camcutscene(Empty) {};"
       "datablock cutanimobject(Plain) {};"
       "datablock cutanimobject(Named) { animationobject = Mover; delay = -1; };");
  camcutscene* empty = nullptr;
  cutanimobject* plain = nullptr;
  cutanimobject* named = nullptr;
  ASSERT_TRUE(Sim::findObject("Empty", empty));
  ASSERT_TRUE(Sim::findObject("Plain", plain));
  ASSERT_TRUE(Sim::findObject("Named", named));
  EXPECT_EQ(packAndReceive(empty), 20);
  // The camera and three nodes make four references, 60 bits in all.
  EXPECT_EQ(packAndReceive(scene), 20 + 4 * 10);
  const camcutscene::Received& s = scene->getReceived();
  EXPECT_EQ(s.cutsceneCam, carried(cam));
  EXPECT_EQ(s.numberOfNodes, 3);
  EXPECT_EQ(s.camNodes[2], nodes[2]->getId());
  EXPECT_EQ(s.camNodes[3], 0u);
  EXPECT_STREQ(eval("return Scene.Cutscenecam SPC Scene.Camnode3;"), "Adv Node3");

  // The default name "0" in a length byte and one character.
  EXPECT_EQ(packAndReceive(plain), 1 + 16 + 9);
  EXPECT_STREQ(plain->getReceived().animationName, "0");
  // 255 is the largest length one byte can state.
  const std::string longName(255, 'w');
  named->animationName = StringTable->insert(longName.c_str(), true);
  // The reference takes 11 bits instead of 1, then come the length byte, 2040 bits of text and 9
  // of delay.
  EXPECT_EQ(packAndReceive(named), 11 + 8 + 255 * 8 + 9);
  const cutanimobject::Received& n = named->getReceived();
  EXPECT_EQ(n.animationObject, carried(mover));
  EXPECT_EQ(std::string(n.animationName), longName);
  // The delay has nine bits and no sign, so -1 arrives as 511.
  EXPECT_EQ(n.delay, 511);
  EXPECT_STREQ(eval("return Named.animationobject SPC Named.delay;"), "Mover -1");
}

TEST_F(CutScenePackingTest, AfterTheTransmissionTheCutScenePlaysAsDeclared) {
  startConnections();
  server->sendPacket();
  EXPECT_EQ(scene->getReceived().numberOfNodes, 3);
  // 0.2 * 63 is 12.6, cut to 12.
  EXPECT_EQ(nodes[0]->getReceived().moveSpeed, 12.0f / 63.0f);
  play("Scene", 3);
  EXPECT_EQ(indexAtCheckpoint.size(), 3u);
  const CameraMotionState& m = CameraMotionState::get();
  EXPECT_EQ(m.targetObject.getObject(), spots[2]);
  // Node3 sets neither speed nor fov, so these are its declared defaults. The received copy would
  // have given 0 and 38/63.
  EXPECT_EQ(m.interpolateSpeed, 0.01f);
  EXPECT_EQ(m.advCamFov, 90.0f);
  eval("Scene.NumberOfNodes = 3;");
  // With the count given again and the shared state cleared, the next play starts at Node1, whose
  // declared values must show: 0.2 rather than 12/63, and a roll of 400 unwrapped.
  CutSceneState::reset();
  play();
  EXPECT_EQ(m.interpolateSpeed, 0.2f);
  EXPECT_EQ(m.advCamRoll, 400.0f);
  // A waittime of 2 becomes 200 ticks.
  EXPECT_EQ(m.waitTicks, 200);
}

}  // namespace
