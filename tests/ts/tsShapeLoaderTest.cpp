// The text shape format: files loaded through the resource manager (CRC, case-insensitive
// paths), everything the format carries, the demo's shapes, and refused files.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/crc.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "fixtures/consoleTestFixture.h"
#include "math/mRandom.h"
#include "sceneGraph/rayInfo.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsShapeLoader.h"

namespace {

std::string readFile(const std::string& path) {
  // Binary mode keeps the bytes exactly as stored, which the CRC comparison depends on. A file
  // that cannot be opened gives an empty string, so callers check for that before using it.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TSShapeLoaderTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // Resources and settings left by an earlier test are dropped before the root and the loader
    // are set; the reset in TearDown does the same for the next one.
    ResourceManager->reset();
    ResourceManager->setRoot(GAME_TEST_DATA_DIR);
    // Ties the extension to the loader; the load calls below reach constructTSShape through this.
    ResourceManager->registerExtension(".dts", constructTSShape);
  }
  void TearDown() override {
    ResourceManager->reset();
    ConsoleTest::TearDown();
  }
};

TEST_F(TSShapeLoaderTest, LoadsThroughTheResourceManagerWithCrcAndAnyCase) {
  // The backslash and the mixed case have to resolve to the real file on a case-sensitive disk.
  // The second argument asks for the CRC that is checked below.
  Resource<TSShape> shape = ResourceManager->load("SHAPES\\Chain.DTS", true);
  ASSERT_TRUE(shape) << (lines().empty() ? "" : lines()[0].text);
  // The resource keeps the path as spelled on disk, not as requested. That is also why another
  // spelling can find the same resource.
  EXPECT_TRUE(std::string(shape.getPath()).ends_with("/shapes/chain.dts")) << shape.getPath();
  const std::string bytes = readFile(std::string(GAME_TEST_DATA_DIR) + "/shapes/chain.dts");
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(shape.getCRC(), calculateFinishedCRC(bytes.data(), U32(bytes.size())));
  // The same file under another spelling is the same shared resource.
  Resource<TSShape> again = ResourceManager->load("shapes/CHAIN.dts");
  EXPECT_EQ(again.getPointer(), shape.getPointer());
  // Loading must also be silent: a warning on the console would show up here.
  EXPECT_TRUE(lines().empty());
}

