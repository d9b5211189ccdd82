// The console methods of ShapeBaseData and ShapeBase. Slot arguments are checked here against the
// four slots, with each method's failure result.

#include <cmath>

#include "console/console.h"
#include "core/stringFunctions.h"
#include "game/gameConnection.h"
#include "sceneGraph/objectTypes.h"
#include "game/shapeBase.h"
#include "math/mQuat.h"
#include "sceneGraph/container.h"
#include "sfx/sfxProfile.h"
#include "ts/tsShape.h"

namespace {
// A slot 0..3, or -1.
S32 slotArg(const char* text, S32 count) {
  // Text that does not start with a number reads as 0 and so picks slot 0. With a count of 4, "3"
  // gives 3, while "4" and "-2" give -1.
  const S32 slot = dAtoi(text);
  return (slot >= 0 && slot < count) ? slot : -1;
}

// "x y z ax ay az angle", the form scripts read transforms in.
const char* transformResult(const MatrixF& mat) {
  // The rotation goes from matrix to quaternion to axis and angle. The text is built in the
  // console's return buffer because it must outlive this function. Seven numbers of at most 12
  // characters each, with six spaces and the end mark, need 91 of the 200 bytes.
  const Point3F pos = mat.getPosition();
  AngAxisF aa(QuatF{mat});
  char* buf = Con::getReturnBuffer(200);
  dSprintf(buf, 200, "%g %g %g %g %g %g %g", pos.x, pos.y, pos.z, aa.axis.x, aa.axis.y, aa.axis.z, aa.angle);
  return buf;
}

// Three numbers as "x y z", again in the return buffer. At 12 characters each they need 39 of the
// 100 bytes.
const char* vectorResult(const Point3F& v) {
  char* buf = Con::getReturnBuffer(100);
  dSprintf(buf, 100, "%g %g %g", v.x, v.y, v.z);
  return buf;
}

// A tagged string names an existing tag; other text becomes a new network string.
NetStringHandle nameHandleArg(const char* text) {
  // Null or empty text gives a default handle. For a tagged string the digits after the marker
  // byte are the tag's index, so the marker followed by "12" means tag 12.
  if (!text || !text[0])
    return NetStringHandle();
  if (text[0] == '\x01')
    return NetStringHandle(U32(dAtoi(text + 1)));
  return NetStringHandle(text);
}

// Being called at all is the answer: the search calls this for what it finds, and the object
// itself does not matter.
void collectOverlap(SceneObject*, void* key) { *static_cast<bool*>(key) = true; }
}  // namespace

// ---- ShapeBaseData ---------------------------------------------------------------------------

ConsoleMethod(ShapeBaseData, checkDeployPos, bool, 3, 3, "(Transform xform)") {
  // Without a loaded shape there are no bounds to test, so the position is refused.
  if (!bool(object->shape))
    return false;
  // These values stand when the text is short: "10 20 5" alone gives that position with no
  // rotation.
  Point3F pos(0, 0, 0), axis(0, 0, 1);
  F32 angle = 0.0f;
  dSscanf(argv[2], "%g %g %g %g %g %g %g", &pos.x, &pos.y, &pos.z, &axis.x, &axis.y, &axis.z, &angle);
  MatrixF mat;
  AngAxisF(axis, angle).setMatrix(&mat);
  mat.setPosition(pos);

  // The bounds shrunk to 90 % about their centre.
  Box3F box = object->shape->bounds;
  const Point3F center = box.getCenter();
  // Shrinking lets the shape touch a floor or a wall without counting as blocked. Bounds from 0 to
  // 10 have their centre at 5 and become 0.5 to 9.5.
  box.minExtents = center + (box.minExtents - center) * 0.9f;
  box.maxExtents = center + (box.maxExtents - center) * 0.9f;
  // From here the box is in world space, as the container search needs it.
  mat.mul(box);
  bool overlap = false;
  // Only interiors and static shapes block a position; other kinds of object are not looked for.
  // The search uses the server's container.
  gServerContainer.findObjects(box, InteriorObjectType | StaticShapeObjectType, collectOverlap, &overlap);
  return !overlap;
}

