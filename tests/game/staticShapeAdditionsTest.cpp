// Static-shape collision flags and receiveShadow on the wire, and the scene object's
// getRightVector and setPosition script methods.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "core/bitStream.h"
#include "game/shapeBaseFixture.h"
#include "game/tsStatic.h"
#include "sceneGraph/sceneObject.h"
#include "ts/tsShapeBuilder.h"

// Counts its moves and does extra work in setTransform, as cameras and players do.
class MoveCountingObject : public SceneObject {
  typedef SceneObject Parent;

 public:
  DECLARE_CONOBJECT(MoveCountingObject);
  // The base class moves the object first, then the call is counted, so a test can tell a move
  // that came through this override from one that went round it. The position is read from the
  // argument rather than from the object, so it records what the caller asked for.
  void setTransform(const MatrixF& mat) override {
    Parent::setTransform(mat);
    moves++;
    lastPosition = mat.getPosition();
  }
  S32 moves = 0;
  Point3F lastPosition;
};
IMPLEMENT_CONOBJECT(MoveCountingObject);

namespace {

// The helpers leave the id of the object they make in a script global, $made for statics and
// $mover for movers, so a test can drive one object from both script and C++. A later call
// overwrites the global, so script lines reach the latest object while older ones stay reachable
// through their C++ pointers.
class StaticShapeAdditionsTest : public ShapeBaseTest {
 protected:
  void SetUp() override {
    ShapeBaseTest::SetUp();
    addBoxShape("pillar", Box3F(-1, -1, 0, 1, 1, 4));
  }
  // The text in fields is pasted between the object's braces after shapeName, so assignments in it
  // need their own semicolons and escaped quotes. Callers check the result for null before using
  // it.
  TSStatic* makeStatic(const std::string& fields) {
    Con::evaluate(("$made = new TSStatic() { shapeName = \"shapes/pillar.sbt\"; " + fields + " };").c_str());
    TSStatic* obj = nullptr;
    Sim::findObject(Con::getVariable("$made"), obj);
    return obj;
  }
  // Goes from the server object to its ghost through the index both ends of the connection share.
  // Call it after startConnections and sendPacket; a negative index means no ghost exists, and a
  // ghost of another class also gives null.
  TSStatic* ghostOfStatic(TSStatic* obj) const {
    const S32 index = server->getGhostIndex(obj);
    return index < 0 ? nullptr : dynamic_cast<TSStatic*>(client->resolveGhost(index));
  }
  MoveCountingObject* makeMover(const MatrixF& mat) {
    auto* obj = new MoveCountingObject;
    obj->setTransform(mat);
    // Placing the object above went through the counting override, so the count is cleared to let
    // a test start from zero.
    obj->moves = 0;
    EXPECT_TRUE(obj->registerObject());
    Con::setIntVariable("$mover", S32(obj->getId()));
    return obj;
  }
  // A quarter turn about Z, written exactly: X goes to +Y, Y to -X.
  static MatrixF quarterTurn() {
    MatrixF mat;
    // Columns 0 to 2 are where the object's X, Y and Z axes end up. Whole numbers instead of the
    // sine and cosine of an angle let the tests compare for equality without a tolerance.
    mat.setColumn(0, Point3F(0, 1, 0));
    mat.setColumn(1, Point3F(-1, 0, 0));
    mat.setColumn(2, Point3F(0, 0, 1));
    return mat;
  }
};

TEST_F(StaticShapeAdditionsTest, CollisionFlagsAndReceiveShadowReachTheClient) {
  struct Case {
    const char* fields;
    bool polysoup, playerStep, timeHack, shadow;
  };
  // The first row pins the defaults, where just allowPlayerStep is on. The third row sends the
  // time hack without polysoup and the last one polysoup without the time hack, so neither flag
  // may depend on the other.
  const Case cases[] = {
      {"", false, true, false, false},
      {"usePolySoupTimeHack = true;", false, true, true, false},
      {"usePolySoupTimeHack = true; allowPlayerStep = false;", false, false, true, false},
      {"usePolysoup = true; usePolySoupTimeHack = true; receiveShadow = true;", true, true, true, true},
      {"usePolysoup = true; allowPlayerStep = false; receiveShadow = true;", true, false, false, true},
  };
  // Kept in the order of cases, since $made names just the last static by the time the ghosts are
  // compared.
  std::vector<TSStatic*> made;
  for (const Case& c : cases) {
    made.push_back(makeStatic(c.fields));
    ASSERT_NE(made.back(), nullptr) << c.fields;
  }
  startConnections();
  // One packet has to carry all five statics, because no second one is sent before the ghosts are
  // looked up.
  server->sendPacket();
  for (size_t i = 0; i < made.size(); i++) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.fields);
    TSStatic* ghost = ghostOfStatic(made[i]);
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->mUsePolysoup, c.polysoup);
    EXPECT_EQ(ghost->mAllowPlayerStep, c.playerStep);
    EXPECT_EQ(ghost->mUsePolySoupTimeHack, c.timeHack);
    EXPECT_EQ(ghost->mReceiveShadow, c.shadow);
    EXPECT_STREQ(ghost->getShapeName(), "shapes/pillar.sbt");
  }
}

