/*
 * Turns the per-state arrays that script fills into one table of states, ties it to a loaded shape
 * and carries it to clients. On the server, onAdd resolves state names to indexes, preload finds
 * sequences and nodes in the shape, and packData writes the results. On a client, unpackData fills
 * the table directly and sets statesFromNetwork, which keeps onAdd and preload from replacing
 * received values with the unset arrays; preload then turns received ids into objects. packData
 * and unpackData share one bit layout, so a change to either needs the same change in the other.
 */
#include "game/shapeBaseImageData.h"

#include "console/consoleTypes.h"
#include "core/bitStream.h"
#include "core/stringFunctions.h"
#include "core/stringTable.h"
#include "game/fx/debris.h"
#include "game/fx/particleEmitter.h"
#include "game/fx/projectileData.h"
#include "game/shapeCRC.h"
#include "sfx/sfxProfile.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

IMPLEMENT_CO_DATABLOCK_V1(ShapeBaseImageData);
IMPLEMENT_CONSOLETYPE(ShapeBaseImageData);

namespace {
const EnumTable::Enums kLightTypes[] = {
    {ShapeBaseImageData::NoLight, "NoLight"},
    {ShapeBaseImageData::ConstantLight, "ConstantLight"},
    {ShapeBaseImageData::PulsingLight, "PulsingLight"},
    {ShapeBaseImageData::WeaponFireLight, "WeaponFireLight"},
};
// The count given to each of these tables is written by hand and must match its rows. Some script
// words differ from the enum names: Empty is NotLoaded, Stop is NoSpin and FullSpeed is FullSpin.
const EnumTable gLightTypeTable(4, kLightTypes);

const EnumTable::Enums kLoadedStates[] = {
    {ShapeBaseImageData::StateData::IgnoreLoaded, "Ignore"},
    {ShapeBaseImageData::StateData::Loaded, "Loaded"},
    {ShapeBaseImageData::StateData::NotLoaded, "Empty"},
};
const EnumTable gLoadedTable(3, kLoadedStates);

const EnumTable::Enums kSpinStates[] = {
    {ShapeBaseImageData::StateData::IgnoreSpin, "Ignore"},
    {ShapeBaseImageData::StateData::NoSpin, "Stop"},
    {ShapeBaseImageData::StateData::SpinUp, "SpinUp"},
    {ShapeBaseImageData::StateData::SpinDown, "SpinDown"},
    {ShapeBaseImageData::StateData::FullSpin, "FullSpeed"},
};
const EnumTable gSpinTable(5, kSpinStates);

const EnumTable::Enums kRecoilStates[] = {
    {ShapeBaseImageData::StateData::NoRecoil, "NoRecoil"},
    {ShapeBaseImageData::StateData::LightRecoil, "LightRecoil"},
    {ShapeBaseImageData::StateData::MediumRecoil, "MediumRecoil"},
    {ShapeBaseImageData::StateData::HeavyRecoil, "HeavyRecoil"},
};
const EnumTable gRecoilTable(4, kRecoilStates);

bool isEmpty(const char* s) { return !s || !s[0]; }

}  // namespace

// These values mean that nothing is set: -1 for no transition, sequence or node, and 0 for no id.
// They still matter after unpackData, which skips unnamed slots and does not fill allowImageChange
// or script.
ShapeBaseImageData::StateData::StateData()
    : name(nullptr),
      transitionOnLoaded(-1),
      transitionOnNotLoaded(-1),
      transitionOnAmmo(-1),
      transitionOnNoAmmo(-1),
      transitionOnTarget(-1),
      transitionOnNoTarget(-1),
      transitionOnWet(-1),
      transitionOnNotWet(-1),
      transitionOnTriggerUp(-1),
      transitionOnTriggerDown(-1),
      transitionOnTimeout(-1),
      timeoutValue(0.0f),
      waitForTimeout(true),
      fire(false),
      ejectShell(false),
      allowImageChange(true),
      scaleAnimation(true),
      direction(true),
      energyDrain(0.0f),
      loaded(IgnoreLoaded),
      spin(IgnoreSpin),
      recoil(NoRecoil),
      sequence(-1),
      sequenceVis(-1),
      flashSequence(false),
      ignoreLoadedForReady(false),
      script(nullptr),
      emitter(nullptr),
      emitterTime(0.0f),
      emitterNode(-1),
      sound(nullptr),
      emitterId(0),
      soundId(0) {}

