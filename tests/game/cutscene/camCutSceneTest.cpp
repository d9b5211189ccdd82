// Camera-node cut scenes: one node per playcutscene and the script calls around it, the drive's
// variables each node writes, the ends of a cut scene, and the indices all cut scenes share.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "game/camera/advancedCameraMotion.h"
#include "game/cutscene/camCutScene.h"
#include "game/cutscene/cameraNode.h"
#include "game/cutscene/cutSceneFixture.h"

namespace {

using Calls = std::vector<std::string>;

CameraMotionState& motion() { return CameraMotionState::get(); }

TEST_F(CutSceneTest, ThreeNodesPlayOnePerCallThenTheCutSceneRollsBack) {
  play("Scene", 3);
  EXPECT_EQ(scriptCalls(), (Calls{"checkpointreach", "checkpointreach", "checkpointreach"}));
  // Each node is reported before the index moves on.
  EXPECT_EQ(indexAtCheckpoint, (std::vector<S32>{0, 1, 2}));
  EXPECT_EQ(CutSceneState::get().nodeIndex, 3);
  EXPECT_TRUE(motion().doInterpolation);

  scripts.clear();
  play();
  EXPECT_EQ(scriptCalls(), Calls{"rollback"});
  EXPECT_FALSE(motion().doInterpolation);
  EXPECT_STREQ(eval("return Scene.NumberOfNodes;"), "0");
  EXPECT_EQ(CutSceneState::get().nodeIndex, 0);
  // It played once: a fifth call rolls back again, until the scripts give it its nodes again.
  play();
  EXPECT_EQ(scriptCalls(), (Calls{"rollback", "rollback"}));
  eval("Scene.NumberOfNodes = 3;");
  play();
  EXPECT_EQ(scriptCalls().back(), "checkpointreach");
  EXPECT_EQ(motion().targetObject.getObject(), spots[0]);
  // Nothing in the cut scene switches the drive off.
  EXPECT_TRUE(motion().animateCamera);
}

TEST_F(CutSceneTest, ACutSceneEndsAtItsCameraItsCountOrAHoleInItsNodes) {
  eval("datablock cutanimobject(Cue) {};");
  struct Row {
    std::string change;
    S32 played;  // nodes played before the end
  };
  std::string tenNodes = "Scene.NumberOfNodes = 15;";
  for (S32 i = 4; i <= 10; ++i) tenNodes += " Scene.Camnode" + std::to_string(i) + " = Node3;";
  const Row rows[] = {
      {"Scene.Cutscenecam = \"\";", 0},
      {"Scene.Cutscenecam = Spot1;", 0},
      {"Scene.NumberOfNodes = 2;", 2},
      {"Scene.Camnode2 = \"\";", 1},
      {"Scene.Camnode2 = Cue;", 1},
      {"Scene.Camnode2 = Spot2;", 1},
      {tenNodes, 10},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.change);
    eval("Scene.Cutscenecam = Adv; Scene.NumberOfNodes = 3; Scene.Camnode2 = Node2;" + r.change);
    CutSceneState::reset();
    scripts.clear();
    motion().doInterpolation = true;
    play("Scene", r.played + 1);
    Calls expected(size_t(r.played), "checkpointreach");
    expected.push_back("rollback");
    EXPECT_EQ(scriptCalls(), expected);
    EXPECT_FALSE(motion().doInterpolation);
    EXPECT_STREQ(eval("return Scene.NumberOfNodes;"), "0");
    EXPECT_EQ(CutSceneState::get().nodeIndex, 0);
  }
}

TEST_F(CutSceneTest, StoppingEndsTheCutSceneHalfWay) {
  play("Scene", 2);
  scripts.clear();
  eval("Scene.stopcutscene();");
  EXPECT_EQ(scriptCalls(), Calls{"rollback"});
  EXPECT_FALSE(motion().doInterpolation);
  EXPECT_EQ(CutSceneState::get().nodeIndex, 0);
  EXPECT_STREQ(eval("return Scene.NumberOfNodes;"), "0");
  EXPECT_TRUE(motion().animateCamera);
}

TEST_F(CutSceneTest, EachNodeWritesTheDriveVariables) {
  play();
  EXPECT_STREQ(eval("return $Animatecamera SPC $dointerpolation SPC $targetobject SPC $interpolatespeed;"),
               "1 1 Spot1 0.2");
  // The angles go to the drive as declared; the drive rescales them when the target changes.
  EXPECT_STREQ(eval("return $Advcampitch SPC $Advcamyaw SPC $Advcamroll SPC $Advcamfov SPC \"[\" @ $Lookatobj @ \"]\";"),
               "60 30 400 70 []");
  EXPECT_EQ(motion().waitTicks, 200);
  EXPECT_EQ(motion().motionKind, CameraMotion::ConstantSpeed);

  // The second node looks at the idol from where the first one jumped to.
  play();
  EXPECT_STREQ(eval("return $targetobject SPC $Lookatobj SPC $interpolatespeed SPC $Advcamfov;"),
               "Spot2 Idol 0.01 90");
  EXPECT_EQ(motion().waitTicks, 0);
  EXPECT_EQ(motion().motionKind, CameraMotion::Ease);
  expectNear(motion().camDefaultDir, Point3F(0.6f, 0.8f, 0.0f), 1e-6f);

  play();
  EXPECT_STREQ(eval("return $targetobject SPC \"[\" @ $Lookatobj @ \"]\";"), "Spot3 []");
  EXPECT_EQ(motion().motionKind, CameraMotion::Accelerate);

  // Waits held at the S32 limits.
  const struct {
    S32 waittime;
    S32 ticks;
  } waits[] = {{3, 300}, {30000000, 2147483647}, {-30000000, -2147483647 - 1}};
  for (const auto& w : waits) {
    SCOPED_TRACE(w.waittime);
    eval("Node1.waittime = " + std::to_string(w.waittime) + "; Scene.NumberOfNodes = 1;");
    CutSceneState::reset();
    play();
    EXPECT_EQ(motion().waitTicks, w.ticks);
  }
}

