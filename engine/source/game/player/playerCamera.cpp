// What the camera sees of the player: the five camera modes, the eased third-person camera, the
// eye and muzzle transforms, the weapon pulled back from walls, and the control camera's forward
// vector for the scripts.

#include "console/console.h"
#include "core/stringFunctions.h"
#include "game/camera/advancedCamera.h"
#include "game/gameConnection.h"
#include "game/player/player.h"
#include "math/mMathFn.h"
#include "sceneGraph/container.h"
#include "sceneGraph/objectTypes.h"
#include "ts/tsShapeInstance.h"

namespace {
// Indexed directly by mode number, so the order must match the numbering behind NumCameraModes.
// Each entry is the script method that setCameraMode calls on the player.
const char* const sCameraModeMethod[Player::NumCameraModes] = {"PLAYERCAM", "FREEFLYCAM", "FIXEDCAM",
                                                               "SCRIPTEDFLYCAM", "SCRIPTEDPLAYERCAM"};
// Per call, not per second: the camera eases once per rendered frame.
constexpr F32 DistanceEase = 0.005f;
// Applied on top of DistanceEase: the wanted distance drifts slowly, and the datablock's maximum
// then follows it faster.
constexpr F32 MaxDistEase = 0.1f;
constexpr F32 OffsetEase = 0.02f;
}  // namespace

// ---- modes -----------------------------------------------------------------------------------

void Player::setCameraMode(S32 mode) {
  // Saved before the script call, and mCameraMode changes after it, so a script method that reads
  // the mode still sees the old one.
  mPreviousCameraMode = mCameraMode;
  if (mode >= 0 && mode < NumCameraModes)
    Con::executef(this, 1, sCameraModeMethod[mode]);
  mCameraMode = mode;
}

void Player::changeCamera(S32 argc, const char** argv) {
  // No argument counts as mode 0, and so does a number outside the table: "3" selects mode 3, "9"
  // falls back to 0.
  const S32 mode = argc > 0 ? dAtoi(argv[0]) : 0;
  setCameraMode(mode >= 1 && mode < NumCameraModes ? mode : 0);
}

void Player::setCameraObject(const char* nameOrId) {
  AdvancedCamera* camera = nullptr;
  // A failed lookup is logged and the assignment below still runs, so the previous camera is not
  // kept.
  if (!Sim::findObject(nameOrId, camera))
    Con::errorf("Object not found ( %d %s)", __LINE__, "engine/source/game/player/playerCamera.cpp");
  mAdvancedCamera = camera;
}

AdvancedCamera* Player::getAdvancedCamera() const { return mAdvancedCamera.getObject(); }

void Player::camUpdate(S32 argc, const char** argv) {
  if (AdvancedCamera* camera = getAdvancedCamera())
    camera->camUpdateDegrees(argc, argv);
}

// ---- third-person camera ---------------------------------------------------------------------

bool Player::onClimbable() const { return mFlags.onPipe || mFlags.onLedge || mFlags.onLadder; }

