// Datablock references in the engine's datablock fields: once the datablock they name is deleted,
// they read as none, and a datablock made afterwards is not taken for it.

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "game/shapeBaseFixture.h"

namespace {

// Drives a table of datablock classes and reference fields through script, checking what each
// field reads back. Each row declares a target and a holder, points the field at the target,
// deletes the target, then declares a second datablock of the same class. The field must name the
// target first and read empty in both later steps. The rows share object names, so each one has to
// clear up before the next begins.
class DataBlockRefFieldsTest : public ShapeBaseTest {
 protected:
  void SetUp() override {
    ShapeBaseTest::SetUp();
    addBoxShape("box", Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 1)));
  }
};

TEST_F(DataBlockRefFieldsTest, FieldsReadAsNoneOnceTheirDataBlockIsDeleted) {
  const struct {
    const char* target;   // class of the datablock referred to
    const char* holder;   // the datablock holding the reference
    const char* field;
  } cases[] = {
      {"ExplosionData", "StaticShapeData", "explosion"},
      {"ExplosionData", "StaticShapeData", "underwaterExplosion"},
      {"DebrisData", "StaticShapeData", "debris"},
      {"ProjectileData", "ShapeBaseImageData", "projectile"},
      {"DebrisData", "ShapeBaseImageData", "casing"},
      {"SFXProfile", "ShapeBaseImageData", "stateSound[2]"},
      {"ParticleEmitterData", "ShapeBaseImageData", "stateEmitter[0]"},
      {"SFXDescription", "SFXProfile", "description"},
      {"SFXProfile", "SFXScene", "ProfileId25"},
  };
  for (const auto& c : cases) {
    const std::string where = std::string(c.holder) + "." + c.field;
    const std::string make = std::string("datablock ") + c.target + "(RefTarget) {};";
    Con::evaluate((make + "datablock " + c.holder + "(RefHolder) { shapeFile = \"shapes/box.sbt\"; };").c_str());
    // A failed declaration ends the test here, since an empty read further down would prove
    // nothing if the target had never existed.
    ASSERT_STREQ(Con::evaluate("return isObject(RefTarget) && isObject(RefHolder);"), "1") << where;
    Con::evaluate((std::string("RefHolder.") + c.field + " = RefTarget;").c_str());
    const std::string read = std::string("return RefHolder.") + c.field + ";";
    EXPECT_STREQ(Con::evaluate(read.c_str()), "RefTarget") << where;

    Con::evaluate("RefTarget.delete();");
    EXPECT_STREQ(Con::evaluate(read.c_str()), "") << where;
    Con::evaluate(std::string("datablock " + std::string(c.target) + "(OtherTarget) {};").c_str());
    // The second read matters because a reference kept as a bare id or address could match a
    // newcomer of the same class that took over either one.
    EXPECT_STREQ(Con::evaluate(read.c_str()), "") << where;
    // The next row declares RefTarget and RefHolder again, so the holder must be gone by then.
    Con::evaluate("OtherTarget.delete(); RefHolder.delete();");
  }
  EXPECT_TRUE(linesAt(ConsoleLogEntry::Error).empty()) << linesAt(ConsoleLogEntry::Error).front();
}

}  // namespace
