#pragma once
// A camera-node cut scene for the cut-scene tests: the advanced camera "Adv", three spots to
// travel to, an "Idol" to look at and a "Mover" for the drive; nodes Node1..Node3 played by the
// cut scene "Scene"; actors on "ActorData", whose shape has the sequences "root", "run", "wave"
// and "bow"; and stand-ins for the script functions the cut scenes call.

#include <string>
#include <vector>

#include "game/camera/cameraFixture.h"

class CSCharacter;
class camcutscene;
class cameranode;

class CutSceneTest : public CameraTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // name.playcutscene(), times over.
  void play(const char* scene = "Scene", S32 times = 1);
  // The names of the calls to "checkpointreach", "rollback" and "delayanimate", in order.
  std::vector<std::string> scriptCalls() const;
  // `new CSCharacter(name) { dataBlock = ActorData; };`, null when refused.
  CSCharacter* makeActor(const char* name);
  // The name of the sequence on thread 0, "" for none.
  static std::string threadSequence(const ShapeBase* obj);

  AdvancedCamera* cam = nullptr;
  ShapeBaseProbe* spots[3] = {};
  ShapeBaseProbe* idol = nullptr;
  ShapeBaseProbe* mover = nullptr;
  cameranode* nodes[3] = {};
  camcutscene* scene = nullptr;
  // The shared node index at each "checkpointreach", and $delayTime at each "delayanimate".
  std::vector<S32> indexAtCheckpoint;
  std::vector<std::string> delayAtDelayAnimate;
};
