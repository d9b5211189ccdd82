// What the scripts and the network see of the advanced camera: its 32 methods, their return
// texts and lookups, the datablock packing, the ghost update and the control-object packet data.

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>

#include "console/console.h"
#include "console/consoleInternal.h"
#include "core/bitStream.h"
#include "game/camera/advancedCameraMotion.h"
#include "game/camera/cameraFixture.h"
#include "game/tsStatic.h"
#include "math/mMathFn.h"

namespace {

// Holds the advanced camera's script interface and network data to exact forms. The script tests
// call methods by name through eval and compare the returned text, the console errors with their
// source line numbers and the registered argument counts. The network tests add two bodies and a
// pair of connections, write from the server's camera into a bit stream and read it back into the
// client's ghost of that camera, checking bit counts as well as values. Writer and reader must
// agree on every bit, since the stream carries no field names, so a field added to one side shifts
// all that follow.
const char* const NotFound = "Object not found ( %d engine/source/game/camera/advancedCameraScript.cpp)";

// The number is the line in the camera's script source that reports the failure. Moving code there
// changes the numbers that callers of this helper have to pass.
std::string notFound(S32 line) {
  char buf[128];
  std::snprintf(buf, sizeof(buf), NotFound, line);
  return buf;
}

class AdvancedCameraScriptTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    // The script snippets in the tests address the camera by this name, so it has to match the
    // "Cam." they start with.
    cam = makeAdvancedCamera("Cam");
    ASSERT_NE(cam, nullptr);
  }
  AdvancedCamera* cam = nullptr;
};

TEST_F(AdvancedCameraScriptTest, EveryMethodHasItsNameCountsAndUsage) {
  struct Row {
    const char* name;
    // Both counts include the method name and the object, so a method without parameters has 2.
    // CamUpdate takes seven values, making 9, or eight with the field of view, making 10.
    S32 minArgs, maxArgs;
    const char* usage;
  };
  const Row rows[] = {
      {"getCameraPosition", 2, 2,
       "()Get the position of the camera.\n\n@returns A string of form \"x y z\", \"rot.x 0 rot.z\"."},
      {"setCameraPosition", 3, 3, "(Point3F pos)Set the position of the camera for tracking mode.\n\n"},
      {"setPlayerObject", 3, 3, "(GameBase object)"},
      {"setTargetObject", 3, 3, "(GameBase object)"},
      {"clearPlayerObject", 2, 2, "()"},
      {"clearTargetObject", 2, 2, "()"},
      {"setTrackMode", 2, 2, "()"},
      {"setStaticMode", 2, 2, "()"},
      {"setThirdPersonMode", 2, 2, "()"},
      {"setThirdPersonTargetMode", 2, 2, "()"},
      {"setGodViewMode", 2, 2, "()"},
      {"setOrbitMode", 2, 2, "()"},
      {"setFollowTerrainMode", 3, 3, "(bool enable)"},
      {"setVerticalFreedomMode", 3, 3, "(bool enable)"},
      {"setLookAtOffset", 3, 3, "(Point3F offset)Set the look at offset.\n\n"},
      {"setThirdPersonOffset", 3, 3, "(Point3F offset)Set the third person offset.\n\n"},
      {"setGodViewOffset", 3, 3, "(Point3F offset)Set the god view offset.\n\n"},
      {"setOrbitOffset", 3, 3, "(Point3F offset)Set the orbit view offset.\n\n"},
      {"getLookAtOffset", 2, 2, "()Get the current look at offset.\n\n@returns A string of form \"x y z\"."},
      {"getThirdPersonOffset", 2, 2,
       "()Get the current third person offset.\n\n@returns A string of form \"x y z\"."},
      {"getGodViewOffset", 2, 2,
       "()Get the current god view offset.\n\n@returns A string of form \"x y z\"."},
      {"getOrbitOffset", 2, 2,
       "()Get the current orbit view offset.\n\n@returns A string of form \"x y z\"."},
      {"setOrbitMinMaxZoom", 3, 3, "(Point2F zoom)Set the min and max zoom for orbit mode.\n\n"},
      {"setOrbitMinMaxDeclination", 3, 3,
       "(Point2F declination)Set the min and max declination for orbit mode.\n\n"},
      {"setObjects", 3, 3, ""},
      {"eraseObjects", 2, 2, ""},
      {"getPlayerObject", 2, 2, ""},
      {"setLookDir", 3, 3, "AdvancedCamera.setLookDir({front,back,left,right});"},
      {"CamUpdate", 9, 10, "New Position/Rotation/FOV values + interpolation speed"},
      {"setAdvCameraMountObject", 3, 3, ""},
      {"deathcamera", 2, 2, "game end"},
      {"stopdeathcamera", 2, 2, "game end"},
  };
  Namespace* ns = Namespace::find(StringTable->insert("AdvancedCamera"));
  ASSERT_NE(ns, nullptr);
  S32 count = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Namespace::Entry* e = ns->lookupLocal(StringTable->insert(r.name));
    // A missing method ends the test here, before its entry is read through the pointer.
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->mFunctionName, r.name);
    EXPECT_EQ(e->mMinArgs, r.minArgs);
    EXPECT_EQ(e->mMaxArgs, r.maxArgs);
    EXPECT_STREQ(e->mUsage, r.usage);
    ++count;
  }
  // The count covers the rows of the table above that were found, so a new method is checked only
  // once it has its own row.
  EXPECT_EQ(count, 32);
  // Outside the counts: the usage, and nothing happens.
  eval("Cam.CamUpdate(1, 2, 3, 4, 5, 6);");
  // Six values make eight arguments, one short of CamUpdate's minimum of nine, so the call ends in
  // the usage text and no move starts.
  EXPECT_TRUE(
      hasLine(ConsoleLogEntry::Warning, "usage: New Position/Rotation/FOV values + interpolation speed"));
  EXPECT_FALSE(CameraMotionState::get().moveRunning);
  // The do-nothing methods answer nothing.
  for (const char* call : {"eraseObjects()", "setLookDir(front)", "deathcamera()", "stopdeathcamera()"})
    EXPECT_STREQ(eval(std::string("return Cam.") + call + ";"), "");
}