TEST_F(StaticShapeAdditionsTest, UpdateReadsBackExactlyWhatWasWritten) {
  TSStatic* obj = makeStatic("usePolySoupTimeHack = true; receiveShadow = true; position = \"1 2 3\";"
                             " scale = \"2 2 3\";");
  ASSERT_NE(obj, nullptr);
  U8 buffer[1024] = {};
  BitStream out(buffer, sizeof(buffer));
  // The update is packed straight into a local buffer with a null connection, so the bits written
  // can be compared with the bits read, with nothing of a packet around them.
  obj->packUpdate(nullptr, TSStatic::UpdateMask, &out);
  const S32 updateEnd = out.getBitPosition();
  out.writeInt(0x2A5, 10);  // whatever the packet carries next
  out.writeFlag(true);

  // This copy is not registered or given any fields here, so what it holds afterwards comes from
  // the stream or from its own defaults.
  TSStatic copy;
  BitStream in(buffer, sizeof(buffer));
  copy.unpackUpdate(nullptr, &in);
  // The reader must stop on the writer's last bit, or everything later in the packet shifts. The
  // marker shows such a shift too: 0x2A5 mixes set and clear bits, so ten bits taken one place off
  // give another number.
  EXPECT_EQ(in.getBitPosition(), updateEnd);
  EXPECT_EQ(in.readInt(10), 0x2A5);
  EXPECT_TRUE(in.readFlag());
  EXPECT_TRUE(copy.mReceiveShadow);
  EXPECT_TRUE(copy.mUsePolySoupTimeHack);
  EXPECT_TRUE(copy.mAllowPlayerStep);
  EXPECT_FALSE(copy.mUsePolysoup);
  EXPECT_EQ(copy.getPosition(), Point3F(1, 2, 3));
  EXPECT_EQ(copy.getScale(), Point3F(2, 2, 3));
  EXPECT_STREQ(copy.getShapeName(), "shapes/pillar.sbt");
}

TEST_F(StaticShapeAdditionsTest, LightingFieldsAreTheSceneObjectsInTheLightingGroup) {
  // The own fields by group, in registration order.
  std::vector<std::pair<std::string, std::string>> fields;
  const AbstractClassRep::FieldList& list = TSStatic::getStaticClassRep()->getFieldList();
  // Relies on inherited fields standing first in the list: the base class's field count is then
  // the index of the first field TSStatic adds itself.
  const size_t inherited = SceneObject::getStaticClassRep()->getFieldList().size();
  for (size_t i = inherited; i < list.size(); ++i)
    if (!list[i].isGroupMarker())
      fields.emplace_back(list[i].pGroupname ? list[i].pGroupname : "", list[i].pFieldname);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Media", "shapeName"},
      {"Lighting", "receiveSunLight"},
      {"Lighting", "receiveLMLighting"},
      {"Lighting", "receiveShadow"},
      {"Lighting", "useCustomAmbientLighting"},
      {"Lighting", "customAmbientLighting"},
      {"Lighting", "lightGroupName"},
      {"Collision", "usePolysoup"},
      {"Collision", "allowPlayerStep"},
      {"Collision", "usePolySoupTimeHack"},
  };
  // Order and group are compared along with the names, so registering a field earlier or in
  // another group fails here.
  EXPECT_EQ(fields, expected);

  TSStatic* plain = makeStatic("");
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(plain->mReceiveSunLight);
  EXPECT_TRUE(plain->mReceiveLMLighting);
  EXPECT_FALSE(plain->mUseCustomAmbientLighting);
  EXPECT_STREQ(Con::evaluate("return $made.lightGroupName;"), "");
  // A mission's values land in the object, not in dynamic fields.
  TSStatic* lit = makeStatic(
      "receiveSunLight = false; receiveLMLighting = false; useCustomAmbientLighting = true;"
      " customAmbientLighting = \"0.5 0.25 0 1\"; lightGroupName = \"Cellar\";");
  ASSERT_NE(lit, nullptr);
  EXPECT_FALSE(lit->mReceiveSunLight);
  EXPECT_FALSE(lit->mReceiveLMLighting);
  EXPECT_TRUE(lit->mUseCustomAmbientLighting);
  // Plain equality works because 0.5 and 0.25 are exact in binary floating point.
  EXPECT_EQ(lit->mCustomAmbientLighting.red, 0.5f);
  EXPECT_EQ(lit->mCustomAmbientLighting.green, 0.25f);
  EXPECT_STREQ(lit->mLightGroupName, "Cellar");
  // An assignment to a name that is not a registered field creates a dynamic field, so a count of
  // zero shows that all five names were recognised.
  EXPECT_EQ(lit->getDynamicFieldCount(), 0u);
}