// Has side effects despite its name. Each call advances the easing by one step and writes the look
// angles and cameraMaxDist into the datablock, which other players may share. Calling it twice in
// a frame moves the camera twice as fast.
void Player::getCameraParameters(F32* min, F32* max, Point3F* offset, MatrixF* rot) {
  ShapeBase* control = mControlObject.getObject();
  // A player steering the very object it is mounted on gets that object's camera, and none of the
  // player's own easing advances.
  if (control && control == getObjectMount()) {
    control->getCameraParameters(min, max, offset, rot);
    return;
  }
  if (!mDataBlock) {
    Parent::getCameraParameters(min, max, offset, rot);
    return;
  }
  PlayerData* db = mDataBlock;
  CameraEasing& e = cameraEasing();
  const bool climbing = onClimbable();
  const bool rope = mFlags.onRope;

  GameConnection* client = getControllingClient();
  if (client && client->isFirstPerson()) {
    db->maxLookAngle = 0.5f;
  } else if (climbing || rope) {
    db->minLookAngle = -1.0f;
    db->maxLookAngle = 1.0f;
  } else {
    db->minLookAngle = -1.4f;
    db->maxLookAngle = 1.4f;
  }

  F32 distance = 2.8f, pitchFactor = 1.4f;
  // The order sets the priority: climbing beats rope, and rope beats idling.
  if (climbing) {
    distance = 3.0f;
    pitchFactor = 1.6f;
  } else if (rope) {
    distance = 3.5f;
    pitchFactor = 1.8f;
  } else if (shared().playerIdle) {
    distance = 2.2f;
    pitchFactor = 1.1f;
  }
  // Going idle from 2.8 gives a wanted distance of 2.2, so the first call moves by -0.6 * 0.005 to
  // 2.797. The result approaches the target without overshooting.
  e.easedCamDistance += (distance - e.easedCamDistance) * DistanceEase;
  e.easedCamPitchFactor += (pitchFactor - e.easedCamPitchFactor) * DistanceEase;

  const F32 p = mHead.x;
  // Positive head pitch pulls the camera in: at p = 0.5 with distance 2.8 and factor 1.4 the
  // target is 2.8 - 0.7 = 2.1. Zero or negative pitch leaves the distance alone.
  const F32 target = p > 0.0f ? e.easedCamDistance - p * e.easedCamPitchFactor : e.easedCamDistance;
  // The datablock value is both the start and the result of this ease, so it carries the state
  // from call to call. From 2.8 towards 2.1, one call gives 2.73.
  e.easedCamMaxDist = db->cameraMaxDist;
  e.easedCamMaxDist += (target - e.easedCamMaxDist) * MaxDistEase;
  db->cameraMaxDist = e.easedCamMaxDist;

  const F32 scaleY = getScale().y;
  *min = db->cameraMinDist * scaleY;
  *max = db->cameraMaxDist * scaleY;

  const Point3F right = getTransform().getRightVector();
  const Point3F forward = getTransform().getForwardVector();
  // On foot, positive pitch shifts the camera sideways and forward in the horizontal plane, while
  // negative pitch raises it: p = -0.4 gives 0.6 up.
  if (!e.idleCamActive && !climbing && !rope) {
    if (p > 0.0f)
      e.camOffsetTarget.set(0.1f * p * right.x + 0.2f * forward.x, 0.1f * p * right.y + 0.2f * forward.y, 0.0f);
    else
      e.camOffsetTarget.set(0.0f, 0.0f, -1.5f * p);
  } else {
    // Climbing, on a rope or with the idle camera the offset is purely vertical. Rope takes
    // precedence over the idle camera: p = -0.4 on a rope gives 0.2 - 1.5 = -1.3.
    const F32 base = p > 0.0f ? 0.0f : -0.5f * p;
    const F32 lift = rope ? -1.5f : (e.idleCamActive ? -0.6f : 0.0f);
    e.camOffsetTarget.set(0.0f, 0.0f, base + lift);
  }
  // Two percent of the remaining gap per call, so switching between the cases above does not make
  // the camera jump.
  e.easedCamOffset += (e.camOffsetTarget - e.easedCamOffset) * OffsetEase;
  *offset = e.easedCamOffset;

  // Keeps the head's yaw strictly between minus and plus one full turn; a value of exactly one
  // turn becomes 0.
  while (mHead.z >= M_2PI_F)
    mHead.z -= M_2PI_F;
  while (mHead.z <= -M_2PI_F)
    mHead.z += M_2PI_F;
  rot->identity();
}

// ---- eye -------------------------------------------------------------------------------------

namespace {
// The body's transform turned by the head: yaw about z, then pitch about x, placed at the eye.
void placeEye(const MatrixF& body, const Point3F& head, const Point3F& eyeInObject, MatrixF* mat) {
  MatrixF yaw(EulerF(0.0f, 0.0f, head.z));
  MatrixF pitch(EulerF(head.x, 0.0f, 0.0f));
  // Yaw goes before pitch, so the pitch axis turns with the head. Swapping the two would tilt the
  // view when looking aside.
  mat->mul(body, yaw);
  mat->mul(pitch);
  Point3F pos;
  // The eye point goes through the body's transform alone, so turning the head changes the view
  // direction but not the eye's position.
  body.mulP(eyeInObject, &pos);
  mat->setPosition(pos);
}
}  // namespace

// In object axes with the scale applied. Without a datablock, a shape instance or a valid eye node
// it falls back to the centre of the object box.
Point3F Player::eyeOffset() const {
  const S32 eye = mDataBlock ? mDataBlock->eyeNode : -1;
  Point3F osp = getObjBox().getCenter();
  if (eye >= 0 && mShapeInstance && eye < S32(mShapeInstance->mNodeTransforms.size()))
    osp = mShapeInstance->mNodeTransforms[eye].getPosition();
  const Point3F& s = getScale();
  return Point3F(osp.x * s.x, osp.y * s.y, osp.z * s.z);
}