ShapeBaseImageData::ShapeBaseImageData()
    : shapeName(EmptyString), lightColor(1.0f, 1.0f, 1.0f, 1.0f), shellExitDir(1.0f, 0.0f, 1.0f),
      objectType(EmptyString) {
  // The default direction (1, 0, 1) has length 1.414, so it becomes about (0.707, 0, 0.707).
  shellExitDir.normalize();
  for (S32 i = 0; i < MaxStates; i++) {
    stateName[i] = nullptr;
    stateTransitionLoaded[i] = stateTransitionNotLoaded[i] = nullptr;
    stateTransitionAmmo[i] = stateTransitionNoAmmo[i] = nullptr;
    stateTransitionTarget[i] = stateTransitionNoTarget[i] = nullptr;
    stateTransitionWet[i] = stateTransitionNotWet[i] = nullptr;
    stateTransitionTriggerUp[i] = stateTransitionTriggerDown[i] = nullptr;
    stateTransitionTimeout[i] = nullptr;
    stateTimeoutValue[i] = 0.0f;
    stateWaitForTimeout[i] = true;
    stateFire[i] = false;
    stateEjectShell[i] = false;
    stateEnergyDrain[i] = 0.0f;
    stateAllowImageChange[i] = true;
    stateScaleAnimation[i] = true;
    stateDirection[i] = true;
    stateLoaded[i] = StateData::IgnoreLoaded;
    stateSpin[i] = StateData::IgnoreSpin;
    stateRecoil[i] = StateData::NoRecoil;
    stateSequence[i] = nullptr;
    stateSequenceRandomFlash[i] = false;
    stateSound[i] = nullptr;
    stateScript[i] = nullptr;
    stateEmitter[i] = nullptr;
    stateEmitterTime[i] = 0.0f;
    stateEmitterNode[i] = nullptr;
    stateIgnoreLoadedForReady[i] = false;
  }
}

ShapeBaseImageData::~ShapeBaseImageData() = default;