TEST_F(AdvancedCameraScriptTest, ThePositionTextHoldsAnyValues) {
  cam->setPlacement(Point3F(-FLT_MAX, FLT_MAX, -FLT_MAX), Point3F(-FLT_MAX, 0, 1e38f));
  // The largest floats print with 39 digits before the point and six after it, so the five numbers
  // and their separators need roughly 240 characters, which fit here with room to spare.
  char expected[512];
  std::snprintf(expected, sizeof(expected), "%f %f %f, %f 0 %f", -FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX,
                1e38f);
  EXPECT_STREQ(eval("return Cam.getCameraPosition();"), expected);
}

TEST_F(AdvancedCameraScriptTest, FlagArgumentsAreTrueForTrueOrANonZeroNumber) {
  struct Row {
    const char* arg;
    bool set;
  };
  // Words other than true count as false, so "yes" clears the flag. The 0.5 row shows that a
  // fraction is not cut down to zero first.
  const Row rows[] = {{"TRUE", true}, {"true", true}, {"2", true}, {"0.5", true},
                      {"yes", false}, {"0", false},   {"", false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.arg);
    // Both flags start out opposite to the expected value, so a setter that did nothing would fail
    // the row.
    cam->setFollowTerrain(!r.set);
    cam->setVerticalFreedom(!r.set);
    // The answer is 1 even in the rows that turn the flag off: it does not report the new state.
    EXPECT_STREQ(eval(std::string("return Cam.setFollowTerrainMode(\"") + r.arg + "\");"), "1");
    eval(std::string("Cam.setVerticalFreedomMode(\"") + r.arg + "\");");
    EXPECT_EQ(cam->getFollowTerrain(), r.set);
    EXPECT_EQ(cam->getVerticalFreedom(), r.set);
  }
}