void Player::getEyeTransform(MatrixF* mat) { placeEye(getTransform(), mHead, eyeOffset(), mat); }

// Same construction as getEyeTransform, but with the render transform and the head angles
// interpolated by mDelta.dt, so the view moves smoothly between ticks.
void Player::getRenderEyeTransform(MatrixF* mat) {
  placeEye(getRenderTransform(), mDelta.head + mDelta.headVec * mDelta.dt, eyeOffset(), mat);
}

// ---- muzzle and retraction -------------------------------------------------------------------

void Player::placeMuzzle(U32 slot, bool render, MatrixF* mat) {
  MatrixF muzzle;
  if (render)
    Parent::getRenderRetractionTransform(slot, &muzzle);
  else
    Parent::getRetractionTransform(slot, &muzzle);
  bool pushedIn = false;
  // Only an enabled player's weapon is tested against walls; otherwise the animated muzzle is
  // used.
  if (mDamageState == Enabled) {
    MatrixF image;
    if (render)
      Parent::getRenderImageTransform(slot, &image);
    else
      Parent::getImageTransform(slot, &image);
    const Point3F start = image.getPosition();
    const Point3F end = muzzle.getPosition();
    Container* container = isServerObject() ? &gServerContainer : &gClientContainer;
    RayInfo info;
    // The ray starts at the player's own weapon, so the player is taken out of collision for the
    // cast. Each disable needs its matching enable.
    disableCollision();
    if (container->castRay(start, end, CollisionMoveMask, &info)) {
      // Pushed into a wall: the muzzle sits where the barrel meets it.
      Point3F hit;
      hit.interpolate(start, end, info.t);
      muzzle.setPosition(hit);
      pushedIn = true;
    }
    enableCollision();
  }
  // The retraction point served as the far end of the ray; with nothing in the way, the real
  // muzzle replaces it.
  if (!pushedIn) {
    if (render)
      Parent::getRenderMuzzleTransform(slot, &muzzle);
    else
      Parent::getMuzzleTransform(slot, &muzzle);
  }
  // The table's actions aim where the head looks; script actions keep the muzzle as animated.
  if (mActionAnimation.action < U32(PlayerData::NumTableActionAnims)) {
    // Orientation comes from the body and the head's pitch, position from the muzzle found above,
    // so shots follow the view and not the sway of the arms.
    MatrixF pitch(EulerF(mHead.x, 0.0f, 0.0f));
    mat->mul(render ? getRenderTransform() : getTransform(), pitch);
    mat->setPosition(muzzle.getPosition());
  } else {
    *mat = muzzle;
  }
}

void Player::getMuzzleTransform(U32 slot, MatrixF* mat) { placeMuzzle(slot, false, mat); }

void Player::getRenderMuzzleTransform(U32 slot, MatrixF* mat) { placeMuzzle(slot, true, mat); }

// Measures how much of the weapon in slot 0 is inside an obstacle. A hit at 0.7 of the way from
// mount point to retraction point gives 0.3; no weapon or no hit leaves 0.
void Player::calcImageRetraction() {
  mWeaponBackFraction = 0.0f;
  if (!getMountedImage(0))
    return;
  MatrixF image, retraction;
  getImageTransform(0, &image);
  getRetractionTransform(0, &retraction);
  Container* container = isServerObject() ? &gServerContainer : &gClientContainer;
  RayInfo info;
  disableCollision();
  // Everything but water pushes the weapon back, a wider set than the CollisionMoveMask used for
  // the muzzle.
  if (container->castRay(image.getPosition(), retraction.getPosition(), ~U32(WaterObjectType), &info) &&
      info.t < 1.0f)
    mWeaponBackFraction = 1.0f - info.t;
  enableCollision();
}

// ---- script ----------------------------------------------------------------------------------

ConsoleFunction(getCameraForwardVector, const char*, 1, 1, "") {
  GameConnection* conn = GameConnection::getConnectionToServer();
  MatrixF mat;
  // Without a connection or a camera to look through, the camera looks along the world's y axis.
  if (!conn || !conn->getControlCameraTransform(0.0f, &mat))
    return "0 1 0";
  const Point3F forward = mat.getForwardVector();
  // The text must outlive this call, so it goes into the console's return buffer, not a local
  // array.
  char* buf = Con::getReturnBuffer(100);
  dSprintf(buf, 100, "%g %g %g", forward.x, forward.y, forward.z);
  return buf;
}
