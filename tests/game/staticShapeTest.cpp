// Static shapes: made from script with their datablock's callback, their type bit, refusal of a
// datablock of another kind, and the ghost following the server object's transform.

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "sceneGraph/objectTypes.h"
#include "game/shapeBaseFixture.h"
#include "game/staticShape.h"
#include "core/bitStream.h"
#include "math/mMathFn.h"
#include "sceneGraph/container.h"

namespace {

// The Crate callbacks echo into the console log, where the tests look for them with hasLine. The
// shape file is added before the datablock that names it, and the datablock before any object uses
// it.
class StaticShapeTest : public ShapeBaseTest {
 protected:
  void SetUp() override {
    ShapeBaseTest::SetUp();
    addBoxShape("crate", Box3F(-0.5f, -0.5f, 0, 0.5f, 0.5f, 1));
    Con::evaluate(
        "datablock StaticShapeData(Crate) { shapeFile = \"shapes/crate.sbt\"; };"
        "function Crate::onAdd(%db, %obj) { echo(\"crate\" SPC %obj.getName() SPC %obj.getClassName()); }"
        "function Crate::onRemove(%db, %obj) { echo(\"crate gone\" SPC %obj.getName()); }");
  }
  // The script is an expression ending in its own semicolon, whose result lands in $made. A
  // refused object leaves nothing to find and gives null, which the refusal test relies on.
  StaticShape* make(const char* script) {
    Con::evaluate((std::string("$made = ") + script).c_str());
    StaticShape* shape = nullptr;
    Sim::findObject(Con::getVariable("$made"), shape);
    return shape;
  }
  StaticShape* ghostOf(StaticShape* obj) const {
    const S32 index = server->getGhostIndex(obj);
    return index < 0 ? nullptr : dynamic_cast<StaticShape*>(client->resolveGhost(index));
  }
};

TEST_F(StaticShapeTest, ScriptMakesOneWithItsDatablockCallbackAndTypeBit) {
  StaticShape* shape = make("new StaticShape(Box1) { dataBlock = Crate; position = \"1 2 3\"; };");
  ASSERT_NE(shape, nullptr);
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Normal, "crate Box1 StaticShape"));
  // Masking first means further type bits do not matter, while both of these must be set.
  EXPECT_EQ(shape->getTypeMask() & (StaticShapeObjectType | ShapeBaseObjectType),
            U32(StaticShapeObjectType | ShapeBaseObjectType));
  EXPECT_EQ(shape->getContainer(), &gServerContainer);
  shape->deleteObject();
  // The callback still sees the name, so it has to run before the object gives that up.
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Normal, "crate gone Box1"));
}

TEST_F(StaticShapeTest, DatablockOfAnotherKindIsRefused) {
  ASSERT_NE(makeShapeData("PlainData", "shapeFile = \"shapes/crate.sbt\";"), nullptr);
  // PlainData exists, as checked above, so the refusal is due to its kind and not to a missing
  // datablock.
  EXPECT_EQ(make("new StaticShape() { dataBlock = PlainData; };"), nullptr);
  EXPECT_FALSE(hasLine(ConsoleLogEntry::Normal, "crate"));
}

TEST_F(StaticShapeTest, GhostFollowsTheTransform) {
  StaticShape* shape = make("new StaticShape(Box1) { dataBlock = Crate; position = \"1 2 3\"; };");
  ASSERT_NE(shape, nullptr);
  startConnections();
  server->sendPacket();
  StaticShape* ghost = ghostOf(shape);
  ASSERT_NE(ghost, nullptr);
  EXPECT_EQ(ghost->getPosition(), Point3F(1, 2, 3));
  // Server and client objects share this process but live in separate containers.
  EXPECT_EQ(ghost->getContainer(), &gClientContainer);

  // Turned a quarter about z and moved: the ghost's transform and its render copy follow.
  MatrixF mat(EulerF(0, 0, M_PI_F / 2), Point3F(5, -1, 0.5f));
  // The crate reaches half a unit to each side, and a quarter turn keeps that width. Its box
  // should therefore start near x = 4.5 after the move to 5, where before it started at 0.5.
  shape->setTransform(mat);
  server->sendPacket();
  // The tolerance covers the rounding of a turn built from sine and cosine.
  for (S32 i = 0; i < 16; i++) EXPECT_NEAR(ghost->getTransform().m[i], mat.m[i], 1e-5f) << i;
  EXPECT_NEAR(ghost->getRenderPosition().x, 5.0f, 1e-5f);
  // The ghost's world box moved with it.
  EXPECT_GT(ghost->getWorldBox().minExtents.x, 4.0f);
}

TEST_F(StaticShapeTest, UnmovedShapeSendsNoTransformAgain) {
  StaticShape* shape = make("new StaticShape() { dataBlock = Crate; };");
  ASSERT_NE(shape, nullptr);
  InfiniteBitStream moved;
  InfiniteBitStream still;
  // Just the lengths are compared: the same shape is packed with the position bit and with an
  // empty mask, and the transform may cost bits only in the first.
  shape->packUpdate(nullptr, StaticShape::PositionMask, &moved);
  shape->packUpdate(nullptr, 0, &still);
  EXPECT_GT(moved.getBitPosition(), still.getBitPosition());
}

}  // namespace