TEST_F(AdvancedCameraScriptTest, LookupsThatFindNothingSaySoWithTheirLine) {
  ShapeBaseProbe* hero = makeBody("Hero", Point3F(0, 0, 0));
  // One body serves as both player and target, so a failed lookup that wrongly emptied either
  // reference would show below.
  eval("Cam.setPlayerObject(Hero); Cam.setTargetObject(Hero);");
  clearLines();
  EXPECT_STREQ(eval("return Cam.setPlayerObject(Nobody);"), "0");
  EXPECT_STREQ(eval("return Cam.setTargetObject(AdvCamData);"), "0");
  eval("Cam.setObjects(Nobody);");
  // The lines come in the order of the three calls. A name that finds nothing and a datablock of
  // the wrong class give the same text and differ only in the line number.
  EXPECT_EQ(linesAt(ConsoleLogEntry::Error),
            (std::vector<std::string>{notFound(1101), notFound(1113), notFound(1353)}));
  EXPECT_EQ(cam->getPlayerObject(), hero);
  EXPECT_EQ(cam->getTargetObject(), hero);
  // The failed setObjects still appended an entry, an empty one.
  ASSERT_EQ(cam->getScopedObjects().size(), 1u);
  EXPECT_TRUE(cam->getScopedObjects()[0].isNull());
}

TEST_F(AdvancedCameraScriptTest, TheScopeQueryKeepsThePlayerAndTheSetObjects) {
  // Far beyond what the camera sees: only the camera's own lists bring them in.
  ShapeBaseProbe* hero = makeBody("Hero", Point3F(5000, 0, 0));
  // Extra comes in through setObjects, Goal is only the target, and Other has no tie to the camera
  // at all, so the last two show what the query leaves out.
  ShapeBaseProbe* extra = makeBody("Extra", Point3F(0, 5000, 0));
  ShapeBaseProbe* goal = makeBody("Goal", Point3F(0, 0, 5000));
  ShapeBaseProbe* other = makeBody("Other", Point3F(-5000, 0, 0));
  // Setting Nobody first puts an empty entry ahead of Extra in the list, so the query has to pass
  // over it and go on.
  eval(
      "Cam.setPlayerObject(Hero); Cam.setTargetObject(Goal); Cam.setObjects(Nobody); Cam.setObjects(Extra);");
  startConnections();
  server->setCameraObject(cam);
  server->sendPacket();
  EXPECT_GE(server->getGhostIndex(cam), 0);
  EXPECT_GE(server->getGhostIndex(hero), 0);
  EXPECT_GE(server->getGhostIndex(extra), 0);
  // An index of -1 means the connection has no ghost of the object. Being the target is not enough
  // to be scoped, so a client that needs the target must get it another way.
  EXPECT_EQ(server->getGhostIndex(goal), -1);
  EXPECT_EQ(server->getGhostIndex(other), -1);
}

TEST_F(AdvancedCameraScriptTest, TheDatablockTravelsAsEighteenFloats) {
  eval(
      "datablock AdvancedCameraData(SentData) { lookAtOffset = \"1 2 3\"; thirdPersonOffset = \"0 -7 8\"; "
      "godViewOffset = \"4 5 6\"; maxTerrainDiff = 9; orbitOffset = \"0.5 0.25 11\"; "
      "orbitMinMaxZoom = \"3 300\"; orbitMinMaxDeclination = \"-5 77\"; damping = 0.125; };");
  AdvancedCameraData* sent = nullptr;
  ASSERT_TRUE(Sim::findObject("SentData", sent));
  U8 buffer[1024] = {};
  BitStream base(buffer, sizeof(buffer));
  // The qualified call runs only the parent's packing, which gives the length to subtract. The
  // full packing then starts again at the beginning of the same buffer.
  sent->ShapeBaseData::packData(&base);
  BitStream stream(buffer, sizeof(buffer));
  sent->packData(&stream);
  // Four offsets of three floats make 12, zoom and declination add two each, and the terrain
  // difference and damping one each: 18 in all, at 32 bits.
  EXPECT_EQ(stream.getBitPosition() - base.getBitPosition(), 18 * 32);
  stream.setBitPosition(0);
  AdvancedCameraData received;
  received.unpackData(&stream);
  // Exact comparison works because full 32-bit floats are sent, and the values differ between
  // fields so that two read in the wrong order would be noticed.
  EXPECT_EQ(received.lookAtOffset, Point3F(1, 2, 3));
  EXPECT_EQ(received.thirdPersonOffset, Point3F(0, -7, 8));
  EXPECT_EQ(received.godViewOffset, Point3F(4, 5, 6));
  EXPECT_EQ(received.maxTerrainDiff, 9.0f);
  EXPECT_EQ(received.orbitOffset, Point3F(0.5f, 0.25f, 11));
  EXPECT_EQ(received.orbitMinMaxZoom.y, 300.0f);
  EXPECT_EQ(received.orbitMinMaxDeclination.x, -5.0f);
  EXPECT_EQ(received.damping, 0.125f);
}