TEST_F(CutSceneTest, TheFirstNodeAndCutNodesJumpToTheirTarget) {
  eval("Node1.iscutnode = false; datablock cameranode(Blind) { iscutnode = true; };");
  struct Row {
    const char* node;  // what the next slot plays
    Point3F pos;       // $camdefaultpos after it
    Point3F dir;       // $camdefaultdir after it
  };
  // Between the calls the drive stands half-way, at (5, 5, 5) looking up.
  const Row rows[] = {
      {"Node1", Point3F(0, 0, 0), Point3F(0, 1, 0)},  // the first node jumps, cut node or not
      {"Node3", Point3F(10, 10, 2), Point3F(0, -1, 0)},
      {"Blind", Point3F(5, 5, 5), Point3F(0, 0, 1)},  // a cut without a target changes nothing
      {"Node1", Point3F(5, 5, 5), Point3F(0, 0, 1)},  // a later node that is no cut travels
  };
  eval("Scene.NumberOfNodes = 4;");
  for (S32 i = 0; i < 4; ++i) eval("Scene.Camnode" + std::to_string(i + 1) + " = " + rows[i].node + ";");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.node);
    play();
    expectNear(motion().camDefaultPos, r.pos, 1e-5f);
    expectNear(motion().camDefaultDir, r.dir, 1e-5f);
    eval("$camdefaultpos = \"5 5 5\"; $camdefaultdir = \"0 0 1\";");
  }
  EXPECT_EQ(motion().targetObject.getObject(), spots[0]);
  play();
  EXPECT_STREQ(eval("return Scene.NumberOfNodes;"), "0");
}

TEST_F(CutSceneTest, ALookObjectOnTheJumpTargetKeepsTheDirection) {
  eval("Node1.lookobject = Spot1;");
  play();
  EXPECT_EQ(motion().lookAtObj.getObject(), spots[0]);
  expectNear(motion().camDefaultDir, Point3F(0, 1, 0), 1e-6f);
}

TEST_F(CutSceneTest, ReferencesOfTheWrongClassCountAsEmpty) {
  struct Row {
    const char* change;
    const char* target;  // $targetobject after the first node
    const char* look;    // $Lookatobj
    Point3F pos;
  };
  const Row rows[] = {
      {"Node1.targetnode = AdvCamData;", "", "", Point3F(5, 5, 5)},
      {"Node1.lookobject = AdvCamData;", "Spot1", "", Point3F(0, 0, 0)},
      {"Node1.targetnode = Scene; Node1.lookobject = Node2;", "", "", Point3F(5, 5, 5)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.change);
    eval("Node1.targetnode = Spot1; Node1.lookobject = \"\"; Scene.NumberOfNodes = 3;"
         "$camdefaultpos = \"5 5 5\"; $camdefaultdir = \"0 0 1\";");
    eval(r.change);
    CutSceneState::reset();
    play();
    EXPECT_EQ(scriptCalls().back(), "checkpointreach");
    EXPECT_STREQ(eval("return $targetobject;"), r.target);
    EXPECT_STREQ(eval("return $Lookatobj;"), r.look);
    expectNear(motion().camDefaultPos, r.pos, 1e-6f);
  }
}

TEST_F(CutSceneTest, TwoCutScenesShareTheNodeIndex) {
  eval("datablock camcutscene(Other : Scene) { Camnode3 = Node1; };");
  play("Scene", 2);
  // The other cut scene starts where this one stands.
  play("Other");
  EXPECT_EQ(indexAtCheckpoint, (std::vector<S32>{0, 1, 2}));
  EXPECT_EQ(motion().targetObject.getObject(), spots[0]);
  play("Other");
  EXPECT_EQ(scriptCalls().back(), "rollback");
  // Its end resets the index for both; the first still has its nodes.
  play("Scene");
  EXPECT_EQ(indexAtCheckpoint.back(), 0);
  EXPECT_EQ(motion().targetObject.getObject(), spots[0]);
}

TEST_F(CutSceneTest, WithTheDriveANodeEndsOnThe201stFrameAtItsTarget) {
  eval("$roomingcam = Mover; Node1.motion = 0;");
  play();
  frames(cam, 200);
  EXPECT_EQ(cam->getPlayerObject(), mover);
  EXPECT_TRUE(motion().doInterpolation);
  frames(cam, 1);
  EXPECT_STREQ(eval("return $dointerpolation;"), "0");
  // The drive rescaled the angles on the new target: a roll of 400 is kept as 40.
  EXPECT_STREQ(eval("return $Advcamroll;"), "40");
  expectNear(mover->getPosition(), Point3F(0, 0, 0), 1e-5f);
}

}  // namespace
