#include "game/cutscene/cutSceneFixture.h"

#include "console/console.h"
#include "game/cutscene/camCutScene.h"
#include "game/cutscene/cameraNode.h"
#include "game/cutscene/csCharacter.h"
#include "math/mMathFn.h"
#include "ts/tsShapeBuilder.h"
#include "ts/tsShapeInstance.h"

void CutSceneTest::SetUp() {
  CameraTest::SetUp();
  CutSceneState::reset();
  Player::resetGlobals();
  AIPlayer::resetGlobals();
  addShape("actor", [](TSShapeBuilder& b) {
    const S32 root = b.addNode("root", -1);
    b.addBoxMesh(b.addObject("body", root), b.addDetail("detail0", 0), Box3F(-0.4f, -0.4f, 0, 0.4f, 0.4f, 2));
    for (const char* name : {"root", "run", "wave", "bow"}) b.addSequence(name, 1.0f, true);
  });
  eval("datablock PlayerData(ActorData) { shapeFile = \"shapes/actor.sbt\"; };");
  cam = makeAdvancedCamera("Adv");
  ASSERT_NE(cam, nullptr);
  // Facing +y, +x and -y.
  spots[0] = makeBody("Spot1", Point3F(0, 0, 0));
  spots[1] = makeBody("Spot2", Point3F(10, 0, 0), M_PI_F / 2);
  spots[2] = makeBody("Spot3", Point3F(10, 10, 2), M_PI_F);
  idol = makeBody("Idol", Point3F(3, 4, 0));
  mover = makeBody("Mover", Point3F(0, -5, 0));
  eval(
      "datablock cameranode(Node1) { targetnode = Spot1; movespeed = 0.2; motion = 2; pitch = 60; yaw = 30;"
      "  roll = 400; fov = 70; waittime = 2; };"
      "datablock cameranode(Node2) { targetnode = Spot2; lookobject = Idol; };"
      "datablock cameranode(Node3) { targetnode = Spot3; iscutnode = true; motion = 1; };"
      "datablock camcutscene(Scene) { Cutscenecam = Adv; NumberOfNodes = 3; Camnode1 = Node1; Camnode2 = Node2;"
      "  Camnode3 = Node3; };");
  const char* names[] = {"Node1", "Node2", "Node3"};
  for (S32 i = 0; i < 3; ++i) ASSERT_TRUE(Sim::findObject(names[i], nodes[i]));
  ASSERT_TRUE(Sim::findObject("Scene", scene));
  // The index is noted during the call, because after several plays a test could read just the
  // final value.
  scripts.define(nullptr, "checkpointreach", [this](SimObject*, const ScriptRecorder::Call&) {
    indexAtCheckpoint.push_back(CutSceneState::get().nodeIndex);
    return std::string();
  });
  scripts.define(nullptr, "rollback");
  // Asked by every enemy added, actors too.
  scripts.define(nullptr, "GetTestMissionAreaID", "0");
  scripts.define(nullptr, "delayanimate", [this](SimObject*, const ScriptRecorder::Call&) {
    delayAtDelayAnimate.emplace_back(Con::getVariable("delayTime"));
    return std::string();
  });
}

// The base teardown goes first, so whatever it leaves in the globals is cleared too and the next
// test starts fresh.
void CutSceneTest::TearDown() {
  CameraTest::TearDown();
  CutSceneState::reset();
  Player::resetGlobals();
  AIPlayer::resetGlobals();
}

// The pointer starts as null and stays so when the script creates no such object, so callers must
// check it.
CSCharacter* CutSceneTest::makeActor(const char* name) {
  eval(std::string("new CSCharacter(") + name + ") { dataBlock = ActorData; };");
  CSCharacter* actor = nullptr;
  Sim::findObject(name, actor);
  return actor;
}

void CutSceneTest::play(const char* name, S32 times) {
  for (S32 i = 0; i < times; ++i) eval(std::string(name) + ".playcutscene();");
}

std::vector<std::string> CutSceneTest::scriptCalls() const {
  std::vector<std::string> names;
  // Adding an actor asks for the mission area, so without this filter calls made by makeActor
  // would mix with those of the cut scene.
  for (const ScriptRecorder::Call& c : scripts.calls())
    if (c.name != "GetTestMissionAreaID") names.push_back(c.name);
  return names;
}

// A negative sequence gives "". Otherwise the sequence yields an index into the shape's names, so
// the result has the shape's own spelling. The shape is fetched before that check, so the object
// needs a shape instance even when nothing plays.
std::string CutSceneTest::threadSequence(const ShapeBase* obj) {
  const S32 seq = obj->getThread(0)->sequence;
  const TSShape* shape = obj->getShapeInstance()->getShape();
  return seq < 0 ? "" : shape->getName(shape->sequences[seq].nameIndex);
}