class AdvancedCameraNetTest : public AdvancedCameraScriptTest {
 protected:
  void SetUp() override {
    AdvancedCameraScriptTest::SetUp();
    hero = makeBody("Hero", Point3F(1, 2, 3));
    goal = makeBody("Goal", Point3F(4, 5, 6));
    // The bodies exist before the connections start, and the ghost can be looked up only after
    // packets have carried the camera across.
    startConnections();
    server->setCameraObject(cam);
    server->sendPacket();
    server->sendPacket();
    ghost = ghostAs<AdvancedCamera>(cam);
    ASSERT_NE(ghost, nullptr);
  }
  // The camera's packet data after the shape's own, and how many bits that shape part took.
  U32 writePacket(BitStream* stream) {
    // The shape's part is written alone just to measure it. The stream is then rewound and the
    // complete data written over it, so on return the stream holds the full packet and its
    // position is the total length.
    cam->ShapeBase::writePacketData(server, stream);
    const U32 shapeBits = stream->getBitPosition();
    stream->setBitPosition(0);
    cam->writePacketData(server, stream);
    return shapeBits;
  }
  ShapeBaseProbe* hero = nullptr;
  ShapeBaseProbe* goal = nullptr;
  AdvancedCamera* ghost = nullptr;
  U8 buffer[2048] = {};
};

TEST_F(AdvancedCameraNetTest, ThePacketDataCarriesThePlaceModeFlagsAndFollowedGhosts) {
  // The target is not scoped by the camera: the scoped objects bring it in.
  eval("Cam.setObjects(Goal);");
  // The values differ from those of a new camera, so the checks on the ghost cannot pass on what
  // it held before the read.
  eval(
      "Cam.setPlayerObject(Hero); Cam.setTargetObject(Goal); Cam.setOrbitMode(); Cam.setFollowTerrainMode(0);"
      "Cam.setVerticalFreedomMode(1); Cam.setLookAtOffset(\"0 1 2\"); Cam.setOrbitMinMaxZoom(\"4 40\");");
  // This packet gives the client a ghost of Goal, whose index the packet data can then name.
  server->sendPacket();
  const U32 shapeBits = [&] {
    BitStream stream(buffer, sizeof(buffer));
    return writePacket(&stream);
  }();
  BitStream stream(buffer, sizeof(buffer));
  writePacket(&stream);
  // 22 floats take 704 bits, the mode 3 and the two flags 2. Each followed object takes a presence
  // flag and a 12-bit ghost index, 26 for both, so 735 bits follow the shape's part.
  EXPECT_EQ(stream.getBitPosition(), shapeBits + 22 * 32 + 3 + 2 + 13 * 2);
  stream.setBitPosition(0);
  ghost->readPacketData(client, &stream);
  EXPECT_EQ(ghost->getMode(), AdvancedCamera::OrbitMode);
  EXPECT_FALSE(ghost->getFollowTerrain());
  EXPECT_TRUE(ghost->getVerticalFreedom());
  EXPECT_EQ(ghost->offsets().lookAt, Point3F(0, 1, 2));
  EXPECT_EQ(ghost->offsets().orbitZoom.y, 40.0f);
  // The indices resolve to the client's own ghosts, not to the server's bodies.
  EXPECT_EQ(ghost->getPlayerObject(), ghostOfShape(hero));
  EXPECT_EQ(ghost->getTargetObject(), ghostOfShape(goal));
  // As with the script setters, the target holds the process-after link when both objects are set.
  EXPECT_EQ(ghost->getProcessAfter(), ghostOfShape(goal));
  // Without followed objects: one flag each.
  eval("Cam.clearPlayerObject(); Cam.clearTargetObject();");
  BitStream bare(buffer, sizeof(buffer));
  writePacket(&bare);
  // Each absent object shrinks to its flag, so 704 + 3 + 2 + 2 = 711 bits remain. Reading those
  // cleared flags must also empty the references left from the first read.
  EXPECT_EQ(bare.getBitPosition(), shapeBits + 22 * 32 + 3 + 2 + 1 * 2);
  bare.setBitPosition(0);
  ghost->readPacketData(client, &bare);
  EXPECT_EQ(ghost->getPlayerObject(), nullptr);
  EXPECT_EQ(ghost->getTargetObject(), nullptr);
}