// Builds a transform whose z axis is the surface normal, so a deployed object stands upright on
// the surface. The other two axes come from cross products with it.
ConsoleMethod(ShapeBaseData, getDeployTransform, const char*, 4, 4, "(Point3F pos, Point3F normal)") {
  Point3F pos(0, 0, 0), normal(0, 0, 0);
  dSscanf(argv[2], "%g %g %g", &pos.x, &pos.y, &pos.z);
  dSscanf(argv[3], "%g %g %g", &normal.x, &normal.y, &normal.z);
  // A zero normal would give NaN axes; it stands for straight up.
  normal.normalizeSafe();
  Point3F xAxis;
  // The helper axis must not be parallel to the normal, or the cross product would vanish. A
  // mostly vertical normal is crossed with y, the others with z. For the normal 0 0 1 this gives x
  // = 1 0 0 and then y = 0 1 0, which is no rotation at all.
  if (std::fabs(normal.z) > std::fabs(normal.x) && std::fabs(normal.z) > std::fabs(normal.y))
    xAxis = mCross(Point3F(0, 1, 0), normal);
  else
    xAxis = mCross(Point3F(0, 0, 1), normal);
  const Point3F yAxis = mCross(normal, xAxis);
  MatrixF mat;
  mat.setColumn(0, xAxis);
  mat.setColumn(1, yAxis);
  mat.setColumn(2, normal);
  mat.setPosition(pos);
  return transformResult(mat);
}

// ---- ShapeBase -------------------------------------------------------------------------------

ConsoleMethod(ShapeBase, setHidden, void, 3, 3, "(bool show)") { object->setHidden(dAtob(argv[2])); }

ConsoleMethod(ShapeBase, isHidden, bool, 2, 2, "") { return object->isHidden(); }

// The profile may be given by name or by id. A bad slot or an object that is not an SFXProfile
// gives false, and the current sound is left alone.
ConsoleMethod(ShapeBase, playAudio, bool, 4, 4, "(int slot, SFXProfile profile)") {
  const S32 slot = slotArg(argv[2], ShapeBase::MaxSoundThreads);
  SFXProfile* profile = nullptr;
  if (slot < 0 || !Sim::findObject(argv[3], profile))
    return false;
  object->playAudio(U32(slot), profile);
  return true;
}

// True says that the slot was valid, not that something was playing in it.
ConsoleMethod(ShapeBase, stopAudio, bool, 3, 3, "(int slot)") {
  const S32 slot = slotArg(argv[2], ShapeBase::MaxSoundThreads);
  if (slot < 0)
    return false;
  object->stopAudio(U32(slot));
  return true;
}

ConsoleMethod(ShapeBase, playThread, bool, 3, 4, "(int slot, string sequenceName)") {
  const S32 slot = slotArg(argv[2], ShapeBase::MaxScriptThreads);
  if (slot < 0)
    return false;
  // The count includes the method name and the object, so 4 means that a sequence name was given.
  // The name is looked up in the datablock's shape, and an unknown one gives false without
  // touching the thread.
  if (argc == 4) {
    ShapeBaseData* data = object->getShapeData();
    if (!data || !bool(data->shape))
      return false;
    const S32 seq = data->shape->findSequence(argv[3]);
    return seq != -1 && object->setThreadSequence(U32(slot), seq, true);
  }
  // Without a name the slot goes on with the sequence it already has.
  return object->playThread(U32(slot));
}

ConsoleMethod(ShapeBase, setThreadDir, bool, 4, 4, "(int slot, bool isForward)") {
  // For this and the next two methods a bad slot ends the test early, so the object is only called
  // with a valid one.
  const S32 slot = slotArg(argv[2], ShapeBase::MaxScriptThreads);
  return slot >= 0 && object->setThreadDir(U32(slot), dAtob(argv[3]));
}

