// The shape datablock: what it sends to clients, what preload finds in the shape (collision and
// line-of-sight details, nodes, sequences) and how it fails.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "core/bitStream.h"
#include "game/fx/debris.h"
#include "game/fx/explosion.h"
#include "game/shapeBaseFixture.h"
#include "sim/netConnection.h"
#include "ts/tsShape.h"
#include "ts/tsShapeBuilder.h"

namespace {

// Checks a shape datablock in two ways: by sending it through a bit stream and by preloading it
// against small shapes built in code. Packing and unpacking leave explosions and debris as ids and
// set the received flag; a client preload then turns the ids into pointers and clears the flag, so
// the tests look at ids before preload and at pointers after it. A server preload skips the ids
// and the debris shape. The scan tests give a shape chosen details, nodes or sequences and compare
// the indices the datablock stored.
class ShapeBaseDataTest : public ShapeBaseTest {
 protected:
  // Packs `from` and unpacks into `into`; the number of bits written.
  static S32 roundTrip(ShapeBaseData* from, ShapeBaseData* into) {
    // The stream is written and read from the same position 0, so the position after packing is
    // the exact size in bits and the position after unpacking must equal it. A field written but
    // not read, or read at another width, shows up here even when the values happen to look right.
    InfiniteBitStream stream;
    from->packData(&stream);
    const S32 bits = stream.getBitPosition();
    stream.setBitPosition(0);
    into->unpackData(&stream);
    EXPECT_EQ(stream.getBitPosition(), bits);
    return bits;
  }
  bool preload(ShapeBaseData* data, bool server, std::string* error = nullptr) {
    // Starts as an empty string so that a preload that writes no message yields an empty error.
    // The 256 bytes hold at most 255 characters and the terminator, which the long name test
    // relies on.
    char buffer[256] = "";
    const bool ok = data->preload(server, buffer);
    // Copied whatever the result, so a caller can read the text after a failure as well as after a
    // success.
    if (error)
      *error = buffer;
    return ok;
  }
  // Details by name (sizes below 0 are never drawn), each with a box on the one node.
  static void addDetailShape(const std::string& name, std::vector<std::string> details,
                             std::vector<std::string> nodes = {}) {
    // The lists are captured by copy, so the builder callback holds its own names and does not
    // depend on the arguments staying alive.
    addShape(name, [details, nodes](TSShapeBuilder& b) {
      const S32 root = b.addNode("root", -1);
      for (const std::string& n : nodes)
        b.addNode(n.c_str(), root);
      const S32 obj = b.addObject("body", root);
      for (size_t i = 0; i < details.size(); i++) {
        // The first name becomes a drawn detail of size 0, the rest get -1. Details are added in
        // list order, so a name's position in the list is its detail index, which the expected
        // tables of the scan test use.
        const S32 d = b.addDetail(details[i].c_str(), i == 0 ? 0.0f : -1.0f);
        b.addBoxMesh(obj, d, Box3F(-1, -1, 0, 1, 1, 2));
      }
    });
  }
};

// Bits of a default datablock with an empty shape file and category: CRC flag 1, shadow flags 4,
// six raw shadow values 192, DTS flag and intensity 33, two empty strings 16, nine float flags 9,
// the debris shape string 8, observe flag 1, debris flag 1, three flags, two explosion flags,
// four flags and the category string 8.
constexpr S32 kDefaultBits = 1 + 4 + 192 + 33 + 16 + 9 + 8 + 1 + 1 + 3 + 2 + 4 + 8;

TEST_F(ShapeBaseDataTest, PackDataSendsChangedFloatsClampsTheFovAndKeepsTheCategoryCase) {
  // Interned first in the other case: the category must still arrive as written.
  StringTable->insert("ladder");
  struct Case {
    const char* name;
    const char* body;
    S32 bits;
    F32 mass, cameraMaxDist, defaultFov, minFov, maxFov;
    const char* objectType;
  };
  // A changed float costs 32 bits on top of its flag, which is already in the default count: mass
  // and cameraMaxDist add 64, the three fov values 96. The empty category costs 8 bits and every
  // character 8 more, so the six letters of Ladder add 48.
  const Case cases[] = {
      {"PlainData", "", kDefaultBits, 1, 0, 90, 5, 120, ""},
      {"HeavyData", "mass = 5; cameraMaxDist = 3;", kDefaultBits + 64, 5, 3, 90, 5, 120, ""},
      // Crossed limits: the maximum clamps first, then the minimum wins; all three are sent.
      {"CrossedData", "cameraMinFov = 100; cameraMaxFov = 60; cameraDefaultFov = 90;", kDefaultBits + 96, 1, 0,
       100, 100, 60, ""},
      {"LadderData", "objectType = \"Ladder\";", kDefaultBits + 48, 1, 0, 90, 5, 120, "Ladder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShapeBaseData* data = makeShapeData(c.name, c.body);
    ASSERT_NE(data, nullptr);
    // A fresh object for every case, so nothing from an earlier case can pass for a value that was
    // sent.
    ShapeBaseData received;
    EXPECT_EQ(roundTrip(data, &received), c.bits);
    // With limits 100 and 60, a default of 90 is first cut to 60 and then raised to 100. Packing
    // changes the source object itself, not just the bits it writes.
    EXPECT_FLOAT_EQ(data->cameraDefaultFov, c.defaultFov);   // stored back on the server
    EXPECT_FLOAT_EQ(received.mass, c.mass);
    EXPECT_FLOAT_EQ(received.cameraMaxDist, c.cameraMaxDist);
    EXPECT_FLOAT_EQ(received.cameraDefaultFov, c.defaultFov);
    EXPECT_FLOAT_EQ(received.cameraMinFov, c.minFov);
    // Crossed limits are sent as they are: the maximum stays 60 although the minimum is 100.
    EXPECT_FLOAT_EQ(received.cameraMaxFov, c.maxFov);
    // These three were not set in any case, so one flag bit each is sent and the receiver must end
    // on the default value.
    EXPECT_FLOAT_EQ(received.drag, 0.0f);
    EXPECT_FLOAT_EQ(received.density, 1.0f);
    EXPECT_FLOAT_EQ(received.cameraMinDist, 0.2f);
    EXPECT_STREQ(received.objectType, c.objectType);
    EXPECT_TRUE(received.received);
  }
}

// Covers the sender and receiver being two objects, then one and the same object, then a receiver
// that packs on what it got without ever being preloaded.
TEST_F(ShapeBaseDataTest, EveryFieldReachesTheClientAndTheSameObjectSurvivesItsOwnStream) {
  ExplosionData* boom = nullptr;
  Con::evaluate("datablock ExplosionData(Boom) {}; datablock DebrisData(Bits) {};");
  ASSERT_TRUE(Sim::findObject("Boom", boom));
  // The values are chosen to differ from the defaults, for example shadowSize 64 against 128,
  // density 2 against 1 and renderWhenDestroyed false against true. A field that got lost on the
  // way would then arrive as its default and fail.
  ShapeBaseData* data = makeShapeData(
      "FullData",
      "shadowEnable = true; shadowSize = 64; shadowBias = 0.25; shadowIntensity = 0.5; emap = true;"
      "explosion = Boom; underwaterExplosion = Boom; debris = Bits; renderWhenDestroyed = false;"
      "drag = 0.5; density = 2; maxEnergy = 50; cameraMinDist = 1; isInvincible = true;"
      "inheritEnergyFromMount = true; firstPersonOnly = true; useEyePoint = true; dynamicReflection = true;"
      "observeThroughObject = true; objectType = \"Plank\"; hudRenderCenter[3] = true;");
  ASSERT_NE(data, nullptr);
  ShapeBaseData received;
  roundTrip(data, &received);
  EXPECT_TRUE(received.shadowEnable);
  EXPECT_EQ(received.shadowSize, 64);
  EXPECT_FLOAT_EQ(received.shadowBias, 0.25f);
  EXPECT_FLOAT_EQ(received.shadowIntensity, 0.5f);
  EXPECT_TRUE(received.emap);
  EXPECT_FALSE(received.renderWhenDestroyed);
  EXPECT_FLOAT_EQ(received.drag, 0.5f);
  EXPECT_FLOAT_EQ(received.density, 2.0f);
  EXPECT_FLOAT_EQ(received.maxEnergy, 50.0f);
  EXPECT_FLOAT_EQ(received.cameraMinDist, 1.0f);
  EXPECT_TRUE(received.isInvincible && received.inheritEnergyFromMount && received.firstPersonOnly &&
              received.useEyePoint && received.dynamicReflection && received.observeThroughObject);
  // References travel as ids until preload resolves them.
  EXPECT_EQ(received.explosion, nullptr);
  EXPECT_EQ(received.explosionID, S32(boom->getId()));
  // Both explosion fields name the same datablock but travel separately, so each must carry the
  // id.
  EXPECT_EQ(received.underwaterExplosionID, S32(boom->getId()));
  EXPECT_NE(received.debrisID, 0);
  // The HUD arrays stay on the server.
  EXPECT_FALSE(received.hudRenderCenter[3]);
  EXPECT_STREQ(received.objectType, "Plank");

  // One process: the datablock is written back into itself, then preloaded as a client's.
  roundTrip(data, data);
  EXPECT_TRUE(data->received);
  EXPECT_TRUE(preload(data, false));
  // Preload uses up the flag that unpacking set. Left true, it would claim that fresh data still
  // waits to be resolved.
  EXPECT_FALSE(data->received);
  EXPECT_EQ(data->explosion, static_cast<ExplosionData*>(Sim::findObject("Boom")));
  EXPECT_EQ(data->debris, static_cast<DebrisData*>(Sim::findObject("Bits")));
  EXPECT_STREQ(data->objectType, "Plank");
  // Packed again while still only holding ids, it sends the ids it holds.
  roundTrip(data, &received);
  ShapeBaseData again;
  roundTrip(&received, &again);
  EXPECT_EQ(again.explosionID, S32(boom->getId()));
}

// Reads the defaults through script, so both the field's registration and its text form are
// checked, such as 0.0033 for repairRate and 1 for a true flag.
TEST_F(ShapeBaseDataTest, FieldsRegisterWithTheirDefaultsAndHudNamesShareOneArray) {
  // Written under one name and read back under the other at the end: the two names reach the same
  // element 2.
  ShapeBaseData* data = makeShapeData("FieldData", "hudImageName[2] = \"a.png\";");
  ASSERT_NE(data, nullptr);
  struct Field {
    const char* name;
    const char* value;
  };
  const Field fields[] = {
      {"shadowSize", "128"},        {"shadowAnimationFrameSkip", "5"}, {"shadowMaxVisibleDistance", "80"},
      {"shadowProjectionDistance", "10"}, {"shadowBias", "0.0005"}, {"renderWhenDestroyed", "1"},
      {"mass", "1"},                {"density", "1"},                {"maxDamage", "1"},
      {"disabledLevel", "1"},       {"destroyedLevel", "1"},         {"repairRate", "0.0033"},
      {"cameraMinDist", "0.2"},     {"cameraDefaultFov", "90"},      {"cameraMinFov", "5"},
      {"cameraMaxFov", "120"},      {"objectType", ""},              {"isInvincible", "0"},
  };
  for (const Field& f : fields) {
    const std::string script = std::string("return FieldData.") + f.name + ";";
    EXPECT_STREQ(Con::evaluate(script.c_str()), f.value) << f.name;
  }
  EXPECT_STREQ(Con::evaluate("return FieldData.hudImageNameFriendly[2];"), "a.png");
}

// An id that finds no datablock costs the effect, not the whole shape: preload still returns true
// on the client.
TEST_F(ShapeBaseDataTest, BadIdsOnAClientAreReportedInHexAndDoNotFailPreload) {
  ShapeBaseData data;
  // Printed as hexadecimal in the messages, so decimal 1008 appears as 0x3f0. Three different ids
  // show which field a message belongs to.
  data.explosionID = 0x3f0;
  data.underwaterExplosionID = 0x3f1;
  data.debrisID = 0x3f2;
  EXPECT_TRUE(preload(&data, false));
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Error, "ShapeBaseData::preload: Invalid packet, bad datablockId(explosion): 0x3f0"));
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Error,
                      "ShapeBaseData::preload: Invalid packet, bad datablockId(underwaterExplosion): 0x3f1"));
  // A missing debris datablock is silent.
  EXPECT_EQ(lines().size(), 2u);
  // The server does not look ids up.
  clearLines();
  // The same bad ids are still in the object, so the silence comes from the server flag and not
  // from the ids having been cleared.
  EXPECT_TRUE(preload(&data, true));
  EXPECT_TRUE(lines().empty());
}