TEST_F(TSShapeLoaderTest, CarriesNodesDetailsMeshesSequencesAndMaterials) {
  // The names, indexes and numbers below come from chain.dts, so an edit to that file has to be
  // matched here.
  Resource<TSShape> res = ResourceManager->load("shapes/chain.dts");
  ASSERT_TRUE(res);
  TSShape* shape = res.getPointer();

  const S32 elbow = shape->findNode("Elbow");
  ASSERT_EQ(elbow, 1);
  EXPECT_EQ(shape->nodes[elbow].parentIndex, shape->findNode("shoulder"));
  MatrixF elbowMat;
  shape->getNodeWorldTransform(elbow, &elbowMat);
  EXPECT_NEAR(elbowMat.getPosition().y, 1.0f, 1e-5f);
  EXPECT_NEAR(elbowMat.getPosition().z, 1.0f, 1e-5f);

  EXPECT_EQ(shape->findDetail("collision-1"), 1);
  EXPECT_LT(shape->details[1].size, 0.0f);
  EXPECT_EQ(shape->findObject("Arm ColMesh"), 2);
  EXPECT_TRUE(shape->hasCollisionMeshes());
  ASSERT_NE(shape->getMesh(0, 0), nullptr);
  EXPECT_EQ(shape->getMesh(0, 0)->getTriangleCount(), 2u);
  EXPECT_EQ(shape->getMesh(1, 0)->primitives[0].matIndex, 1);
  // The arguments are object, then detail. A pair without a mesh gives null, so code that walks
  // all pairs must check.
  EXPECT_EQ(shape->getMesh(0, 1), nullptr);

  ASSERT_EQ(shape->materialList->size(), 2u);
  EXPECT_STREQ(shape->materialList->getMaterialName(1), "joint metal");
  EXPECT_EQ(shape->materialList->getFlags(0), U32(TSMaterialList::Translucent));
  // The flag belongs to the material, but the shape records for each object whether it is
  // translucent.
  EXPECT_TRUE(shape->objectTranslucent[0]);
  EXPECT_FALSE(shape->objectTranslucent[1]);

  const S32 swing = shape->findSequence("swing");
  const S32 walk = shape->findSequence("WALK");
  const S32 fall = shape->findSequence("fall");
  // These stop the test when a sequence is missing, before the -1 could be used as an index.
  ASSERT_GE(swing, 0);
  ASSERT_GE(walk, 0);
  ASSERT_GE(fall, 0);
  EXPECT_FALSE(shape->sequences[swing].isCyclic());
  EXPECT_FLOAT_EQ(shape->sequences[swing].duration, 2.0f);
  ASSERT_EQ(shape->sequences[swing].triggers.size(), 2u);
  EXPECT_FALSE(shape->sequences[swing].triggers[1].on);
  EXPECT_TRUE(shape->sequences[swing].triggers[1].invertOnReverse);
  EXPECT_TRUE(shape->sequences[walk].isCyclic());
  EXPECT_EQ(shape->sequences[fall].groundTranslations.size(), 2u);

  // Play them: the swing turns the elbow onto +x, the walk moves 2 units a second.
  TSShapeInstance inst(res, false);
  TSThread* thread = inst.addThread();
  inst.setSequence(thread, swing, 0.0f);
  // 1.5 of 2 seconds is position 0.75, between the keys at 0.5 and 0.9.
  inst.advanceTime(1.5f, thread);  // past the key at 0.5 that sets state 4
  EXPECT_TRUE(inst.getTriggerState(4, false));
  // Brings the thread to position 1, the end of a sequence that does not loop.
  inst.advanceTime(0.5f, thread);  // past the key at 0.9 that clears it
  EXPECT_FALSE(inst.getTriggerState(4, false));
  // Triggers were read without this call, but the node transforms need it. The elbow goes from (0,
  // 1) to (1, 0) in x and y, a quarter turn.
  inst.animate();
  EXPECT_NEAR(inst.mNodeTransforms[elbow].getPosition().x, 1.0f, 1e-4f);
  EXPECT_NEAR(inst.mNodeTransforms[elbow].getPosition().y, 0.0f, 1e-4f);
  inst.setSequence(thread, walk, 0.0f);
  inst.advanceTime(1.0f, thread);
  inst.animateGround();
  EXPECT_NEAR(inst.getGroundTransform().getPosition().y, 2.0f, 1e-4f);
  // The two low bits are set: a full second of the walk has left two trigger states on.
  EXPECT_EQ(inst.getTriggerStateMask(), 0x3u);
  inst.setSequence(thread, fall, 0.0f);
  inst.advanceTime(0.5f, thread);
  inst.animateGround();
  EXPECT_NEAR(inst.getGroundTransform().getPosition().z, -4.0f, 1e-4f);
}

TEST_F(TSShapeLoaderTest, DemoShapesLoad) {
  // The root moves from the test data to the demo folder. The path is joined by the compiler,
  // which works only while the macro is a string literal.
  ResourceManager->setRoot(GAME_TEST_DATA_DIR "/../../demo");
  Resource<TSShape> floor = ResourceManager->load("shapes/floor.dts");
  ASSERT_TRUE(floor) << (lines().empty() ? "" : lines()[0].text);
  EXPECT_NEAR(floor->bounds.maxExtents.z, 0.0f, 1e-6f);
  TSShapeInstance floorInst(floor, false);
  RayInfo info;
  // The ray runs from z 1 to z -1 and the floor's top is at 0, so it is met halfway.
  ASSERT_TRUE(floorInst.castRay({3, 4, 1}, {3, 4, -1}, &info, floor->findDetail("Collision-1")));
  EXPECT_NEAR(info.t, 0.5f, 1e-5f);

  Resource<TSShape> ladder = ResourceManager->load("shapes/ladder.dts");
  ASSERT_TRUE(ladder) << (lines().empty() ? "" : lines()[0].text);
  EXPECT_GE(ladder->findNode("node1"), 0);
  EXPECT_GE(ladder->findNode("node2"), 0);

  Resource<TSShape> hero = ResourceManager->load("shapes/hero.dts");
  ASSERT_TRUE(hero) << (lines().empty() ? "" : lines()[0].text);
  // A missing sequence gives -1; the name is printed with the failure, so the gap in the file can
  // be found at once.
  for (const char* name : {"root", "run", "back", "side", "fall", "land", "jump", "standjump", "death1",
                           "runFwd", "strafeLeft", "climb", "RopeWalk", "jet", "attack9", "mw1_fwd_natk"})
    EXPECT_GE(hero->findSequence(name), 0) << name;
  for (const char* name : {"eye", "cam", "Bip01 Pelvis", "Bip01 Head", "mount0"})
    EXPECT_GE(hero->findNode(name), 0) << name;
  EXPECT_GE(hero->findDetail("LOS-10"), 0);
  EXPECT_TRUE(lines().empty());
}