// Stands in for a lighting system: writes a marker of its own and reads it back.
class MarkerLightingPlugin : public SceneObjectLightingPlugin {
 public:
  // Six bits hold values up to 63 and 0x35 is 53, so it fits. unpackUpdate must read the same
  // width, or whatever follows in the stream is misread.
  void packUpdate(SceneObject* /*obj*/, U32 /*mask*/, BitStream* stream) override { stream->writeInt(0x35, 6); }
  void unpackUpdate(SceneObject* /*obj*/, BitStream* stream) override { read.push_back(stream->readInt(6)); }
  std::vector<S32> read;
};

TEST_F(StaticShapeAdditionsTest, AnAttachedLightingPluginAddsItsOwnUpdate) {
  TSStatic* obj = makeStatic("receiveShadow = true;");
  ASSERT_NE(obj, nullptr);
  MarkerLightingPlugin plugin;
  // The pass without the plugin has to come first: the plugin's list is not cleared between
  // passes, so it must still be empty then and hold exactly one value after the attached pass.
  for (bool attached : {false, true}) {
    SCOPED_TRACE(attached);
    obj->mLightPlugin = attached ? &plugin : nullptr;
    U8 buffer[1024] = {};
    BitStream out(buffer, sizeof(buffer));
    obj->packUpdate(nullptr, TSStatic::UpdateMask, &out);
    out.writeInt(0x2A5, 10);  // whatever the packet carries next

    TSStatic copy;
    // The reader gets the same plugin as the writer, so the plugin's six bits are taken off the
    // stream before the ten-bit marker is read.
    copy.mLightPlugin = attached ? &plugin : nullptr;
    BitStream in(buffer, sizeof(buffer));
    copy.unpackUpdate(nullptr, &in);
    EXPECT_TRUE(copy.mReceiveShadow);
    EXPECT_EQ(in.readInt(10), 0x2A5);
    EXPECT_EQ(plugin.read, attached ? std::vector<S32>{0x35} : std::vector<S32>{});
  }
}

TEST_F(StaticShapeAdditionsTest, TimeHackIsAPersistentFieldOfTheCollisionGroup) {
  TSStatic* obj = makeStatic("usePolySoupTimeHack = true;");
  ASSERT_NE(obj, nullptr);
  EXPECT_TRUE(obj->mUsePolySoupTimeHack);
  Con::evaluate("$made.usePolySoupTimeHack = false;");
  EXPECT_FALSE(obj->mUsePolySoupTimeHack);
  EXPECT_STREQ(Con::evaluate("return $made.usePolySoupTimeHack;"), "0");
  TSStatic* plain = makeStatic("");
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->mUsePolySoupTimeHack);
}

