/*
 * Describes to the engine what a kind of shape is: the fields scripts may set, the packet that
 * carries them to clients, and the tables of nodes, sequences and details worked out from the
 * shape file. Packing and unpacking mirror each other value by value and share a default-built
 * instance as the baseline for unchanged floats. Other datablocks travel as ids; unpacking keeps
 * the ids and clears the pointers, and a client's preload turns them back into pointers. Preload
 * also loads the shape and rebuilds the tables, which the collision and ray code then reads by
 * index.
 */
#include "console/consoleTypes.h"
#include "core/bitStream.h"
#include "core/stringFunctions.h"
#include "core/stringTable.h"
#include "game/fx/debris.h"
#include "game/fx/explosion.h"
#include "game/shapeBase.h"
#include "game/shapeCRC.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

IMPLEMENT_CO_DATABLOCK_V1(ShapeBaseData);
IMPLEMENT_CONSOLETYPE(ShapeBaseData);

ShapeBaseData::ShapeBaseData() : shapeName(EmptyString), cloakTexName(EmptyString), objectType(EmptyString) {
  resetShapeTables();
}

ShapeBaseData::~ShapeBaseData() = default;

// The baseline for writeIfChanged and readIfChanged. A float left at its constructor value is not
// sent, so both ends must be built with the same defaults.
const ShapeBaseData& ShapeBaseData::prototype() {
  static const ShapeBaseData proto;
  return proto;
}

// -1 means not found for nodes, sequences and the debris detail. The three lists are cleared
// together because preload fills them side by side, and clearing keeps a second preload from
// appending duplicates.
void ShapeBaseData::resetShapeTables() {
  eyeNode = cameraNode = debrisDetail = damageSequence = hulkSequence = -1;
  for (S32& node : mountPointNode)
    node = -1;
  collisionDetails.clear();
  collisionBounds.clear();
  LOSDetails.clear();
}