TEST_F(TSShapeLoaderTest, RefusesMalformedFilesWithAReason) {
  const std::string head = "tsshape 1\nnode root - 0 0 0\ndetail detail0 0\nobject body root\n";
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"empty file", "", "line 0: not a shape file (no \"tsshape\" line)"},
      {"no header", "node root - 0 0 0\n", "line 1: not a shape file (no \"tsshape\" line)"},
      {"other version", "tsshape 2\n", "line 1: unsupported version 2"},
      {"unknown statement", head + "bone x\n", "line 5: unknown statement \"bone\""},
      {"missing values", "tsshape 1\nnode root -\n",
       "line 2: \"node\" takes a name, a parent, a position and an optional rotation"},
      {"bad number", "tsshape 1\nnode root - 0 zero 0\n", "line 2: bad number \"zero\""},
      {"infinite number", "tsshape 1\nnode root - 0 1e999 0\n", "line 2: bad number \"1e999\""},
      {"unknown parent", "tsshape 1\nnode arm hand 0 0 0\n", "line 2: parent node \"hand\" not defined"},
      {"node twice", "tsshape 1\nnode a - 0 0 0\nnode A - 0 0 0\n", "line 3: node \"A\" defined twice"},
      {"zero rotation axis", "tsshape 1\nnode a - 0 0 0 0 0 0 45\n", "line 2: rotation about a zero axis"},
      {"object on a missing node", "tsshape 1\nobject o n\n", "line 2: node \"n\" not defined"},
      {"vertex out of range", head + "mesh body detail0\nv 0 0 0\nv 1 0 0\nv 0 1 0\npoly 0 1 3\nend\n",
       "line 9: vertex 3 not defined"},
      {"negative vertex", head + "mesh body detail0\nv 0 0 0\npoly 0 -1 0\nend\n",
       "line 7: vertex -1 not defined"},
      {"polygon of two", head + "mesh body detail0\nv 0 0 0\nv 1 0 0\npoly 0 1\nend\n",
       "line 8: too few values for \"poly\""},
      {"missing material", head + "mesh body detail0 3\n", "line 5: material 3 not defined"},
      {"mesh without end", head + "mesh body detail0\nv 0 0 0\n", "line 6: block not closed with \"end\""},
      {"empty mesh", head + "mesh body detail0\nend\n", "line 6: mesh without polygons"},
      {"mesh twice", head + "mesh body detail0\nbox 0 0 0 1 1 1\nend\nmesh body detail0\n",
       "line 8: mesh given twice"},
      {"box corners swapped", head + "mesh body detail0\nbox 1 0 0 0 1 1\nend\n",
       "line 6: box corners out of order"},
      {"zero duration", "tsshape 1\nsequence run 0 cyclic\nend\n",
       "line 2: sequence duration must be above 0"},
      {"bad play mode", "tsshape 1\nsequence run 1 loop\nend\n",
       "line 2: sequence must be \"cyclic\" or \"once\""},
      {"trigger state 0", "tsshape 1\nsequence run 1 once\ntrigger 0.5 0\nend\n",
       "line 3: trigger state outside 1..32"},
      {"trigger past the end", "tsshape 1\nsequence run 1 once\ntrigger 1.5 1\nend\n",
       "line 3: trigger position outside 0..1"},
      {"key of a missing node", "tsshape 1\nsequence run 1 once\nrot hip 0 0 1 0\nend\n",
       "line 3: node \"hip\" not defined"},
      {"ground twice", "tsshape 1\nsequence run 1 once\nground 0 1 0\ngroundframe 0 1 0\nend\n",
       "line 4: ground motion given twice"},
      {"stray end", "tsshape 1\nend\n", "line 2: \"end\" without a block"},
      {"unterminated quote", "tsshape 1\nnode \"root - 0 0 0\n", "line 2: unterminated quoted name"},
      {"binary bytes", std::string("tsshape 1\nnode \0 - 0 0 0\n", 25), "line 2: not a text file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string reason;
    // The length is passed along with the pointer, so a zero byte in the text reaches the parser
    // instead of ending the input.
    std::unique_ptr<TSShape> shape(loadTSShapeText(c.text.data(), U32(c.text.size()), &reason));
    EXPECT_FALSE(shape);
    // The whole message is compared, so rewording a reason or shifting a line number in the loader
    // means changing this table too.
    EXPECT_EQ(reason, c.reason);
  }
}

