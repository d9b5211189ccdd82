/*
 * Declares a camera node's script fields, resolves its references to the classes the cut scene
 * uses, and sends the node over a bit stream. Scripts fill the declared fields, and packData
 * writes them out. unpackData puts what arrives into a separate record, so getTarget, getLook and
 * getCue keep working from the declared references and not from received ids. Writer and reader
 * have to agree on order and bit widths, because the stream carries no field names.
 */
#include "game/cutscene/cameraNode.h"

#include "core/bitStream.h"
#include "game/cutscene/cutAnimObject.h"
#include "game/cutscene/cutSceneFields.h"
#include "sceneGraph/sceneObject.h"

IMPLEMENT_CO_DATABLOCK_V1(cameranode);
IMPLEMENT_CONSOLETYPE(cameranode);

using namespace CutSceneFields;

void cameranode::initPersistFields() {
  Parent::initPersistFields();
  addField("targetnode", TypeSimObjectPtr, Offset(targetNode, cameranode));
  addField("movespeed", TypeF32, Offset(moveSpeed, cameranode));
  addField("motion", TypeS32, Offset(motion, cameranode));
  addField("iscutnode", TypeBool, Offset(isCutNode, cameranode));
  addField("pitch", TypeF32, Offset(pitch, cameranode));
  addField("yaw", TypeF32, Offset(yaw, cameranode));
  addField("roll", TypeF32, Offset(roll, cameranode));
  addField("fov", TypeF32, Offset(fov, cameranode));
  addField("lookobject", TypeSimObjectPtr, Offset(lookObject, cameranode));
  addField("animationcount", TypeS32, Offset(animationCount, cameranode));
  addReferences("AnimObject%d", Offset(animObjects, cameranode), MaxCues);
  addField("waittime", TypeS32, Offset(waitTime, cameranode));
}

SceneObject* cameranode::getTarget() const { return dynamic_cast<SceneObject*>(targetNode.getObject()); }

SceneObject* cameranode::getLook() const { return dynamic_cast<SceneObject*>(lookObject.getObject()); }

// Slots count from 0, so slot 0 is the field AnimObject1 and slot 10 is already out of range. An
// empty slot gives null as well, since dynamic_cast passes null through.
cutanimobject* cameranode::getCue(S32 slot) const {
  if (slot < 0 || slot >= MaxCues) return nullptr;
  return dynamic_cast<cutanimobject*>(animObjects[slot].getObject());
}

// Only the upper end is limited: 14 gives 10, but a negative count comes back unchanged, so a loop
// counting up from 0 then runs no times.
S32 cameranode::getCueCount() const { return capped(animationCount, MaxCues); }

// A waittime of 3 gives 300 frames.
S32 cameranode::getWaitTicks() const { return hundredfold(waitTime); }

void cameranode::packData(BitStream* stream) {
  Parent::packData(stream);
  writeReference(stream, targetNode.getObject());
  stream->writeFloat(moveSpeed, FractionBits);
  stream->writeInt(motion, IntegerBits);
  stream->writeFlag(isCutNode);
  for (F32 value : {pitch, yaw, roll, fov}) stream->writeFloat(value, FractionBits);
  writeReference(stream, lookObject.getObject());
  stream->writeInt(animationCount, IntegerBits);
  // All ten slots go out whatever animationCount says, so the reader can loop over its own array
  // without consulting the count.
  for (const SimObjectPtr<SimObject>& cue : animObjects) writeReference(stream, cue.getObject());
  stream->writeInt(waitTime, IntegerBits);
}

void cameranode::unpackData(BitStream* stream) {
  Parent::unpackData(stream);
  // A fresh record is filled and then assigned whole, so nothing from an earlier unpack survives
  // in it.
  Received r;
  r.targetNode = readReference(stream);
  r.moveSpeed = stream->readFloat(FractionBits);
  r.motion = stream->readInt(IntegerBits);
  r.isCutNode = stream->readFlag();
  for (F32* value : {&r.pitch, &r.yaw, &r.roll, &r.fov}) *value = stream->readFloat(FractionBits);
  r.lookObject = readReference(stream);
  r.animationCount = stream->readInt(IntegerBits);
  for (SimObjectId& cue : r.animObjects) cue = readReference(stream);
  r.waitTime = stream->readInt(IntegerBits);
  mReceived = r;
}