// The three parts share one datablock, so each part must first clear the name that made the
// previous one fail.
TEST_F(ShapeBaseDataTest, MissingShapesFailWithBoundedTexts) {
  ShapeBaseData data;
  std::string error;
  data.shapeName = StringTable->insert("shapes/none.sbt");
  EXPECT_FALSE(preload(&data, true, &error));
  EXPECT_EQ(error, "ShapeBaseData: Couldn't load shape \"shapes/none.sbt\"");

  // An empty shape name is no error and skips the shape, which leaves the debris shape as the one
  // thing that can fail.
  data.shapeName = EmptyString;
  data.debrisShapeName = StringTable->insert("shapes/nodebris.sbt");
  EXPECT_TRUE(preload(&data, true));   // debris is the clients' business
  EXPECT_FALSE(preload(&data, false, &error));
  EXPECT_EQ(error, "ShapeBaseData::load: Couldn't load shape \"shapes/nodebris.sbt\"");

  // A name longer than the buffer is cut, never written past it.
  const std::string longName = "shapes/" + std::string(400, 'x') + ".sbt";
  // Without this the debris name from above would remain set. Cleared, a failure can come from the
  // long shape name alone.
  data.debrisShapeName = nullptr;
  data.shapeName = StringTable->insert(longName.c_str(), true);
  EXPECT_FALSE(preload(&data, true, &error));
  // The name has 7 + 400 + 4 = 411 characters, more than the buffer holds, so the message ends at
  // 255 characters and loses its closing quote.
  EXPECT_EQ(error.size(), 255u);
  // Finding the text at position 0 makes this a prefix test: the cut takes the end of the message
  // and keeps its start.
  EXPECT_EQ(error.rfind("ShapeBaseData: Couldn't load shape \"shapes/xxx", 0), 0u);
}