// The quoted names are what scripts use, and some differ from the member, such as shapeFile for
// shapeName. Listing a field here does not send it to clients; that takes a matching pair in
// packData and unpackData.
void ShapeBaseData::initPersistFields() {
  Parent::initPersistFields();

  addGroup("Shadows");
  addField("shadowEnable", TypeBool, Offset(shadowEnable, ShapeBaseData));
  addField("shadowCanMove", TypeBool, Offset(shadowCanMove, ShapeBaseData));
  addField("shadowCanAnimate", TypeBool, Offset(shadowCanAnimate, ShapeBaseData));
  addField("shadowSelfShadow", TypeBool, Offset(shadowSelfShadow, ShapeBaseData));
  addField("shadowSize", TypeS32, Offset(shadowSize, ShapeBaseData));
  addField("shadowAnimationFrameSkip", TypeS32, Offset(shadowAnimationFrameSkip, ShapeBaseData));
  addField("shadowMaxVisibleDistance", TypeF32, Offset(shadowMaxVisibleDistance, ShapeBaseData));
  addField("shadowProjectionDistance", TypeF32, Offset(shadowProjectionDistance, ShapeBaseData));
  addField("shadowSphereAdjust", TypeF32, Offset(shadowSphereAdjust, ShapeBaseData));
  addField("shadowBias", TypeF32, Offset(shadowBias, ShapeBaseData));
  addField("shadowDTSShadow", TypeBool, Offset(shadowDTSShadow, ShapeBaseData));
  addField("shadowIntensity", TypeF32, Offset(shadowIntensity, ShapeBaseData));
  endGroup("Shadows");

  addGroup("Render");
  addField("shapeFile", TypeFilename, Offset(shapeName, ShapeBaseData));
  addField("emap", TypeBool, Offset(emap, ShapeBaseData));
  endGroup("Render");

  addGroup("Destruction", "Parameters related to the destruction effects of this object.");
  addField("explosion", TypeExplosionDataPtr, Offset(explosion, ShapeBaseData));
  addField("underwaterExplosion", TypeExplosionDataPtr, Offset(underwaterExplosion, ShapeBaseData));
  addField("debris", TypeDebrisDataPtr, Offset(debris, ShapeBaseData));
  addField("renderWhenDestroyed", TypeBool, Offset(renderWhenDestroyed, ShapeBaseData));
  addField("debrisShapeName", TypeFilename, Offset(debrisShapeName, ShapeBaseData));
  endGroup("Destruction");

  addGroup("Physics");
  addField("mass", TypeF32, Offset(mass, ShapeBaseData));
  addField("drag", TypeF32, Offset(drag, ShapeBaseData));
  addField("density", TypeF32, Offset(density, ShapeBaseData));
  endGroup("Physics");

  addGroup("Damage/Energy");
  addField("maxEnergy", TypeF32, Offset(maxEnergy, ShapeBaseData));
  // maxDamage, the two levels and repairRate are not written by packData, so unpackData leaves
  // them at whatever the receiving datablock holds.
  addField("maxDamage", TypeF32, Offset(maxDamage, ShapeBaseData));
  addField("disabledLevel", TypeF32, Offset(disabledLevel, ShapeBaseData));
  addField("destroyedLevel", TypeF32, Offset(destroyedLevel, ShapeBaseData));
  addField("repairRate", TypeF32, Offset(repairRate, ShapeBaseData));
  addField("inheritEnergyFromMount", TypeBool, Offset(inheritEnergyFromMount, ShapeBaseData));
  addField("isInvincible", TypeBool, Offset(isInvincible, ShapeBaseData));
  endGroup("Damage/Energy");

  addGroup("Camera");
  addField("cameraMaxDist", TypeF32, Offset(cameraMaxDist, ShapeBaseData));
  addField("cameraMinDist", TypeF32, Offset(cameraMinDist, ShapeBaseData));
  addField("cameraDefaultFov", TypeF32, Offset(cameraDefaultFov, ShapeBaseData));
  addField("cameraMinFov", TypeF32, Offset(cameraMinFov, ShapeBaseData));
  addField("cameraMaxFov", TypeF32, Offset(cameraMaxFov, ShapeBaseData));
  addField("firstPersonOnly", TypeBool, Offset(firstPersonOnly, ShapeBaseData));
  addField("useEyePoint", TypeBool, Offset(useEyePoint, ShapeBaseData));
  addField("observeThroughObject", TypeBool, Offset(observeThroughObject, ShapeBaseData));
  endGroup("Camera");

  addGroup("HUD", "@deprecated Likely to be removed soon.");
  // Two names for one array of file names.
  addField("hudImageName", TypeFilename, Offset(hudImageNameFriendly, ShapeBaseData), NumHudRenderImages);
  addField("hudImageNameFriendly", TypeFilename, Offset(hudImageNameFriendly, ShapeBaseData), NumHudRenderImages);
  addField("hudImageNameEnemy", TypeFilename, Offset(hudImageNameEnemy, ShapeBaseData), NumHudRenderImages);
  addField("hudRenderCenter", TypeBool, Offset(hudRenderCenter, ShapeBaseData), NumHudRenderImages);
  addField("hudRenderModulated", TypeBool, Offset(hudRenderModulated, ShapeBaseData), NumHudRenderImages);
  addField("hudRenderAlways", TypeBool, Offset(hudRenderAlways, ShapeBaseData), NumHudRenderImages);
  addField("hudRenderDistance", TypeBool, Offset(hudRenderDistance, ShapeBaseData), NumHudRenderImages);
  addField("hudRenderName", TypeBool, Offset(hudRenderName, ShapeBaseData), NumHudRenderImages);
  endGroup("HUD");

  addGroup("Misc");
  addField("aiAvoidThis", TypeBool, Offset(aiAvoidThis, ShapeBaseData));
  addField("computeCRC", TypeBool, Offset(computeCRC, ShapeBaseData));
  addField("dynamicReflection", TypeBool, Offset(dynamicReflection, ShapeBaseData));
  addField("objectType", TypeCaseString, Offset(objectType, ShapeBaseData));
  endGroup("Misc");
}

// ---- network ---------------------------------------------------------------------------------