TEST_F(TSShapeLoaderTest, ConstructorReportsARefusalOnTheConsole) {
  const char text[] = "tsshape 1\nnode root - 0 0\n";
  // strlen leaves out the literal's terminating zero, which sizeof would count and which would
  // then be part of the file.
  MemStream stream(text, U32(std::strlen(text)));
  // Through this entry the reason cannot be returned to the caller, so it goes to the console as
  // one error line with a fixed beginning.
  EXPECT_EQ(constructTSShape(stream), nullptr);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0].level, U32(ConsoleLogEntry::Error));
  EXPECT_EQ(
      lines()[0].text,
      "Shape file refused: line 2: \"node\" takes a name, a parent, a position and an optional rotation");
}

// Every damaged copy of a good file either loads or is refused with a reason; none reads past
// its lists (the sanitizer build watches this sweep).
TEST_F(TSShapeLoaderTest, DamagedFilesLoadOrAreRefusedNeverMisread) {
  const std::string good = readFile(std::string(GAME_TEST_DATA_DIR) + "/shapes/chain.dts");
  ASSERT_FALSE(good.empty());
  // Characters that matter to the format: parts of numbers, separators, quotes, the comment sign
  // and a zero byte. The braces add no terminator, so sizeof is the number of entries.
  const char replacements[] = {'9', '-', ' ', '\n', '"', '#', 'x', '.', '\0'};
  U32 refused = 0;
  // The fixed seed gives the same damaged copies on each run, so a failure can be repeated.
  MRandomLCG random(7);
  for (U32 i = 0; i < 3000; i++) {
    std::string text = good;
    const U32 edits = 1 + random.randI(0, 3);
    for (U32 e = 0; e < edits; e++) {
      // This needs text that is not empty. One copy loses at most 4 edits of 9 characters, 36 in
      // all, so the good file has to be longer than that.
      const U32 at = U32(random.randI(0, S32(text.size()) - 1));
      switch (random.randI(0, 2)) {
        case 0:
          text[at] = replacements[random.randI(0, S32(sizeof(replacements)) - 1)];
          break;
        case 1:
          // erase stops at the end of the string, so a count that runs past it does no harm.
          text.erase(at, 1 + random.randI(0, 8));
          break;
        default:
          // substr makes a copy first, so inserting a piece of the text into itself is well
          // defined. It repeats up to 12 characters, which can double a name or split a line.
          text.insert(at, text.substr(random.randI(0, S32(text.size()) - 1), 12));
          break;
      }
    }
    std::string reason;
    std::unique_ptr<TSShape> shape(loadTSShapeText(text.data(), U32(text.size()), &reason));
    if (!shape) {
      refused++;
      // A search from the back limited to position 0 finds the prefix only at the very start, so
      // this checks that a refusal names a line.
      EXPECT_EQ(reason.rfind("line ", 0), 0u) << reason;
      continue;
    }
    // What loads is usable: animate, play and cast against every detail.
    TSShapeInstance inst(shape.get(), false);
    // If no thread is given, the sequences are skipped and the ray casts still run.
    if (TSThread* thread = inst.addThread()) {
      for (size_t s = 0; s < shape->sequences.size(); s++) {
        inst.setSequence(thread, S32(s), 0.0f);
        inst.advanceTime(0.7f, thread);
        inst.animate();
        inst.animateGround();
      }
    }
    for (size_t d = 0; d < shape->details.size(); d++) {
      RayInfo info;
      inst.castRay({0, -5, 1}, {0, 5, 1}, &info, S32(d));
      // The result is not needed; building it walks the detail's vertices and faces, where a bad
      // index would be caught by the sanitizer.
      shape->getAccelerator(S32(d));
    }
  }
  // If no copy were refused, the damage would not be reaching the parser's checks and the sweep
  // would prove little.
  EXPECT_GT(refused, 0u);
}