void ShapeBaseImageData::initPersistFields() {
  Parent::initPersistFields();

  addField("emap", TypeBool, Offset(emap, ShapeBaseImageData));
  addField("shapeFile", TypeFilename, Offset(shapeName, ShapeBaseImageData));
  addField("projectile", TypeProjectileDataPtr, Offset(projectile, ShapeBaseImageData));
  addField("cloakable", TypeBool, Offset(cloakable, ShapeBaseImageData));
  addField("mountPoint", TypeS32, Offset(mountPoint, ShapeBaseImageData));
  // The offset and rotation fields address the same matrix, one through its position and the other
  // through its rotation, so script can set either alone. The two eye fields share eyeOffset in
  // the same way.
  addField("offset", TypeMatrixPosition, Offset(mountOffset, ShapeBaseImageData));
  addField("rotation", TypeMatrixRotation, Offset(mountOffset, ShapeBaseImageData));
  addField("eyeOffset", TypeMatrixPosition, Offset(eyeOffset, ShapeBaseImageData));
  addField("eyeRotation", TypeMatrixRotation, Offset(eyeOffset, ShapeBaseImageData));
  addField("correctMuzzleVector", TypeBool, Offset(correctMuzzleVector, ShapeBaseImageData));
  addField("firstPerson", TypeBool, Offset(firstPerson, ShapeBaseImageData));
  addField("mass", TypeF32, Offset(mass, ShapeBaseImageData));
  addField("usesEnergy", TypeBool, Offset(usesEnergy, ShapeBaseImageData));
  addField("minEnergy", TypeF32, Offset(minEnergy, ShapeBaseImageData));
  addField("accuFire", TypeBool, Offset(accuFire, ShapeBaseImageData));
  addField("lightType", TypeEnum, Offset(lightType, ShapeBaseImageData), 1, &gLightTypeTable);
  addField("lightColor", TypeColorF, Offset(lightColor, ShapeBaseImageData));
  addField("lightTime", TypeS32, Offset(lightTime, ShapeBaseImageData));
  addField("lightRadius", TypeF32, Offset(lightRadius, ShapeBaseImageData));
  addField("casing", TypeDebrisDataPtr, Offset(casing, ShapeBaseImageData));
  addField("shellExitDir", TypePoint3F, Offset(shellExitDir, ShapeBaseImageData));
  addField("shellExitVariance", TypeF32, Offset(shellExitVariance, ShapeBaseImageData));
  addField("shellVelocity", TypeF32, Offset(shellVelocity, ShapeBaseImageData));

  addField("stateName", TypeCaseString, Offset(stateName, ShapeBaseImageData), MaxStates);
  addField("stateTransitionOnLoaded", TypeString, Offset(stateTransitionLoaded, ShapeBaseImageData), MaxStates);
  addField("stateTransitionOnNotLoaded", TypeString, Offset(stateTransitionNotLoaded, ShapeBaseImageData),
           MaxStates);
  addField("stateTransitionOnAmmo", TypeString, Offset(stateTransitionAmmo, ShapeBaseImageData), MaxStates);
  addField("stateTransitionOnNoAmmo", TypeString, Offset(stateTransitionNoAmmo, ShapeBaseImageData), MaxStates);
  addField("stateTransitionOnTarget", TypeString, Offset(stateTransitionTarget, ShapeBaseImageData), MaxStates);
  addField("stateTransitionOnNoTarget", TypeString, Offset(stateTransitionNoTarget, ShapeBaseImageData),
           MaxStates);
  addField("stateTransitionOnWet", TypeString, Offset(stateTransitionWet, ShapeBaseImageData), MaxStates);
  addField("stateTransitionOnNotWet", TypeString, Offset(stateTransitionNotWet, ShapeBaseImageData), MaxStates);
  addField("stateTransitionOnTriggerUp", TypeString, Offset(stateTransitionTriggerUp, ShapeBaseImageData),
           MaxStates);
  addField("stateTransitionOnTriggerDown", TypeString, Offset(stateTransitionTriggerDown, ShapeBaseImageData),
           MaxStates);
  addField("stateTransitionOnTimeout", TypeString, Offset(stateTransitionTimeout, ShapeBaseImageData), MaxStates);
  addField("stateTimeoutValue", TypeF32, Offset(stateTimeoutValue, ShapeBaseImageData), MaxStates);
  addField("stateWaitForTimeout", TypeBool, Offset(stateWaitForTimeout, ShapeBaseImageData), MaxStates);
  addField("stateFire", TypeBool, Offset(stateFire, ShapeBaseImageData), MaxStates);
  addField("stateEjectShell", TypeBool, Offset(stateEjectShell, ShapeBaseImageData), MaxStates);
  addField("stateEnergyDrain", TypeF32, Offset(stateEnergyDrain, ShapeBaseImageData), MaxStates);
  addField("stateAllowImageChange", TypeBool, Offset(stateAllowImageChange, ShapeBaseImageData), MaxStates);
  addField("stateDirection", TypeBool, Offset(stateDirection, ShapeBaseImageData), MaxStates);
  addField("stateLoadedFlag", TypeEnum, Offset(stateLoaded, ShapeBaseImageData), MaxStates, &gLoadedTable);
  addField("stateSpinThread", TypeEnum, Offset(stateSpin, ShapeBaseImageData), MaxStates, &gSpinTable);
  addField("stateRecoil", TypeEnum, Offset(stateRecoil, ShapeBaseImageData), MaxStates, &gRecoilTable);
  addField("stateSequence", TypeString, Offset(stateSequence, ShapeBaseImageData), MaxStates);
  addField("stateSequenceRandomFlash", TypeBool, Offset(stateSequenceRandomFlash, ShapeBaseImageData), MaxStates);
  addField("stateSound", TypeSFXProfilePtr, Offset(stateSound, ShapeBaseImageData), MaxStates);
  addField("stateScript", TypeCaseString, Offset(stateScript, ShapeBaseImageData), MaxStates);
  addField("stateEmitter", TypeParticleEmitterDataPtr, Offset(stateEmitter, ShapeBaseImageData), MaxStates);
  addField("stateEmitterTime", TypeF32, Offset(stateEmitterTime, ShapeBaseImageData), MaxStates);
  addField("stateEmitterNode", TypeString, Offset(stateEmitterNode, ShapeBaseImageData), MaxStates);
  addField("stateIgnoreLoadedForReady", TypeBool, Offset(stateIgnoreLoadedForReady, ShapeBaseImageData),
           MaxStates);

  addField("computeCRC", TypeBool, Offset(computeCRC, ShapeBaseImageData));
  addField("objectType", TypeCaseString, Offset(objectType, ShapeBaseImageData));
}