namespace {
// A float the prototype already holds travels as one clear flag.
void writeIfChanged(BitStream* stream, F32 value, F32 protoValue) {
  // The test is exact equality: a default value costs one bit, any other one bit plus the 32 of
  // the float.
  if (stream->writeFlag(value != protoValue))
    stream->write(value);
}

// protoValue must equal the one the writer compared with, since a clear flag carries no value of
// its own.
F32 readIfChanged(BitStream* stream, F32 protoValue) {
  F32 value = protoValue;
  if (stream->readFlag())
    stream->read(&value);
  return value;
}

}  // namespace

// unpackData must read exactly this sequence. The values carry no names, so one added, dropped or
// moved on one side alone shifts everything read after it.
void ShapeBaseData::packData(BitStream* stream) {
  Parent::packData(stream);
  const ShapeBaseData& proto = prototype();

  if (stream->writeFlag(computeCRC))
    stream->write(mCRC);

  stream->writeFlag(shadowEnable);
  stream->writeFlag(shadowCanMove);
  stream->writeFlag(shadowCanAnimate);
  stream->writeFlag(shadowSelfShadow);
  stream->write(shadowSize);
  stream->write(shadowAnimationFrameSkip);
  stream->write(shadowMaxVisibleDistance);
  stream->write(shadowProjectionDistance);
  stream->write(shadowSphereAdjust);
  stream->write(shadowBias);
  stream->writeFlag(shadowDTSShadow);
  stream->write(shadowIntensity);

  stream->writeString(shapeName);
  stream->writeString(cloakTexName);

  writeIfChanged(stream, mass, proto.mass);
  writeIfChanged(stream, drag, proto.drag);
  writeIfChanged(stream, density, proto.density);
  writeIfChanged(stream, maxEnergy, proto.maxEnergy);
  writeIfChanged(stream, cameraMaxDist, proto.cameraMaxDist);
  writeIfChanged(stream, cameraMinDist, proto.cameraMinDist);

  // Stored back: when the limits cross, the minimum wins.
  if (cameraDefaultFov > cameraMaxFov)
    cameraDefaultFov = cameraMaxFov;
  // With default 90, minimum 100 and maximum 80, the first test gives 80 and this one 100. It has
  // to come before the write so that clients get the limited value.
  if (cameraDefaultFov < cameraMinFov)
    cameraDefaultFov = cameraMinFov;
  writeIfChanged(stream, cameraDefaultFov, proto.cameraDefaultFov);
  writeIfChanged(stream, cameraMinFov, proto.cameraMinFov);
  writeIfChanged(stream, cameraMaxFov, proto.cameraMaxFov);

  stream->writeString(debrisShapeName);
  stream->writeFlag(observeThroughObject);

  // A datablock that itself came over the network may have a null pointer and only an id, so the
  // id goes along as a substitute; otherwise 0 is passed.
  writeDataBlockRef(stream, debris, received ? SimObjectId(debrisID) : 0);

  stream->writeFlag(emap);
  stream->writeFlag(isInvincible);
  stream->writeFlag(renderWhenDestroyed);

  writeDataBlockRef(stream, explosion, received ? SimObjectId(explosionID) : 0);
  writeDataBlockRef(stream, underwaterExplosion, received ? SimObjectId(underwaterExplosionID) : 0);

  stream->writeFlag(inheritEnergyFromMount);
  stream->writeFlag(firstPersonOnly);
  stream->writeFlag(useEyePoint);
  stream->writeFlag(dynamicReflection);

  stream->writeString(objectType);
}