ConsoleMethod(ShapeBase, stopThread, bool, 3, 3, "(int slot)") {
  const S32 slot = slotArg(argv[2], ShapeBase::MaxScriptThreads);
  return slot >= 0 && object->stopThread(U32(slot));
}

ConsoleMethod(ShapeBase, pauseThread, bool, 3, 3, "(int slot)") {
  const S32 slot = slotArg(argv[2], ShapeBase::MaxScriptThreads);
  return slot >= 0 && object->pauseThread(U32(slot));
}

ConsoleMethod(ShapeBase, mountObject, bool, 4, 4,
              "( ShapeBase object, int slot )Mount ourselves on an object in the specified slot.") {
  // The object the method is called on becomes the rider, and the first argument is what it rides.
  ShapeBase* target = nullptr;
  if (!Sim::findObject(argv[2], target))
    return false;
  // Text without a number leaves -1 in place, which the range test below turns away.
  S32 node = -1;
  dSscanf(argv[3], "%d", &node);
  if (node >= 0 && node < ShapeBase::NumMountPoints)
    object->mountObject(target, U32(node));
  return true;
}

// The roles are the reverse of mountObject: here the object is the mount and the argument is its
// rider.
ConsoleMethod(ShapeBase, unmountObject, bool, 3, 3, "(ShapeBase obj)Unmount an object from ourselves.") {
  ShapeBase* target = nullptr;
  if (!Sim::findObject(argv[2], target))
    return false;
  object->unmountObject(target);
  return true;
}

ConsoleMethod(ShapeBase, unmount, void, 2, 2, "Unmount from the currently mounted object if any.") {
  object->unmount();
}

ConsoleMethod(ShapeBase, isMounted, bool, 2, 2, "Are we mounted?") { return object->getObjectMount() != nullptr; }

ConsoleMethod(ShapeBase, getObjectMount, S32, 2, 2, "Returns the ShapeBase we're mounted on.") {
  // Scripts get an object id, with 0 for no mount. The other methods that return objects use 0 in
  // the same way.
  ShapeBase* mount = object->getObjectMount();
  return mount ? S32(mount->getId()) : 0;
}

ConsoleMethod(ShapeBase, getMountedObjectCount, S32, 2, 2, "") { return object->getMountedObjectCount(); }

// The argument is a position in the list of riders, not a mount node. getMountNodeObject searches
// by node.
ConsoleMethod(ShapeBase, getMountedObject, S32, 3, 3, "(int slot)") {
  ShapeBase* mounted = object->getMountedObject(dAtoi(argv[2]));
  return mounted ? S32(mounted->getId()) : 0;
}

ConsoleMethod(ShapeBase, getMountedObjectNode, S32, 3, 3, "(int node)") {
  // The argument is a position in the mounted list, not a node.
  ShapeBase* mounted = object->getMountedObject(dAtoi(argv[2]));
  return mounted ? mounted->getMountNode() : -1;
}

ConsoleMethod(ShapeBase, getMountNodeObject, S32, 3, 3, "(int node)") {
  const S32 node = dAtoi(argv[2]);
  // Follows the chain of riders and stops at the first one on this node. If two share a node, the
  // one nearer the head of the list is returned. An unused or invalid node matches nothing and
  // gives 0.
  for (ShapeBase* walk = object->getMountList(); walk; walk = walk->getMountLink())
    if (walk->getMountNode() == node)
      return S32(walk->getId());
  return 0;
}

// ---- mounted images ----------------------------------------------------------------------------

ConsoleMethod(ShapeBase, mountImage, bool, 4, 6,
              "(ShapeBaseImageData image, int slot, bool loaded=true, string skinTag=NULL)") {
  // Both the image and the slot are checked before anything is mounted, so a failed call leaves
  // the current image in place.
  ShapeBaseImageData* imageData = nullptr;
  if (!Sim::findObject(argv[2], imageData))
    return false;
  const S32 slot = slotArg(argv[3], ShapeBase::MaxMountedImages);
  if (slot < 0)
    return false;
  // The loaded flag counts only as the last argument.
  const bool loaded = argc == 5 ? dAtob(argv[4]) : true;
  NetStringHandle skinTag;
  // Only a tagged string is taken as a skin. Plain text is ignored, and the image is mounted with
  // an empty tag.
  if (argc == 6 && argv[5][0] == '\x01')
    skinTag = NetStringHandle(U32(dAtoi(argv[5] + 1)));
  object->mountImage(imageData, U32(slot), loaded, skinTag);
  return false;
}