TEST_F(TSShapeLoaderTest, CommentsBlankLinesAndCarriageReturnsAreAccepted) {
  // The text mixes Windows line ends, a comment before the header and one behind it, and a quoted
  // name with a space that is later looked up in another case.
  const std::string text =
      "# a comment first\r\n\r\ntsshape 1   # the header\r\nnode \"my root\" - 0 0 0\r\n"
      "material m 010\r\nmaterial n 0x10\r\ndetail detail0 0\r\nobject o \"MY ROOT\"\r\nmesh o "
      "detail0\r\nbox 0 0 0 1 1 1\r\nend\r\n";
  std::string reason;
  std::unique_ptr<TSShape> shape(loadTSShapeText(text.data(), U32(text.size()), &reason));
  ASSERT_TRUE(shape) << reason;
  EXPECT_EQ(shape->findNode("my root"), 0);
  // Read as octal, 010 would be 8; the 0x form is still taken as hexadecimal, so 0x10 is 16.
  EXPECT_EQ(shape->materialList->getFlags(0), 10u);  // a leading zero is still decimal
  EXPECT_EQ(shape->materialList->getFlags(1), 16u);
  EXPECT_NEAR(shape->bounds.maxExtents.x, 1.0f, 1e-6f);
}

}  // namespace

namespace {
// A chain of `count` nodes, each one unit above its parent, a box on the last, and a sequence
// that turns every node; `lastName` names the last node.
std::string manyNodeShape(U32 count, const std::string& lastName) {
  std::string text = "tsshape 1\ndetail detail0 0\nnode n0 - 0 0 0\n";
  for (U32 i = 1; i < count; i++) {
    const std::string name = i + 1 == count ? lastName : "n" + std::to_string(i);
    // Nodes are defined with a small n and named as parents with a capital N, so each of these
    // lookups has to ignore case. The parent is always the line before, as a parent must be
    // defined first.
    text += "node " + name + " N" + std::to_string(i - 1) + " 0 0 1\n";
  }
  // The last node is at height count - 1 and the box reaches 1 above it, so the top of the bounds
  // is exactly count.
  text += "object tip " + lastName + "\nmesh tip detail0\nbox -1 -1 -1 1 1 1\nend\n";
  text += "sequence spin 1 cyclic\n";
  // The loop stops before the last node, whose name may differ; that node gets a position key
  // instead, so it still has a track but no rotations.
  for (U32 i = 0; i + 1 < count; i++) text += "rot N" + std::to_string(i) + " 0 0 1 0\n";
  return text + "pos " + lastName + " 0 0 0.001\nend\n";
}
}  // namespace

// A shape of a hundred thousand nodes loads (each name found again among all the others, ignoring
// case), and a repeated name at its end is still caught.
TEST_F(TSShapeLoaderTest, AShapeOfManyNodesLoadsAndItsNamesAreFound) {
  // Large enough that comparing each name with all earlier ones, about five thousand million
  // comparisons, would make the test very slow.
  constexpr U32 count = 100000;
  const std::string text = manyNodeShape(count, "last");
  std::string reason;
  std::unique_ptr<TSShape> shape(loadTSShapeText(text.data(), U32(text.size()), &reason));
  ASSERT_TRUE(shape) << reason;
  ASSERT_EQ(shape->nodes.size(), count);
  for (U32 i : {1u, 5000u, count - 1})
    EXPECT_EQ(shape->nodes[i].parentIndex, S32(i - 1)) << i;
  EXPECT_EQ(shape->findNode("LAST"), S32(count - 1));
  ASSERT_EQ(shape->sequences.size(), 1u);
  const auto& tracks = shape->sequences[0].nodeTracks;
  // One track for each node: count - 1 with a rotation and the last with a translation.
  ASSERT_EQ(tracks.size(), count);
  EXPECT_EQ(tracks[count - 1].node, S32(count - 1));
  EXPECT_EQ(tracks[count - 1].rotations.size(), 0u);
  EXPECT_EQ(tracks[count - 1].translations.size(), 1u);
  // The box sits at the top of the chain.
  EXPECT_FLOAT_EQ(shape->bounds.maxExtents.z, F32(count));

  // "N5" clashes with the sixth node, "n5", only when case is ignored, and does so at the last
  // node, after all the others are in.
  const std::string twice = manyNodeShape(count, "N5");
  EXPECT_EQ(loadTSShapeText(twice.data(), U32(twice.size()), &reason), nullptr);
  EXPECT_EQ(reason, "line " + std::to_string(count + 2) + ": node \"N5\" defined twice");
}