// With "Ready" and "Fire" in stateName, "fire" gives 1, while the misspelt "Fier" gives 0 and so
// sends that transition to "Ready". An unset name gives -1 without an error, because a state need
// not use every transition.
S32 ShapeBaseImageData::lookupState(const char* name) {
  if (isEmpty(name))
    return -1;
  for (S32 i = 0; i < MaxStates; i++)
    if (stateName[i] && !dStricmp(name, stateName[i]))
      return i;
  Con::errorf("ShapeBaseImageData:: Could not resolve state \"%s\" for image \"%s\"", name,
              getName() ? getName() : "");
  return 0;
}

bool ShapeBaseImageData::onAdd() {
  if (!Parent::onAdd())
    return false;

  // Worked out here on both paths, so a client derives it from the received fire flags; it is not
  // part of the packet.
  firstFireState = -1;
  for (S32 i = 0; i < MaxStates; i++) {
    StateData& s = state[i];
    // After unpackData the arrays still hold their constructor values, and copying them would wipe
    // the received states.
    if (!statesFromNetwork) {
      s.name = stateName[i];
      // lookupState reads stateName, not the table being filled, so a state may name a target with
      // a higher index than its own.
      s.transitionOnLoaded = lookupState(stateTransitionLoaded[i]);
      s.transitionOnNotLoaded = lookupState(stateTransitionNotLoaded[i]);
      s.transitionOnAmmo = lookupState(stateTransitionAmmo[i]);
      s.transitionOnNoAmmo = lookupState(stateTransitionNoAmmo[i]);
      s.transitionOnTarget = lookupState(stateTransitionTarget[i]);
      s.transitionOnNoTarget = lookupState(stateTransitionNoTarget[i]);
      s.transitionOnWet = lookupState(stateTransitionWet[i]);
      s.transitionOnNotWet = lookupState(stateTransitionNotWet[i]);
      s.transitionOnTriggerUp = lookupState(stateTransitionTriggerUp[i]);
      s.transitionOnTriggerDown = lookupState(stateTransitionTriggerDown[i]);
      s.transitionOnTimeout = lookupState(stateTransitionTimeout[i]);
      s.timeoutValue = stateTimeoutValue[i];
      s.waitForTimeout = stateWaitForTimeout[i];
      s.fire = stateFire[i];
      s.ejectShell = stateEjectShell[i];
      s.energyDrain = stateEnergyDrain[i];
      s.allowImageChange = stateAllowImageChange[i];
      s.scaleAnimation = stateScaleAnimation[i];
      s.direction = stateDirection[i];
      s.loaded = StateData::LoadedState(stateLoaded[i]);
      s.spin = StateData::SpinState(stateSpin[i]);
      s.recoil = StateData::RecoilState(stateRecoil[i]);
      s.sequence = -1;
      s.sequenceVis = -1;
      s.sound = stateSound[i];
      s.script = stateScript[i];
      s.emitter = stateEmitter[i];
      s.emitterTime = stateEmitterTime[i];
      s.emitterNode = -1;
    }
    // The test for a negative value keeps the lowest index: with fire set on states 3 and 5, the
    // result is 3.
    if (s.fire && firstFireState < 0)
      firstFireState = i;
  }
  return true;
}