ConsoleMethod(ShapeBase, unmountImage, bool, 3, 3, "(int slot)") {
  const S32 slot = slotArg(argv[2], ShapeBase::MaxMountedImages);
  return slot >= 0 && object->unmountImage(U32(slot));
}

// A bad slot and an empty one both give 0, so a script cannot tell them apart.
ConsoleMethod(ShapeBase, getMountedImage, S32, 3, 3, "(int slot)") {
  const S32 slot = slotArg(argv[2], ShapeBase::MaxMountedImages);
  ShapeBaseImageData* imageData = slot >= 0 ? object->getMountedImage(U32(slot)) : nullptr;
  return imageData ? S32(imageData->getId()) : 0;
}

// Asks for the image waiting for the slot, not the one in it, with the same 0 for none and for a
// bad slot.
ConsoleMethod(ShapeBase, getPendingImage, S32, 3, 3, "(int slot)") {
  const S32 slot = slotArg(argv[2], ShapeBase::MaxMountedImages);
  ShapeBaseImageData* imageData = slot >= 0 ? object->getPendingImage(U32(slot)) : nullptr;
  return imageData ? S32(imageData->getId()) : 0;
}

ConsoleMethod(ShapeBase, isImageFiring, bool, 3, 3, "(int slot)") {
  const S32 slot = slotArg(argv[2], ShapeBase::MaxMountedImages);
  return slot >= 0 && object->isImageFiring(U32(slot));
}

ConsoleMethod(ShapeBase, isImageMounted, bool, 3, 3, "(ShapeBaseImageData db)") {
  ShapeBaseImageData* imageData = nullptr;
  // The lookup runs first, so an unknown datablock gives false without asking the object.
  return Sim::findObject(argv[2], imageData) && object->isImageMounted(imageData);
}

ConsoleMethod(ShapeBase, getMountSlot, S32, 3, 3, "(ShapeBaseImageData db)") {
  ShapeBaseImageData* imageData = nullptr;
  // An unknown datablock gives -1, since 0 is a real slot.
  return Sim::findObject(argv[2], imageData) ? object->getMountSlot(imageData) : -1;
}

ConsoleMethod(ShapeBase, getImageSkinTag, S32, 3, 3, "(int slot)") {
  const S32 slot = slotArg(argv[2], ShapeBase::MaxMountedImages);
  // The result is the tag's index, not its text. A bad slot gives -1.
  return slot >= 0 ? S32(object->getImageSkinTag(U32(slot)).getIndex()) : -1;
}

ConsoleMethod(ShapeBase, getImageState, const char*, 3, 3, "(int slot)") {
  const S32 slot = slotArg(argv[2], ShapeBase::MaxMountedImages);
  // "Error" marks a bad slot; an empty string marks a valid slot for which there is no state name.
  if (slot < 0)
    return "Error";
  const char* name = object->getImageState(U32(slot));
  return name ? name : "";
}

ConsoleMethod(ShapeBase, getImageTrigger, bool, 3, 3, "(int slot)") {
  const S32 slot = slotArg(argv[2], ShapeBase::MaxMountedImages);
  return slot >= 0 && object->getImageTriggerState(U32(slot));
}

ConsoleMethod(ShapeBase, setImageTrigger, bool, 4, 4, "(int slot, bool isTriggered)") {
  const S32 slot = slotArg(argv[2], ShapeBase::MaxMountedImages);
  if (slot < 0)
    return false;
  object->setImageTriggerState(U32(slot), dAtob(argv[3]));
  // The state is read back rather than echoed, so the result shows what the object holds after the
  // call. setImageAmmo and setImageLoaded return the value they were given instead.
  return object->getImageTriggerState(U32(slot));
}