TEST_F(StaticShapeAdditionsTest, RightVectorIsTheObjectsXAxis) {
  MatrixF turned = quarterTurn();
  turned.setPosition(Point3F(5, 6, 7));  // the position plays no part
  struct Case {
    const char* what;
    MatrixF mat;
    const char* expected;
  };
  const Case cases[] = {
      {"unrotated", MatrixF(), "1 0 0"},
      {"a quarter turn about Z", turned, "0 1 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    makeMover(c.mat);
    EXPECT_STREQ(Con::evaluate("return $mover.getRightVector();"), c.expected);
  }
  // A half turn written by script: the axis points back along -X, within rounding.
  Con::evaluate("$mover.rotation = \"0 0 1 180\";");
  // The numbers are parsed and compared with a tolerance because the sine of a half turn is not
  // exactly 0 in floats. The object is the loop's last one, already turned a quarter: the
  // assignment has to replace that turn, since adding to it would make 270 degrees and point the
  // axis along -Y.
  Point3F right;
  dSscanf(Con::evaluate("return $mover.getRightVector();"), "%f %f %f", &right.x, &right.y, &right.z);
  EXPECT_NEAR(right.x, -1.0f, 1e-5f);
  EXPECT_NEAR(right.y, 0.0f, 1e-5f);
  EXPECT_NEAR(right.z, 0.0f, 1e-5f);
}

TEST_F(StaticShapeAdditionsTest, SetPositionMovesThroughSetTransformAndKeepsTheRotation) {
  struct Case {
    const char* text;
    Point3F expected;
  };
  const Case cases[] = {
      {"1 2 3", {1, 2, 3}},
      {"-4.5 0.25 1e2", {-4.5f, 0.25f, 100}},
      {"7 8", {7, 8, 0}},  // what the text leaves out is 0
      {"9", {9, 0, 0}},
      {"", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The start is turned and lies away from every expected position, so a call that did nothing
    // or reset the rotation would fail the checks below.
    MatrixF start = quarterTurn();
    start.setPosition(Point3F(40, 50, 60));
    MoveCountingObject* obj = makeMover(start);
    Con::evaluate((std::string("$mover.setPosition(\"") + c.text + "\");").c_str());
    // Zero would mean the script method bypassed the virtual setTransform, and two that it moved
    // the object twice.
    EXPECT_EQ(obj->moves, 1);
    EXPECT_EQ(obj->lastPosition, c.expected);
    EXPECT_EQ(obj->getPosition(), c.expected);
    // Columns 0 to 2 hold the rotation and must be untouched; the position in column 3 was
    // compared above.
    for (S32 col = 0; col < 3; col++) EXPECT_EQ(obj->getTransform().getColumn3F(col), start.getColumn3F(col)) << col;
  }
}

TEST_F(StaticShapeAdditionsTest, SetPositionMovesAStaticShapesWorldBox) {
  TSStatic* obj = makeStatic("position = \"0 0 0\";");
  ASSERT_NE(obj, nullptr);
  Con::evaluate("$made.setPosition(\"10 0 0\");");
  EXPECT_EQ(obj->getPosition(), Point3F(10, 0, 0));
  // The pillar spans x -1 to 1 around its origin, so at x = 10 its box starts at 9. A box left
  // behind would still start at -1.
  EXPECT_FLOAT_EQ(obj->getWorldBox().minExtents.x, 9.0f);
  EXPECT_STREQ(Con::evaluate("return $made.getRightVector();"), "1 0 0");
}

TEST_F(StaticShapeAdditionsTest, WrongArgumentCountsLeaveTheObjectAlone) {
  MatrixF start;
  start.setPosition(Point3F(1, 1, 1));
  MoveCountingObject* obj = makeMover(start);
  // Too few arguments, too many, and one where none is taken; none of these calls may reach the
  // object.
  Con::evaluate("$mover.setPosition();");
  Con::evaluate("$mover.setPosition(\"1 2 3\", \"4\");");
  Con::evaluate("$mover.getRightVector(1);");
  EXPECT_EQ(obj->moves, 0);
  EXPECT_EQ(obj->getPosition(), Point3F(1, 1, 1));
  // The usage texts are the ones scripts see.
  EXPECT_EQ(countLines(ConsoleLogEntry::Warning, "SceneObject::setPosition: wrong number of arguments."), 2u);
  EXPECT_EQ(countLines(ConsoleLogEntry::Warning, "usage: PathCamera.setPosition(pos);"), 2u);
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning, "SceneObject::getRightVector: wrong number of arguments."));
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning,
                      "usage: Returns a vector indicating the direction this object is facing."));
}

}  // namespace