// A missing shape name, a shape that does not load or a failed checksum test stops the preload,
// while a referenced object that cannot be found is logged and left null. Order matters: the
// muzzle node must be known before the state loop, which uses it as the fallback emitter node.
bool ShapeBaseImageData::preload(bool server, char errorBuffer[256]) {
  if (!Parent::preload(server, errorBuffer))
    return false;

  if (!server) {
    // The pointer test skips what is already resolved, so a repeated preload keeps it, and id 0
    // means there is nothing to look up. On the server, script sets the pointers themselves.
    if (!projectile && projectileId != 0 && !Sim::findObject(SimObjectId(projectileId), projectile))
      Con::errorf("Error, unable to load projectile for shapebaseimagedata");
    for (StateData& s : state) {
      if (!s.emitter && s.emitterId != 0 && !Sim::findObject(SimObjectId(s.emitterId), s.emitter))
        Con::errorf("Error, unable to load emitter for image datablock");
      if (!s.sound && s.soundId != 0 && !Sim::findObject(SimObjectId(s.soundId), s.sound))
        Con::errorf("Error, unable to load sound profile for image datablock");
    }
  }

  useEyeTransform = !eyeOffset.isIdentity();

  if (isEmpty(shapeName)) {
    dSprintf(errorBuffer, 256, "Bad Datablock from server");
    return false;
  }
  shape = Resource<TSShape>();
  // computeCRC must hold its final value before this call, as it is handed to the loader; on a
  // client it comes from the packet.
  shape = ResourceManager->load(shapeName, computeCRC);
  if (!bool(shape)) {
    dSprintf(errorBuffer, 256, "Unable to load shape: %s", shapeName);
    return false;
  }
  if (computeCRC && !validateShapeCRC(shape, shapeName, server, mCRC, errorBuffer))
    return false;

  const TSShape* s = shape.getPointer();
  const S32 nodeCount = S32(s->nodes.size());
  const S32 sequenceCount = S32(s->sequences.size());
  ejectNode = s->findNode("ejectPoint");
  muzzleNode = s->findNode("muzzlePoint");
  retractNode = s->findNode("retractionPoint");

  // Child first, as the shipped image shapes were placed by it; the walk is bounded against a
  // hand-made cycle.
  mountTransform = mountOffset;
  const S32 mountNode = s->findNode("mountPoint");
  // Without this node mountTransform is plain mountOffset. With it, the inverse cancels the node's
  // own placement: a parentless, unrotated mountPoint at (0, 0.5, 0) with an identity offset gives
  // a translation of (0, -0.5, 0), which brings the node to the mount origin.
  if (mountNode != -1) {
    MatrixF total;
    S32 node = mountNode;
    // A proper chain visits at most nodeCount nodes and ends at a negative parent, so the guard,
    // which allows one step more, does not cut it short.
    for (S32 guard = 0; node >= 0 && node < nodeCount && guard <= nodeCount; guard++) {
      MatrixF local;
      QuatF rot = s->nodes[node].defaultRotation;
      // A rotation with a length under one millionth gives no usable direction, so it counts as no
      // rotation.
      if (rot.lenSquared() < 1e-12f)
        rot.identity();
      rot.setMatrix(&local);
      local.setPosition(s->nodes[node].defaultTranslation);
      // Each parent is multiplied on the right, so the product reads mountPoint, parent,
      // grandparent. Matrix products do not commute, so reversing this would move images whose
      // mountPoint has a parent.
      total.mul(local);
      node = s->nodes[node].parentIndex;
    }
    total.inverse();
    mountTransform.mul(total);
  }

  hasAnimatedState = false;
  hasFlashState = false;
  for (S32 i = 0; i < MaxStates; i++) {
    StateData& st = state[i];
    // On a client that received its states these names are null, so the indexes from the packet
    // stand.
    if (!isEmpty(stateSequence[i])) {
      st.sequence = s->findSequence(stateSequence[i]);
      if (stateSequenceRandomFlash[i]) {
        // The name is cut to 100 characters, so with "_vis" and the terminator it needs at most
        // 105 bytes. A sequence called "fire" is paired with "fire_vis".
        char visName[128];
        dSprintf(visName, sizeof(visName), "%.100s_vis", stateSequence[i]);
        st.sequenceVis = s->findSequence(visName);
      }
    }
    // Indexes that came over the wire are checked against the shape loaded here.
    if (st.sequence >= sequenceCount || st.sequence < -1 || st.sequenceVis >= sequenceCount ||
        st.sequenceVis < -1) {
      Con::errorf("ShapeBaseImageData::preload: state %d of image \"%s\" has a sequence the shape lacks", i,
                  getName() ? getName() : "");
      // Each index is reset by itself, so a bad visibility sequence does not cost the state its
      // main one. With 4 sequences in the shape, -1 to 3 pass and 4 becomes -1.
      if (st.sequence >= sequenceCount || st.sequence < -1)
        st.sequence = -1;
      if (st.sequenceVis >= sequenceCount || st.sequenceVis < -1)
        st.sequenceVis = -1;
    }
    if (st.sequence != -1)
      hasAnimatedState = true;
    if (st.sequenceVis != -1) {
      st.flashSequence = true;
      hasFlashState = true;
    }
    // A received flag must survive here, because the client's own array still holds false. On the
    // server, or for a datablock made by script, the array is the source.
    if (server || !statesFromNetwork)
      st.ignoreLoadedForReady = stateIgnoreLoadedForReady[i];
    if (!isEmpty(stateEmitterNode[i]))
      st.emitterNode = s->findNode(stateEmitterNode[i]);
    if (st.emitterNode >= nodeCount || st.emitterNode < -1) {
      Con::errorf("ShapeBaseImageData::preload: state %d of image \"%s\" has an emitter node the shape lacks", i,
                  getName() ? getName() : "");
      st.emitterNode = -1;
    }
    // This covers an unset name, a name the shape lacks and an index just rejected. The muzzle
    // node may itself be -1, so a state can still end up without a node.
    if (st.emitterNode == -1)
      st.emitterNode = muzzleNode;
  }

  ambientSequence = s->findSequence("ambient");
  spinSequence = s->findSequence("spin");

  if (!casing && casingId != 0 && !Sim::findObject(SimObjectId(casingId), casing))
    Con::errorf("ShapeBaseImageData::preload: Invalid packet, bad datablockId(casing): 0x%x", U32(casingId));

  // Loads the materials on the client; the instance itself is not kept.
  if (!server)
    shape->preloadMaterialList();
  { TSShapeInstance instance(shape, !server); }
  return true;
}