ConsoleMethod(ShapeBase, getImageAmmo, bool, 3, 3, "(int slot)") {
  const S32 slot = slotArg(argv[2], ShapeBase::MaxMountedImages);
  return slot >= 0 && object->getImageAmmoState(U32(slot));
}

ConsoleMethod(ShapeBase, setImageAmmo, bool, 4, 4, "(int slot, bool hasAmmo)") {
  const S32 slot = slotArg(argv[2], ShapeBase::MaxMountedImages);
  // The false for a bad slot looks the same as the false returned after clearing the ammo.
  if (slot < 0)
    return false;
  const bool ammo = dAtob(argv[3]);
  object->setImageAmmoState(U32(slot), ammo);
  return ammo;
}

ConsoleMethod(ShapeBase, getImageLoaded, bool, 3, 3, "(int slot)") {
  const S32 slot = slotArg(argv[2], ShapeBase::MaxMountedImages);
  return slot >= 0 && object->getImageLoadedState(U32(slot));
}

ConsoleMethod(ShapeBase, setImageLoaded, bool, 4, 4, "(int slot, bool loaded)") {
  const S32 slot = slotArg(argv[2], ShapeBase::MaxMountedImages);
  if (slot < 0)
    return false;
  const bool loaded = dAtob(argv[3]);
  object->setImageLoadedState(U32(slot), loaded);
  return loaded;
}

ConsoleMethod(ShapeBase, getMuzzleVector, const char*, 3, 3, "(int slot)") {
  const S32 slot = slotArg(argv[2], ShapeBase::MaxMountedImages);
  // A bad slot gives the forward direction, 0 1 0, so the script still receives a vector of length
  // one.
  VectorF vec(0.0f, 1.0f, 0.0f);
  if (slot >= 0)
    object->getMuzzleVector(U32(slot), &vec);
  return vectorResult(vec);
}

ConsoleMethod(ShapeBase, getMuzzlePoint, const char*, 3, 3, "(int slot)") {
  const S32 slot = slotArg(argv[2], ShapeBase::MaxMountedImages);
  // A bad slot gives the world origin.
  Point3F pos(0.0f, 0.0f, 0.0f);
  if (slot >= 0)
    object->getMuzzlePoint(U32(slot), &pos);
  return vectorResult(pos);
}

ConsoleMethod(ShapeBase, getSlotTransform, const char*, 3, 3, "(int slot)") {
  const S32 slot = slotArg(argv[2], ShapeBase::MaxMountedImages);
  MatrixF mat;
  if (slot >= 0)
    object->getMountTransform(slot, &mat);
  return transformResult(mat);
}

ConsoleMethod(ShapeBase, getVelocity, const char*, 2, 2, "") { return vectorResult(object->getVelocity()); }

ConsoleMethod(ShapeBase, getAIRepairPoint, const char*, 2, 2,
              "Get the position at which the AI should stand to repair things.") {
  return vectorResult(object->getAIRepairPoint());
}

ConsoleMethod(ShapeBase, setVelocity, bool, 3, 3, "(Vector3F vel)") {
  // Missing numbers are taken as 0.
  VectorF vel(0.0f, 0.0f, 0.0f);
  dSscanf(argv[2], "%g %g %g", &vel.x, &vel.y, &vel.z);
  object->setVelocity(vel);
  return true;
}

ConsoleMethod(ShapeBase, applyImpulse, bool, 4, 4, "(Point3F Pos, VectorF vel)") {
  // Both vectors start at zero, so numbers missing from the text count as 0. The position comes
  // first and the impulse second.
  Point3F pos(0, 0, 0), vec(0, 0, 0);
  dSscanf(argv[2], "%g %g %g", &pos.x, &pos.y, &pos.z);
  dSscanf(argv[3], "%g %g %g", &vec.x, &vec.y, &vec.z);
  object->applyImpulse(pos, vec);
  return true;
}