void ShapeBaseData::unpackData(BitStream* stream) {
  Parent::unpackData(stream);
  const ShapeBaseData& proto = prototype();

  computeCRC = stream->readFlag();
  if (computeCRC)
    stream->read(&mCRC);

  shadowEnable = stream->readFlag();
  shadowCanMove = stream->readFlag();
  shadowCanAnimate = stream->readFlag();
  shadowSelfShadow = stream->readFlag();
  stream->read(&shadowSize);
  stream->read(&shadowAnimationFrameSkip);
  stream->read(&shadowMaxVisibleDistance);
  stream->read(&shadowProjectionDistance);
  stream->read(&shadowSphereAdjust);
  stream->read(&shadowBias);
  shadowDTSShadow = stream->readFlag();
  stream->read(&shadowIntensity);

  shapeName = stream->readSTString();
  cloakTexName = stream->readSTString();

  // A float with a clear flag is set to the default rather than left alone, so old contents do not
  // survive a second unpack.
  mass = readIfChanged(stream, proto.mass);
  drag = readIfChanged(stream, proto.drag);
  density = readIfChanged(stream, proto.density);
  maxEnergy = readIfChanged(stream, proto.maxEnergy);
  cameraMaxDist = readIfChanged(stream, proto.cameraMaxDist);
  cameraMinDist = readIfChanged(stream, proto.cameraMinDist);
  cameraDefaultFov = readIfChanged(stream, proto.cameraDefaultFov);
  cameraMinFov = readIfChanged(stream, proto.cameraMinFov);
  cameraMaxFov = readIfChanged(stream, proto.cameraMaxFov);

  debrisShapeName = stream->readSTString();
  observeThroughObject = stream->readFlag();

  // Only the id is kept. The lookup is left to preload, which searches just for null pointers, so
  // an old pointer must not remain here.
  debrisID = S32(readDataBlockRef(stream));
  debris = nullptr;

  emap = stream->readFlag();
  isInvincible = stream->readFlag();
  renderWhenDestroyed = stream->readFlag();

  explosionID = S32(readDataBlockRef(stream));
  explosion = nullptr;
  underwaterExplosionID = S32(readDataBlockRef(stream));
  underwaterExplosion = nullptr;

  inheritEnergyFromMount = stream->readFlag();
  firstPersonOnly = stream->readFlag();
  useEyePoint = stream->readFlag();
  dynamicReflection = stream->readFlag();

  // A category is compared exactly, so its case must survive whatever was interned first.
  objectType = stream->readSTString(true);
}

// ---- preload ---------------------------------------------------------------------------------

namespace {
// A client loads the shape's materials once. A material failure would only count after files were
// downloaded from the server, which a single-process game never does, so it is never an error.
bool preloadShapeMaterials(const Resource<TSShape>& shape, bool server) {
  if (server)
    return true;
  shape->preloadMaterialList();
  TSShapeInstance instance(shape, true);
  return true;
}
}  // namespace