// Sends values that preload works out, such as sequence and emitter node indexes, so preload has
// to run first for them to be filled. Not everything travels: emap, accuFire and the state fields
// allowImageChange and script are left out, and a receiver keeps its own values for them.
void ShapeBaseImageData::packData(BitStream* stream) {
  Parent::packData(stream);

  if (stream->writeFlag(computeCRC))
    stream->write(mCRC);
  stream->writeString(shapeName);
  stream->write(mountPoint);
  // A set flag means identity and that no matrix follows, so an image without an offset costs one
  // bit here.
  if (!stream->writeFlag(mountOffset.isIdentity()))
    stream->writeAffineTransform(mountOffset);
  if (!stream->writeFlag(eyeOffset.isIdentity()))
    stream->writeAffineTransform(eyeOffset);
  stream->writeFlag(correctMuzzleVector);
  stream->writeFlag(firstPerson);
  stream->write(mass);
  stream->writeFlag(usesEnergy);
  stream->write(minEnergy);
  stream->writeFlag(hasFlashState);

  writeDataBlockRef(stream, projectile, SimObjectId(projectileId));
  stream->writeFlag(cloakable);

  stream->writeRangedU32(U32(lightType), 0, NumLightTypes - 1);
  if (lightType != NoLight) {
    stream->write(lightRadius);
    stream->write(lightTime);
    // Seven bits give 127 steps between 0 and 1, so a colour channel can arrive slightly rounded.
    stream->writeFloat(lightColor.red, 7);
    stream->writeFloat(lightColor.green, 7);
    stream->writeFloat(lightColor.blue, 7);
    stream->writeFloat(lightColor.alpha, 7);
  }

  stream->write(shellExitDir.x);
  stream->write(shellExitDir.y);
  stream->write(shellExitDir.z);
  stream->write(shellExitVariance);
  stream->write(shellVelocity);

  writeDataBlockRef(stream, casing, SimObjectId(casingId));

  // Slots go out in index order without their number. An unnamed slot still sends its one flag,
  // since leaving it out would shift the later states and break the transition indexes.
  for (const StateData& s : state) {
    if (!stream->writeFlag(!isEmpty(s.name)))
      continue;
    stream->writeString(s.name);
    // unpackData holds its pointers in this same order; swapping two entries in one list alone
    // would exchange transitions without any read error.
    const S32 transitions[] = {s.transitionOnNotLoaded, s.transitionOnLoaded,     s.transitionOnNoAmmo,
                               s.transitionOnAmmo,      s.transitionOnNoTarget,   s.transitionOnTarget,
                               s.transitionOnNotWet,    s.transitionOnWet,        s.transitionOnTriggerUp,
                               s.transitionOnTriggerDown, s.transitionOnTimeout};
    // The shift by one keeps the value unsigned: -1 goes as 0, state 0 as 1 and state 30 as 31,
    // the largest value that five bits hold.
    for (S32 t : transitions)
      stream->writeInt(t + 1, NumStateBits);

    if (stream->writeFlag(s.timeoutValue != 0.0f))
      stream->write(s.timeoutValue);
    stream->writeFlag(s.waitForTimeout);
    stream->writeFlag(s.fire);
    stream->writeFlag(s.ejectShell);
    stream->writeFlag(s.scaleAnimation);
    stream->writeFlag(s.direction);
    if (stream->writeFlag(s.energyDrain != 0.0f))
      stream->write(s.energyDrain);

    stream->writeInt(s.loaded, StateData::NumLoadedBits);
    stream->writeInt(s.spin, StateData::NumSpinBits);
    stream->writeInt(s.recoil, StateData::NumRecoilBits);

    if (stream->writeFlag(s.sequence != -1))
      stream->writeSignedInt(s.sequence, 16);
    if (stream->writeFlag(s.sequenceVis != -1))
      stream->writeSignedInt(s.sequenceVis, 16);
    stream->writeFlag(s.flashSequence);
    stream->writeFlag(s.ignoreLoadedForReady);

    // A received datablock may hold the id before the object is resolved, so the raw id serves as
    // the fallback and the reference is not lost when the state is packed again.
    const S32 emitterId = s.emitter ? S32(s.emitter->getId()) : s.emitterId;
    if (stream->writeFlag(emitterId != 0)) {
      stream->writeRangedU32(U32(emitterId), DataBlockObjectIdFirst, DataBlockObjectIdLast);
      stream->write(s.emitterTime);
      stream->write(s.emitterNode);
    }
    writeDataBlockRef(stream, s.sound, SimObjectId(s.soundId));
  }

  stream->writeString(objectType);
}