// The checksum is taken while the datablock is made on the server, travels with it, and is
// compared when the client preloads the same file.
TEST_F(ShapeBaseDataTest, CrcIsTakenOnTheServerAndCheckedOnTheClient) {
  addBoxShape("crate", Box3F(-1, -1, 0, 1, 1, 2));
  ShapeBaseData* data = makeShapeData("CrcData", "shapeFile = \"shapes/crate.sbt\"; computeCRC = true;");
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Normal, "Validation required for shape: shapes/crate.sbt"));
  EXPECT_NE(data->mCRC, 0u);

  ShapeBaseData client;
  roundTrip(data, &client);
  EXPECT_EQ(client.mCRC, data->mCRC);
  EXPECT_TRUE(preload(&client, false));

  // Flipping the lowest bit gives a different checksum for certain, whatever the real one is. The
  // shape file itself still loads, so the failure is the mismatch.
  client.mCRC ^= 1;
  std::string error;
  EXPECT_FALSE(preload(&client, false, &error));
  EXPECT_EQ(error, "Shape \"shapes/crate.sbt\" does not match version on server.");
}

// Indices in both expected lists count the shape's details from 0, not the numbers in their names.
TEST_F(ShapeBaseDataTest, DetailScanBuildsCollisionAndLineOfSightListsAndLowersNames) {
  struct Case {
    const char* shape;
    std::vector<std::string> details;
    std::vector<S32> collision;
    std::vector<S32> los;
  };
  // In the third case Collision-1 at index 1 would want LOS-10, finds none and stands in for
  // itself, while Collision-2 at index 2 finds LOS-11 at index 3. That gives 1 and 3. A shape with
  // no such details leaves both lists empty.
  const Case cases[] = {
      // Detail 1 is Collision-1; "LOS-10" (index + 9) serves it, "LOS-5" is added after.
      {"withlos", {"Detail2", "Collision-1", "LOS-10", "LOS-5"}, {1}, {2, 3}},
      // Without LOS-10 the collision detail serves for line of sight itself.
      {"nolos", {"Detail2", "Collision-1", "LOS-5"}, {1}, {1, 2}},
      {"two", {"Detail2", "Collision-1", "Collision-2", "LOS-11"}, {1, 2}, {1, 3}},
      {"plain", {"Detail2"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    addDetailShape(c.shape, c.details);
    const std::string body = std::string("shapeFile = \"shapes/") + c.shape + ".sbt\";";
    ShapeBaseData* data = makeShapeData((std::string("Scan") + c.shape).c_str(), body.c_str());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->collisionDetails, c.collision);
    EXPECT_EQ(data->LOSDetails, c.los);
    // Bounds run parallel to the collision details: entry i is the box of collision detail i, so
    // the sizes must agree.
    EXPECT_EQ(data->collisionBounds.size(), c.collision.size());
    for (const TSShape::Detail& d : data->shape->details) {
      std::string name = data->shape->getName(d.nameIndex);
      // The names are read from the loaded shape, not from the datablock: the scan rewrites them
      // in lower case, so Collision-1 no longer has its capital afterwards.
      for (char ch : name)
        EXPECT_FALSE(ch >= 'A' && ch <= 'Z') << name;
    }
  }
}

TEST_F(ShapeBaseDataTest, CollisionBoundsOutsideTheShapeAreReplacedByTheShapesBox) {
  // The shape's own box is made smaller than its collision detail.
  addShape(
      "oversize",
      [](TSShapeBuilder& b) {
        const S32 root = b.addNode("root", -1);
        const S32 obj = b.addObject("body", root);
        // The drawn box fits the shape's bounds exactly. The collision box below reaches 3 units
        // out in x and y where the bounds end at 1, so it is the one reported.
        b.addBoxMesh(obj, b.addDetail("detail0", 0), Box3F(-1, -1, 0, 1, 1, 2));
        b.addBoxMesh(obj, b.addDetail("Collision-1", -1), Box3F(-3, -3, 0, 3, 3, 2));
        b.addDetail("Collision-2", -1);   // no geometry: its box is not valid
      },
      [](TSShape& shape) { shape.bounds = Box3F(-1, -1, 0, 1, 1, 2); });
  ShapeBaseData* data = makeShapeData("OversizeData", "shapeFile = \"shapes/oversize.sbt\";");
  ASSERT_NE(data, nullptr);
  // The number in the message counts collision details from 0, so Collision-1 is 0 here although
  // it is detail 1 of the shape.
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning,
                      "Warning: shape shapes/oversize.sbt collision detail 0 (Collision-1) bounds exceed that of shape."));
  // An empty detail's box lies outside the shape as well, so the bounds test catches it first.
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning,
                      "Warning: shape shapes/oversize.sbt collision detail 1 (Collision-2) bounds exceed that of shape."));
  ASSERT_EQ(data->collisionBounds.size(), 2u);
  // Both entries must be the shape's own box: the one that was too large and the one with no
  // geometry.
  for (const Box3F& box : data->collisionBounds) {
    EXPECT_EQ(box.minExtents, Point3F(-1, -1, 0));
    EXPECT_EQ(box.maxExtents, Point3F(1, 1, 2));
  }
}