// Resolves ids, loads shapes and fills the tables. A failed parent preload, a shape that cannot be
// loaded or a rejected checksum gives false; an id that finds nothing does not, and loading
// carries on.
bool ShapeBaseData::preload(bool server, char errorBuffer[256]) {
  if (!Parent::preload(server, errorBuffer))
    return false;
  bool shapeError = false;

  if (!server) {
    if (!explosion && explosionID != 0 && !Sim::findObject(SimObjectId(explosionID), explosion))
      Con::errorf("ShapeBaseData::preload: Invalid packet, bad datablockId(explosion): 0x%x", U32(explosionID));
    if (!underwaterExplosion && underwaterExplosionID != 0 &&
        !Sim::findObject(SimObjectId(underwaterExplosionID), underwaterExplosion))
      Con::errorf("ShapeBaseData::preload: Invalid packet, bad datablockId(underwaterExplosion): 0x%x",
                  U32(underwaterExplosionID));
    if (!debris && debrisID != 0)
      Sim::findObject(SimObjectId(debrisID), debris);
  }

  // Debris only ever flies on clients.
  if (!server && debrisShapeName && debrisShapeName[0] && !bool(debrisShape)) {
    debrisShape = ResourceManager->load(debrisShapeName);
    if (!bool(debrisShape)) {
      dSprintf(errorBuffer, 256, "ShapeBaseData::load: Couldn't load shape \"%s\"", debrisShapeName);
      return false;
    }
    shapeError |= !preloadShapeMaterials(debrisShape, server);
  }

  // Without a shape name the tables keep their current state and this step does not fail.
  if (shapeName && shapeName[0]) {
    shape = ResourceManager->load(shapeName, computeCRC);
    if (!bool(shape)) {
      dSprintf(errorBuffer, 256, "ShapeBaseData: Couldn't load shape \"%s\"", shapeName);
      return false;
    }
    shapeError |= !preloadShapeMaterials(shape, server);

    if (computeCRC && !validateShapeCRC(shape, shapeName, server, mCRC, errorBuffer))
      return false;

    resetShapeTables();
    TSShape* s = shape.getPointer();
    // First pass: every collision detail adds one entry to each of the three lists, so the same
    // position in all of them refers to the same detail.
    for (S32 i = 0; i < S32(s->details.size()); i++) {
      // Names are compared lower-case from here on.
      const S32 nameIndex = s->details[i].nameIndex;
      char name[256];
      dStrncpy(name, s->getName(nameIndex), sizeof(name));
      dStrlwr(name);
      // This changes the loaded shape itself, not a copy, so others using the same resource see
      // the lower-case names. The second pass relies on it when looking for "los-".
      s->setName(nameIndex, name);
      if (!dStrstr(name, "collision-"))
        continue;

      collisionDetails.push_back(i);
      Box3F box;
      s->computeBounds(i, box);
      s->getAccelerator(i);
      const S32 listIndex = S32(collisionDetails.size()) - 1;
      // A box that sticks out of the shape or is invalid is replaced by the shape's bounds rather
      // than skipped, since skipping would put the lists out of step.
      if (!s->bounds.isContained(box)) {
        Con::warnf("Warning: shape %s collision detail %d (Collision-%d) bounds exceed that of shape.",
                   shapeName, listIndex, i);
        box = s->bounds;
      } else if (!box.isValidBox()) {
        Con::errorf("Error: shape %s-collision detail %d (Collision-%d) bounds box invalid!", shapeName,
                    listIndex, i);
        box = s->bounds;
      }
      collisionBounds.push_back(box);

      char losName[32];
      // The partner is named from the detail's index plus 9: detail 2 looks for LOS-11. If there
      // is none, the collision detail itself serves for rays, so 2 is stored.
      dSprintf(losName, sizeof(losName), "LOS-%d", i + 9);
      const S32 los = s->findDetail(losName);
      LOSDetails.push_back(los != -1 ? los : i);
    }
    // Second pass: adds line-of-sight details that no collision detail claimed. It must follow the
    // first, which has lower-cased all detail names by then.
    for (S32 i = 0; i < S32(s->details.size()); i++) {
      if (!dStrstr(s->getName(s->details[i].nameIndex), "los-"))
        continue;
      // With 5 already listed and details 5 and 6 both named los-, only 6 is added; a duplicate
      // would make castRay test the same detail twice.
      bool listed = false;
      for (S32 d : LOSDetails)
        listed |= d == i;
      if (!listed)
        LOSDetails.push_back(i);
    }

    debrisDetail = s->findDetail("Debris-17");
    eyeNode = s->findNode("eye");
    cameraNode = s->findNode("cam");
    // A shape without a cam node uses its eye node instead; with neither, both stay -1.
    if (cameraNode == -1)
      cameraNode = eyeNode;
    // Stores -1 for each mount the shape lacks, so users must test an entry before using it as an
    // index. The AI repair lookup after the loop then overwrites its entry, even with -1.
    for (S32 i = 0; i < NumMountPoints; i++) {
      char mountName[32];
      dSprintf(mountName, sizeof(mountName), "mount%d", i);
      mountPointNode[i] = s->findNode(mountName);
    }
    // The AI repair node and mount 31 are one entry.
    mountPointNode[AIRepairNode] = s->findNode("AIRepairNode");
    hulkSequence = s->findSequence("Visibility");
    damageSequence = s->findSequence("Damage");

    // A shape 6 units long in y has a half depth of 3, so a cameraMaxDist of 2 is raised to 3 and
    // one of 10 stays.
    const F32 halfDepth = s->bounds.len_y() * 0.5f;
    if (cameraMaxDist < halfDepth)
      cameraMaxDist = halfDepth;
  }
  return !shapeError;
}