ConsoleMethod(ShapeBase, getEyeVector, const char*, 2, 2, "") {
  MatrixF mat;
  object->getEyeTransform(&mat);
  // Column 1 is the matrix's y axis, which is forward in this engine.
  return vectorResult(mat.getColumn3F(1));
}

ConsoleMethod(ShapeBase, getEyePoint, const char*, 2, 2, "") {
  MatrixF mat;
  // The same eye transform that getEyeVector uses, reduced to its position.
  object->getEyeTransform(&mat);
  return vectorResult(mat.getPosition());
}

ConsoleMethod(ShapeBase, getEyeTransform, const char*, 2, 2, "") {
  MatrixF mat;
  object->getEyeTransform(&mat);
  return transformResult(mat);
}

ConsoleMethod(ShapeBase, setEnergyLevel, void, 3, 3, "(float level)") { object->setEnergyLevel(dAtof(argv[2])); }

ConsoleMethod(ShapeBase, getEnergyLevel, F32, 2, 2, "") { return object->getEnergyLevel(); }

ConsoleMethod(ShapeBase, getEnergyPercent, F32, 2, 2, "") { return object->getEnergyPercent(); }

ConsoleMethod(ShapeBase, setDamageLevel, void, 3, 3, "(float level)") { object->setDamageLevel(dAtof(argv[2])); }

ConsoleMethod(ShapeBase, getDamageLevel, F32, 2, 2, "") { return object->getDamageLevel(); }

ConsoleMethod(ShapeBase, getDamagePercent, F32, 2, 2, "") { return object->getDamagePercent(); }

ConsoleMethod(ShapeBase, setDamageState, bool, 3, 3, "(string state)") { return object->setDamageState(argv[2]); }

ConsoleMethod(ShapeBase, getDamageState, const char*, 2, 2, "") { return object->getDamageStateName(); }

ConsoleMethod(ShapeBase, isDestroyed, bool, 2, 2, "") { return object->getDamageState() == ShapeBase::Destroyed; }

ConsoleMethod(ShapeBase, isDisabled, bool, 2, 2, "True if the state is not Enabled.") {
  // A destroyed shape counts as disabled too, so this is the exact opposite of isEnabled.
  return object->getDamageState() != ShapeBase::Enabled;
}

ConsoleMethod(ShapeBase, isEnabled, bool, 2, 2, "") { return object->getDamageState() == ShapeBase::Enabled; }

ConsoleMethod(ShapeBase, applyDamage, void, 3, 3, "(float amt)") { object->applyDamage(dAtof(argv[2])); }

ConsoleMethod(ShapeBase, applyRepair, void, 3, 3, "(float amt)") { object->applyRepair(dAtof(argv[2])); }

ConsoleMethod(ShapeBase, setRepairRate, void, 3, 3, "(float amt)") { object->setRepairRate(dAtof(argv[2])); }

ConsoleMethod(ShapeBase, getRepairRate, F32, 2, 2, "") { return object->getRepairRate(); }

ConsoleMethod(ShapeBase, setRechargeRate, void, 3, 3, "(float rate)") { object->setRechargeRate(dAtof(argv[2])); }

ConsoleMethod(ShapeBase, getRechargeRate, F32, 2, 2, "") { return object->getRechargeRate(); }

ConsoleMethod(ShapeBase, getControllingClient, S32, 2, 2, "Returns a GameConnection.") {
  // The id of the controlling connection, or 0 when no client controls the shape.
  GameConnection* client = object->getControllingClient();
  return client ? S32(client->getId()) : 0;
}

ConsoleMethod(ShapeBase, getControllingObject, S32, 2, 2, "") {
  GameBase* controller = object->getControllingObject();
  return controller ? S32(controller->getId()) : 0;
}

ConsoleMethod(ShapeBase, canCloak, bool, 2, 2, "") { return true; }

ConsoleMethod(ShapeBase, setCloaked, void, 3, 3, "(bool isCloaked)") {
  // On a client the call does nothing. A ghost gets its cloak state from the server in
  // unpackUpdate, which calls setCloakedState directly and so does not pass this test.
  if (object->isServerObject())
    object->setCloakedState(dAtob(argv[2]));
}