TEST_F(AdvancedCameraNetTest, ThePacketDataSetsTheTrackPositionButNotThePosition) {
  eval("Cam.setCameraPosition(\"7 8 9\");");
  server->sendPacket();
  EXPECT_EQ(ghost->getTrackPosition(), Point3F(7, 8, 9));
  // The server's camera has already moved by the script call, but the ghost has run no frame and
  // still stands at the start point.
  expectNear(ghost->getPosition(), AdvancedCamera::StartPosition);
}

TEST_F(AdvancedCameraNetTest, AForgedGhostOfAnotherClassOrAnUnknownModeIsHandledSoundly) {
  eval("new TSStatic(Rock) { shapeName = \"shapes/box.sbt\"; position = \"1 1 1\"; };");
  TSStatic* rock = nullptr;
  ASSERT_TRUE(Sim::findObject("Rock", rock));
  eval("Cam.setPlayerObject(Hero);");
  server->sendPacket();
  ASSERT_NE(ghostOfShape(hero), nullptr);
  // The index is a real one that the client can resolve, so the object is found and only its class
  // is wrong for a player.
  const S32 rockIndex = server->getGhostIndex(rock);
  ASSERT_GE(rockIndex, 0);
  // A valid player is set beforehand, so the null after the read shows that the reference was
  // replaced and not merely empty all along.
  ghost->setPlayerObject(ghostOfShape(hero));
  // The shape's part, 22 floats, mode 6, the flags, then the rock as the player object.
  BitStream stream(buffer, sizeof(buffer));
  cam->ShapeBase::writePacketData(server, &stream);
  for (S32 i = 0; i < 22; ++i) stream.write(1.0f);
  // Three bits can carry 0 to 7, while the modes the script setters enter end at 5. The value 6 is
  // stored as it arrives, and the frame code has to cope with it.
  stream.writeInt(6, 3);
  stream.writeFlag(true);
  stream.writeFlag(false);
  stream.writeFlag(true);
  stream.writeInt(rockIndex, NetConnection::GhostIdBitSize);
  stream.writeFlag(false);
  stream.setBitPosition(0);
  ghost->readPacketData(client, &stream);
  EXPECT_EQ(ghost->getMode(), 6);
  EXPECT_EQ(ghost->getPlayerObject(), nullptr);
  // No mode: a line every frame; without a player the camera still heads for the fallback.
  clearLines();
  frames(ghost, 2);
  EXPECT_EQ(countLines(ConsoleLogEntry::Error, "process tick with no mode"), 2u);
  // With a player it stays where it is.
  ghost->setPlayerObject(ghostOfShape(hero));
  // A copy taken before the frame allows a comparison with zero tolerance, so even a slight drift
  // would fail.
  const MatrixF before = ghost->getTransform();
  frames(ghost, 1);
  EXPECT_TRUE(ghost->getTransform().equal(before, 0.0f));
}

TEST_F(AdvancedCameraNetTest, TheGhostUpdateReadsWhatItWrote) {
  struct Row {
    const char* what;
    bool controlled;
    U32 mask;
  };
  const Row rows[] = {
      {"its controlling client, not initial", true, 0},
      {"the move bit", false, AdvancedCamera::MoveMask},
      {"neither", false, 0},
      {"initial to its controlling client", true,
       U32(GameBase::InitialUpdateMask) | U32(AdvancedCamera::MoveMask)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The controlling connection is set for each row because the packing takes a different path
    // for the client that controls the camera.
    server->setControlObject(r.controlled ? cam : nullptr);
    BitStream stream(buffer, sizeof(buffer));
    cam->packUpdate(server, r.mask, &stream);
    // A marker follows the update directly. If the reader takes more or fewer bits than the writer
    // put in, the marker is read from the wrong place and comes out changed.
    stream.write(U32(0xC0FFEE));
    stream.setBitPosition(0);
    ghost->unpackUpdate(client, &stream);
    U32 sentinel = 0;
    stream.read(&sentinel);
    EXPECT_EQ(sentinel, 0xC0FFEEu);
  }
}

}  // namespace