// Reads straight into the state table and leaves the script arrays alone. Object references stay
// as ids until preload looks them up, so this step does not need the objects to exist yet.
void ShapeBaseImageData::unpackData(BitStream* stream) {
  Parent::unpackData(stream);

  computeCRC = stream->readFlag();
  if (computeCRC)
    stream->read(&mCRC);
  shapeName = stream->readSTString();
  stream->read(&mountPoint);
  if (stream->readFlag())
    mountOffset.identity();
  else
    stream->readAffineTransform(&mountOffset);
  if (stream->readFlag())
    eyeOffset.identity();
  else
    stream->readAffineTransform(&eyeOffset);
  correctMuzzleVector = stream->readFlag();
  firstPerson = stream->readFlag();
  stream->read(&mass);
  usesEnergy = stream->readFlag();
  stream->read(&minEnergy);
  hasFlashState = stream->readFlag();

  projectileId = S32(readDataBlockRef(stream));
  // An old pointer would make preload skip the lookup of the new id, so it is cleared; casing,
  // emitter and sound are treated the same way.
  projectile = nullptr;
  cloakable = stream->readFlag();

  lightType = S32(stream->readRangedU32(0, NumLightTypes - 1));
  if (lightType != NoLight) {
    stream->read(&lightRadius);
    stream->read(&lightTime);
    lightColor.red = stream->readFloat(7);
    lightColor.green = stream->readFloat(7);
    lightColor.blue = stream->readFloat(7);
    lightColor.alpha = stream->readFloat(7);
  }

  stream->read(&shellExitDir.x);
  stream->read(&shellExitDir.y);
  stream->read(&shellExitDir.z);
  stream->read(&shellExitVariance);
  stream->read(&shellVelocity);

  casingId = S32(readDataBlockRef(stream));
  casing = nullptr;

  for (StateData& s : state) {
    // Skipping leaves the slot as it was, which on a fresh object is the constructor's empty
    // state.
    if (!stream->readFlag())
      continue;
    s.name = stream->readSTString();
    S32* transitions[] = {&s.transitionOnNotLoaded, &s.transitionOnLoaded,     &s.transitionOnNoAmmo,
                          &s.transitionOnAmmo,      &s.transitionOnNoTarget,   &s.transitionOnTarget,
                          &s.transitionOnNotWet,    &s.transitionOnWet,        &s.transitionOnTriggerUp,
                          &s.transitionOnTriggerDown, &s.transitionOnTimeout};
    for (S32* t : transitions)
      *t = stream->readInt(NumStateBits) - 1;

    // Set first because the packet omits a zero, and the slot may hold an earlier value.
    s.timeoutValue = 0.0f;
    if (stream->readFlag())
      stream->read(&s.timeoutValue);
    s.waitForTimeout = stream->readFlag();
    s.fire = stream->readFlag();
    s.ejectShell = stream->readFlag();
    s.scaleAnimation = stream->readFlag();
    s.direction = stream->readFlag();
    s.energyDrain = 0.0f;
    if (stream->readFlag())
      stream->read(&s.energyDrain);

    // Three bits hold more values than each table names; an unnamed one counts as "leave it".
    const S32 loaded = stream->readInt(StateData::NumLoadedBits);
    const S32 spin = stream->readInt(StateData::NumSpinBits);
    const S32 recoil = stream->readInt(StateData::NumRecoilBits);
    // NotLoaded is 2, so a received 5 becomes IgnoreLoaded. FullSpin is 4 and HeavyRecoil is 3, so
    // spin 6 becomes IgnoreSpin and recoil 4 becomes NoRecoil.
    s.loaded = loaded <= StateData::NotLoaded ? StateData::LoadedState(loaded) : StateData::IgnoreLoaded;
    s.spin = spin <= StateData::FullSpin ? StateData::SpinState(spin) : StateData::IgnoreSpin;
    s.recoil = recoil <= StateData::HeavyRecoil ? StateData::RecoilState(recoil) : StateData::NoRecoil;

    // The shape is loaded later, so these indexes are stored as they come, and preload resets
    // those outside the shape's range.
    s.sequence = stream->readFlag() ? stream->readSignedInt(16) : -1;
    s.sequenceVis = stream->readFlag() ? stream->readSignedInt(16) : -1;
    s.flashSequence = stream->readFlag();
    s.ignoreLoadedForReady = stream->readFlag();

    if (stream->readFlag()) {
      s.emitterId = S32(stream->readRangedU32(DataBlockObjectIdFirst, DataBlockObjectIdLast));
      s.emitter = nullptr;
      stream->read(&s.emitterTime);
      stream->read(&s.emitterNode);
    } else {
      s.emitterId = 0;
      s.emitter = nullptr;
    }
    s.soundId = S32(readDataBlockRef(stream));
    s.sound = nullptr;
  }

  // A category is compared exactly, so its case must survive whatever was interned first.
  objectType = stream->readSTString(true);
  // Tells onAdd and preload that the table is already filled. Nothing here clears it again, so the
  // datablock counts as received from now on.
  statesFromNetwork = true;
}