ConsoleMethod(ShapeBase, isCloaked, bool, 2, 2, "") { return object->getCloakedState(); }

ConsoleMethod(ShapeBase, setDamageFlash, void, 3, 3, "(float lvl)") {
  // As with setCloaked, a call on a client's copy is ignored without any message.
  if (object->isServerObject())
    object->setDamageFlash(dAtof(argv[2]));
}

ConsoleMethod(ShapeBase, getDamageFlash, F32, 2, 2, "") { return object->getDamageFlash(); }

ConsoleMethod(ShapeBase, setWhiteOut, void, 3, 3, "(float flashLevel)") {
  if (object->isServerObject())
    object->setWhiteOut(dAtof(argv[2]));
}

ConsoleMethod(ShapeBase, getWhiteOut, F32, 2, 2, "") { return object->getWhiteOut(); }

ConsoleMethod(ShapeBase, getCameraFov, F32, 2, 2, "") {
  // On a client the result is 0, which means the value is not available there and not a real field
  // of view.
  return object->isServerObject() ? object->getCameraFov() : 0.0f;
}

ConsoleMethod(ShapeBase, setCameraFov, void, 3, 3, "(float fov)") {
  if (object->isServerObject())
    object->setCameraFov(dAtof(argv[2]));
}

ConsoleMethod(ShapeBase, setInvincibleMode, void, 4, 4, "(float time, float speed)") {
  object->setInvincibleMode(dAtof(argv[2]), dAtof(argv[3]));
}

ConsoleMethod(ShapeBase, startFade, void, 5, 5, "( int fadeTimeMS, int fadeDelayMS, bool fadeOut )") {
  // Scripts give whole milliseconds and the object works in seconds, so 1500 becomes 1.5. The
  // conversion to float before dividing keeps the fraction.
  object->startFade(F32(dAtoi(argv[2])) / 1000.0f, F32(dAtoi(argv[3])) / 1000.0f, dAtob(argv[4]));
}

ConsoleMethod(ShapeBase, setDamageVector, void, 3, 3, "(Vector3F origin)") {
  // Numbers missing from the text stay 0. The vector is handed to setDamageDir just as it was
  // read.
  Point3F vec(0, 0, 0);
  dSscanf(argv[2], "%g %g %g", &vec.x, &vec.y, &vec.z);
  object->setDamageDir(vec);
}

ConsoleMethod(ShapeBase, setShapeName, void, 3, 3, "(string tag)") {
  // The name is set on the server object; ghosts receive it in unpackUpdate. An empty argument
  // passes a default handle.
  if (object->isServerObject())
    object->setShapeNameHandle(nameHandleArg(argv[2]));
}

ConsoleMethod(ShapeBase, setSkinName, void, 3, 3, "(string tag)") {
  // Works like setShapeName. A ghost that receives a different skin applies it to its shape
  // instance.
  if (object->isServerObject())
    object->setSkinNameHandle(nameHandleArg(argv[2]));
}

ConsoleMethod(ShapeBase, getShapeName, const char*, 2, 2, "") { return object->getShapeName(); }

ConsoleMethod(ShapeBase, getSkinName, const char*, 2, 2, "") { return object->getSkinName(); }

// Only ever switches replenish mode on: the argument is not looked at.
ConsoleMethod(ShapeBase, God, void, 3, 3, "toggle between replenish mode") { object->setReplenishMode(true); }

// Changes no skin itself: it marks the layers so that the next packUpdate sends them. Sound slot 1
// shares the bit, so the state of that slot is sent again as well.
ConsoleMethod(ShapeBase, UpdateDynamicSkins, void, 2, 2, "") { object->setMaskBits(ShapeBase::DynamicSkinMask); }

ConsoleMethod(ShapeBase, GetMaxDamage, F32, 2, 2, "") {
  // A shape without a datablock reports 0.
  ShapeBaseData* data = object->getShapeData();
  return data ? data->maxDamage : 0.0f;
}