// Looks at the indices that preload stores for named nodes, sequences and the debris detail, where
// -1 means that the shape has none.
TEST_F(ShapeBaseDataTest, NodeTablesFindEyeCameraMountsAndSequences) {
  struct Case {
    const char* shape;
    std::vector<std::string> nodes;
    bool eye, cam;
  };
  const Case cases[] = {
      {"eyecam", {"eye", "cam"}, true, true},
      {"eyeonly", {"Eye"}, true, false},
      {"camonly", {"cam"}, false, true},
      {"neither", {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    addDetailShape(c.shape, {"detail0"}, c.nodes);
    const std::string body = std::string("shapeFile = \"shapes/") + c.shape + ".sbt\";";
    ShapeBaseData* data = makeShapeData((std::string("Nodes") + c.shape).c_str(), body.c_str());
    ASSERT_NE(data, nullptr);
    const S32 eye = data->shape->findNode("eye");
    const S32 cam = data->shape->findNode("cam");
    EXPECT_EQ(data->eyeNode, c.eye ? eye : -1);
    // The line above would also hold if the node lookup itself failed and both sides were -1. This
    // one demands a real index exactly when the case has an eye.
    EXPECT_NE(data->eyeNode == -1, c.eye);
    // The camera falls back to the eye.
    EXPECT_EQ(data->cameraNode, c.cam ? cam : data->eyeNode);
  }

  addDetailShape("mount31", {"detail0"}, {"mount0", "mount31"});
  // Has both candidates for entry 31, so the check below shows that AIRepairNode is taken and
  // mount31 ignored.
  addDetailShape("repair", {"detail0"}, {"mount31", "AIRepairNode"});
  addShape("seqs", [](TSShapeBuilder& b) {
    b.addNode("root", -1);
    b.addBoxMesh(b.addObject("body", 0), b.addDetail("detail0", 0), Box3F(-1, -1, 0, 1, 1, 2));
    b.addDetail("Debris-17", -1);
    // Takes sequence index 0, so the two that are looked up sit at 1 and 2 and cannot be mistaken
    // for a zeroed field.
    b.addSequence("run", 1, true);
    b.addSequence("visibility", 1, false);
    b.addSequence("Damage", 1, false);
  });
  ShapeBaseData* mount31 = makeShapeData("Mount31Data", "shapeFile = \"shapes/mount31.sbt\";");
  ShapeBaseData* repair = makeShapeData("RepairData", "shapeFile = \"shapes/repair.sbt\";");
  ShapeBaseData* seqs = makeShapeData("SeqData", "shapeFile = \"shapes/seqs.sbt\";");
  ASSERT_TRUE(mount31 && repair && seqs);
  EXPECT_EQ(mount31->mountPointNode[0], mount31->shape->findNode("mount0"));
  EXPECT_EQ(mount31->mountPointNode[1], -1);
  // Mount 31 is the AI repair node's entry.
  EXPECT_EQ(mount31->mountPointNode[31], -1);
  EXPECT_EQ(repair->mountPointNode[31], repair->shape->findNode("AIRepairNode"));
  EXPECT_EQ(seqs->hulkSequence, 1);
  EXPECT_EQ(seqs->damageSequence, 2);
  EXPECT_EQ(seqs->debrisDetail, 1);
  EXPECT_EQ(mount31->damageSequence, -1);
  EXPECT_EQ(mount31->debrisDetail, -1);
}

// Half of the 4 units is 2, which acts as a lower limit: a cameraMaxDist of 1 is raised to 2,
// while 3 is already beyond it and stays.
TEST_F(ShapeBaseDataTest, CameraDistanceRisesToHalfTheShapesDepth) {
  addBoxShape("deep", Box3F(-1, -2, 0, 1, 2, 1));   // 4 units along y
  struct Case {
    const char* name;
    const char* body;
    F32 expected;
  };
  const Case cases[] = {
      {"NearData", "shapeFile = \"shapes/deep.sbt\"; cameraMaxDist = 1;", 2.0f},
      {"FarData", "shapeFile = \"shapes/deep.sbt\"; cameraMaxDist = 3;", 3.0f},
  };
  for (const Case& c : cases) {
    ShapeBaseData* data = makeShapeData(c.name, c.body);
    ASSERT_NE(data, nullptr) << c.name;
    EXPECT_FLOAT_EQ(data->cameraMaxDist, c.expected) << c.name;
  }
}

// Takes the same path as the stream tests, but through a server and client connection in one
// process.
TEST_F(ShapeBaseDataTest, DatablocksReachTheClientOverTheConnection) {
  addBoxShape("crate", Box3F(-1, -1, 0, 1, 1, 2));
  ShapeBaseData* data =
      makeShapeData("SentData", "shapeFile = \"shapes/crate.sbt\"; computeCRC = true; objectType = \"Ladder\";");
  ASSERT_NE(data, nullptr);
  // Adds the same word in another case before sending. A category that went through a lookup
  // ignoring case could come back in the wrong spelling.
  StringTable->insert("LADDER");
  startConnections();
  server->sendPacket();
  // The checksum is on for this datablock, so a client preload that disagreed with the server's
  // value would fail. The connection's own error text is printed if it does.
  EXPECT_FALSE(client->hasError()) << client->getLastError();
  EXPECT_STREQ(data->objectType, "Ladder");
  // Unpacking sets this flag and preload clears it, so true here would mean that data arrived and
  // was never preloaded.
  EXPECT_FALSE(data->received);
}

}  // namespace
