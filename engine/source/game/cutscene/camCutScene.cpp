/*
 * Plays a cut scene one node per call: playCutScene aims the shared camera motion state at the
 * current node, starts that node's animation cues, notifies the scripts and moves the index on.
 * Once the nodes run out, or the camera is missing, the same call stops the scene instead. The
 * node and cue positions live in one state shared by all cut scenes, so two cannot progress
 * independently. Delayed cues take a detour through script, which can come back through
 * playAnimation.
 */
#include "game/cutscene/camCutScene.h"

#include "core/bitStream.h"
#include "game/camera/advancedCamera.h"
#include "game/camera/advancedCameraMotion.h"
#include "game/cutscene/cameraNode.h"
#include "game/cutscene/csCharacter.h"
#include "game/cutscene/cutAnimObject.h"
#include "game/cutscene/cutSceneFields.h"

IMPLEMENT_CO_DATABLOCK_V1(camcutscene);
IMPLEMENT_CONSOLETYPE(camcutscene);

using namespace CutSceneFields;

namespace {
// Standing on the look object leaves the direction as it was, as the drive does.
constexpr F32 LookEpsilon = 0.000001f;
}  // namespace

CutSceneState& CutSceneState::get() {
  static CutSceneState state;
  return state;
}

// Assigns in place, so the console variable bound to delayTime stays attached.
void CutSceneState::reset() { get() = CutSceneState(); }

void camcutscene::initPersistFields() {
  Parent::initPersistFields();
  addField("Cutscenecam", TypeSimObjectPtr, Offset(cutsceneCam, camcutscene));
  addField("NumberOfNodes", TypeS32, Offset(numberOfNodes, camcutscene));
  addReferences("Camnode%d", Offset(camNodes, camcutscene), MaxNodes);
}

void camcutscene::consoleInit() { Con::addVariable("delayTime", TypeS32, &CutSceneState::get().delayTime); }

AdvancedCamera* camcutscene::getCamera() const { return dynamic_cast<AdvancedCamera*>(cutsceneCam.getObject()); }

// The range check also serves playAnimation, which asks for slot -1 while no node has been
// started.
cameranode* camcutscene::getNode(S32 slot) const {
  if (slot < 0 || slot >= MaxNodes) return nullptr;
  return dynamic_cast<cameranode*>(camNodes[slot].getObject());
}

// ---- playing -----------------------------------------------------------------------------------

void camcutscene::playCutScene() {
  CutSceneState& s = CutSceneState::get();
  AdvancedCamera* camera = getCamera();
  // A hole in the node slots ends the cut scene as its end does.
  const cameranode* node = s.nodeIndex < capped(numberOfNodes, MaxNodes) ? getNode(s.nodeIndex) : nullptr;
  // With NumberOfNodes at 2 and both slots filled, the first two calls start slots 0 and 1 and the
  // third ends the scene.
  if (!camera || !node) {
    stopCutScene();
    return;
  }
  startNode(camera, node, s.nodeIndex == 0);
  startCues(node);
  Con::executef(1, "checkpointreach");
  // Advanced last, so the scripts called above run while the index still names this node.
  // playAnimation reads nodeIndex - 1 and therefore finds this node only from here on.
  ++s.nodeIndex;
}

void camcutscene::startNode(AdvancedCamera* camera, const cameranode* node, bool firstNode) {
  CameraMotionState& m = CameraMotionState::get();
  m.animateCamera = true;
  SceneObject* target = node->getTarget();
  // Only the first node and cut nodes jump to their target. Other nodes keep the position already
  // in the motion state, so the move continues from there.
  if ((firstNode || node->isCutNode) && target) {
    const MatrixF& mat = target->getTransform();
    m.camDefaultPos = mat.getPosition();
    m.camDefaultDir = mat.getForwardVector();
  }
  SceneObject* look = node->getLook();
  if (look) {
    // Measured from the position set just above, so the jump must come first. From (0, 0, 0) to a
    // look object at (0, 10, 0) the direction becomes (0, 1, 0), replacing the target's forward
    // vector.
    Point3F dir = look->getPosition() - m.camDefaultPos;
    if (dir.len() >= LookEpsilon) {
      dir.normalize();
      m.camDefaultDir = dir;
    }
  }
  // Assigned even when null, so the previous node's look object does not carry over.
  m.lookAtObj = look;
  camera->setMotionKind(node->motion);
  m.advCamRoll = node->roll;
  m.advCamPitch = node->pitch;
  m.advCamYaw = node->yaw;
  m.advCamFov = node->fov;
  m.targetObject = target;
  m.doInterpolation = true;
  m.interpolateSpeed = node->moveSpeed;
  m.waitTicks = node->getWaitTicks();
}

// The current actor is overwritten by each filled cue, so after the loop it belongs to the last
// one, or is none if that cue had no usable actor. A negative delay plays nothing and is only
// logged.
void camcutscene::startCues(const cameranode* node) {
  for (S32 slot = 0; slot < node->getCueCount(); ++slot) {
    const cutanimobject* cue = node->getCue(slot);
    if (!cue) continue;
    mCurrentAnimated = cue->getActor();
    CSCharacter* actor = getCurrentAnimated();
    if (!actor) continue;
    if (cue->delay == 0) {
      actor->playSequence(cue->animationName);
    } else if (cue->delay > 0) {
      // Set before the script call so that "delayanimate" can read it; a later delayed cue
      // overwrites it.
      CutSceneState::get().delayTime = hundredfold(cue->delay);
      Con::executef(1, "delayanimate");
    }
    Con::errorf("animation name is - %s", cue->animationName);
    Con::errorf("delay time for playing anim info is - %d", cue->delay);
  }
}

CSCharacter* camcutscene::getCurrentAnimated() const {
  return dynamic_cast<CSCharacter*>(mCurrentAnimated.getObject());
}

void camcutscene::playAnimation() {
  CutSceneState& s = CutSceneState::get();
  const cameranode* node = getNode(s.nodeIndex - 1);
  if (!node) return;
  const cutanimobject* cue = node->getCue(s.cueIndex);
  CSCharacter* actor = getCurrentAnimated();
  if (cue && actor) actor->playSequence(cue->animationName);
  // Steps on even when nothing was played, and wraps: with three cues the index runs 0, 1, 2, 0.
  s.cueIndex = s.cueIndex + 1 < node->getCueCount() ? s.cueIndex + 1 : 0;
}

// The "rollback" script runs before the counters are cleared and can still read them.
// NumberOfNodes is cleared too, so it must be set again before the next play.
void camcutscene::stopCutScene() {
  CameraMotionState::get().doInterpolation = false;
  Con::executef(1, "rollback");
  numberOfNodes = 0;
  CutSceneState::get().nodeIndex = 0;
}

// ---- packing -----------------------------------------------------------------------------------

void camcutscene::packData(BitStream* stream) {
  Parent::packData(stream);
  writeReference(stream, cutsceneCam.getObject());
  stream->writeInt(numberOfNodes, IntegerBits);
  // Writes all MaxNodes slots whatever numberOfNodes says, because unpackData reads that fixed
  // number.
  for (const SimObjectPtr<SimObject>& node : camNodes) writeReference(stream, node.getObject());
}

void camcutscene::unpackData(BitStream* stream) {
  Parent::unpackData(stream);
  // Read into a fresh copy, leaving the fields that playCutScene uses unchanged.
  Received r;
  r.cutsceneCam = readReference(stream);
  r.numberOfNodes = stream->readInt(IntegerBits);
  for (SimObjectId& node : r.camNodes) node = readReference(stream);
  mReceived = r;
}

// ---- script ------------------------------------------------------------------------------------

ConsoleMethod(camcutscene, playcutscene, void, 2, 2, "to play cutscene") { object->playCutScene(); }

ConsoleMethod(camcutscene, stopcutscene, void, 2, 2, "to stop cutscene") { object->stopCutScene(); }

ConsoleMethod(camcutscene, playanimation, void, 2, 2, "to play animation in cutscene") { object->playAnimation(); }
