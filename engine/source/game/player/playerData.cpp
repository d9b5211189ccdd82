/*
 * Holds the tuning values of a character type, exposes them to script, sends them over the network
 * and derives lookup data from them. Script fills the fields registered by initPersistFields, or
 * unpackData fills them from the stream that packData wrote. Preload must then run before the
 * derived members are used: it turns received ids into references, clamps settings, computes slope
 * cosines and builds the action list from the shape. A received reference stays a bare id until
 * that step. The field lists of packData and unpackData mirror each other and have to change
 * together.
 */
#include "game/player/playerData.h"

#include <cmath>

#include "console/consoleTypes.h"
#include "core/bitStream.h"
#include "core/stringFunctions.h"
#include "core/stringTable.h"
#include "game/fx/particleEmitter.h"
#include "game/fx/splash.h"
#include "math/mMathFn.h"
#include "sfx/sfxProfile.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

IMPLEMENT_CO_DATABLOCK_V1(PlayerData);
IMPLEMENT_CONSOLETYPE(PlayerData);

// The vector is a fallback direction, x sideways and y forward, which extractActionGroundVelocity
// uses only when the sequence has no ground motion of its own. Position in the table is the action
// number, so inserting or reordering a row renumbers the actions after it. A new row also needs
// NumTableActionAnims raised, and that moves the first number given to further sequences.
const PlayerData::ActionAnimationDef PlayerData::ActionAnimationList[NumTableActionAnims] = {
    {"root", {0, 0, 0}},
    {"idle2", {0, 0, 0}},
    {"idle3", {0, 0, 0}},
    {"gunIdle", {0, 0, 0}},
    {"walkFwd", {1, 1, 0}},
    {"walkBack", {1, -1, 0}},
    {"runFwd", {0, 1, 0}},
    {"runBack", {0, -1, 0}},
    {"strafeLeft", {-1, 0, 0}},
    {"strafeRight", {1, 0, 0}},
    {"climb", {0, 0, 0}},
    {"climbidle", {0, 0, 0}},
    {"OnEndOfClimb", {0, 0, 0}},
    {"climbstraight", {0, 0, 0}},
    {"idleclimbst", {0, 0, 0}},
    {"fall", {0, 0, 0}},
    {"leaverope", {0, 0, 0}},
    {"jumpInPlace", {0, 0, 0}},
    {"jumpBack", {0, 0, 0}},
    {"jumpLeft", {0, 0, 0}},
    {"jumpRight", {0, 0, 0}},
    {"land", {0, 0, 0}},
    {"crouchIdle", {0, 0, 0}},
    {"crouchFwd", {0, 0, 0}},
    {"crouchBack", {0, 0, 0}},
    {"plankIdle", {0, 0, 0}},
    {"plankWalk", {0, 0, 0}},
    {"plankBack", {0, 0, 0}},
    {"ledgeWalk", {0, 0, 0}},
    {"idleledgeWalk", {0, 0, 0}},
    {"walkbackledge", {0, 0, 0}},
    {"walkforwardledge", {0, 0, 0}},
    {"RopeWalk", {0, 0, 0}},
    {"PipeClimb", {0, 0, 0}},
    {"PipeIdleClimb", {0, 0, 0}},
    {"comboattack1", {0, 0, 0}},
    {"comboattack2", {0, 0, 0}},
    {"comboattack3", {0, 0, 0}},
    {"comboattack4", {0, 0, 0}},
    {"comboattack5", {0, 0, 0}},
    {"comboattack6", {0, 0, 0}},
    {"attack", {0, 0, 0}},
    {"death", {0, 0, 0}},
    {"mw1_natk", {0, 0, 0}},
    {"mw1_matk", {0, 0, 0}},
    {"mw1_satk", {0, 0, 0}},
    {"mw2_natk", {0, 0, 0}},
    {"mw2_matk", {0, 0, 0}},
    {"mw2_satk", {0, 0, 0}},
    {"mw3_natk", {0, 0, 0}},
    {"mw3_matk", {0, 0, 0}},
    {"mw3_satk", {0, 0, 0}},
    {"mw1_fwd_natk", {0, 0, 0}},
    {"block", {0, 0, 0}},
    {"pushfwd", {0, 0, 0}},
    {"PistolAttack", {0, 0, 0}},
    {"BrickAttack", {0, 0, 0}},
    {"pickup", {0, 0, 0}},
    {"attackRecoil", {0, 0, 0}},
    {"attack2", {0, 0, 0}},
    {"attack3", {0, 0, 0}},
    {"attack4", {0, 0, 0}},
    {"attack5", {0, 0, 0}},
    {"attack6", {0, 0, 0}},
    {"attack7", {0, 0, 0}},
    {"attack8", {0, 0, 0}},
    {"attack9", {0, 0, 0}},
    {"jet", {0, 0, 0}},
};

namespace {
// Entry i fills spineNode[i] in preload, so the order here fixes what each index means to users of
// that array.
const char* const sSpineNodeName[PlayerData::NumSpineNodes] = {"Bip01 Pelvis", "Bip01 Spine",  "Bip01 Spine1",
                                                               "Bip01 Spine2", "Bip01 Neck", "Bip01 Head"};
// Entry i fills recoilSequence[i]. These names are not in the action table, so when a shape has
// such sequences they also receive ordinary action numbers after the fixed ones.
const char* const sRecoilName[PlayerData::NumRecoilSequences] = {"light_recoil", "medium_recoil", "heavy_recoil"};

// A received reference: resolved when the field is still empty; a failed lookup leaves it empty.
template <class T>
void resolveReceived(SimObjectPtr<T>& field, SimObjectId id, const char* failure) {
  // A reference that is already set wins over the id, so a repeated preload does no second lookup.
  // Id 0 means none was sent, which is also the state of a datablock that never went through
  // unpackData.
  if (field || id == 0)
    return;
  if (!Sim::findObject(id, field)) {
    field = nullptr;
    // The failure text is used as the format string, so each caller's message must contain exactly
    // one conversion for an unsigned 32-bit value.
    Con::errorf(failure, U32(id));
  }
}

// Forces a delay into 0 to max and logs only when it had to change it. With max 127, a delay of
// 200 becomes 127 and -5 becomes 0. The message receives the limit, not the rejected value, so its
// one %d stands for max.
void clampDelay(S32& delay, S32 max, const char* message) {
  if (delay > max || delay < 0) {
    delay = delay < 0 ? 0 : max;
    Con::printf(message, max);
  }
}
}  // namespace

// Member initializers in the header cannot reach inherited fields, so their defaults for
// characters are assigned here, after the base constructor has run and set its own.
PlayerData::PlayerData() {
  shadowEnable = true;
  shadowCanMove = true;
  shadowCanAnimate = true;
  shadowSelfShadow = false;
  shadowSize = 256;
  shadowProjectionDistance = 14.0f;
  mass = 9.0f;
  drag = 0.3f;
  density = 10.0f;
  maxEnergy = 60.0f;
  // These arrays have no initializer in the header. -1 means not found, whereas 0 would be a valid
  // index.
  for (S32& node : spineNode)
    node = -1;
  for (S32& seq : recoilSequence)
    seq = -1;
}

// Binds each script name to a member by its offset. Script names may differ from member names, as
// with boundingBox and boxSize, so renaming a string here breaks existing scripts while renaming a
// member does not.
void PlayerData::initPersistFields() {
  Parent::initPersistFields();
  addField("renderFirstPerson", TypeBool, Offset(renderFirstPerson, PlayerData));
  addField("pickupRadius", TypeF32, Offset(pickupRadius, PlayerData));
  addField("minLookAngle", TypeF32, Offset(minLookAngle, PlayerData));
  addField("maxLookAngle", TypeF32, Offset(maxLookAngle, PlayerData));
  addField("maxFreelookAngle", TypeF32, Offset(maxFreelookAngle, PlayerData));
  addField("maxTimeScale", TypeF32, Offset(maxTimeScale, PlayerData));
  addField("maxStepHeight", TypeF32, Offset(maxStepHeight, PlayerData));
  addField("runForce", TypeF32, Offset(runForce, PlayerData));
  addField("runEnergyDrain", TypeF32, Offset(runEnergyDrain, PlayerData));
  addField("minRunEnergy", TypeF32, Offset(minRunEnergy, PlayerData));
  addField("maxForwardSpeed", TypeF32, Offset(maxForwardSpeed, PlayerData));
  addField("maxBackwardSpeed", TypeF32, Offset(maxBackwardSpeed, PlayerData));
  addField("maxSideSpeed", TypeF32, Offset(maxSideSpeed, PlayerData));
  addField("maxUnderwaterForwardSpeed", TypeF32, Offset(maxUnderwaterForwardSpeed, PlayerData));
  addField("maxUnderwaterBackwardSpeed", TypeF32, Offset(maxUnderwaterBackwardSpeed, PlayerData));
  addField("maxUnderwaterSideSpeed", TypeF32, Offset(maxUnderwaterSideSpeed, PlayerData));
  addField("runSurfaceAngle", TypeF32, Offset(runSurfaceAngle, PlayerData));
  addField("minImpactSpeed", TypeF32, Offset(minImpactSpeed, PlayerData));
  addField("recoverDelay", TypeS32, Offset(recoverDelay, PlayerData));
  addField("recoverRunForceScale", TypeF32, Offset(recoverRunForceScale, PlayerData));
  addField("jumpForce", TypeF32, Offset(jumpForce, PlayerData));
  addField("jumpEnergyDrain", TypeF32, Offset(jumpEnergyDrain, PlayerData));
  addField("minJumpEnergy", TypeF32, Offset(minJumpEnergy, PlayerData));
  addField("minJumpSpeed", TypeF32, Offset(minJumpSpeed, PlayerData));
  addField("maxJumpSpeed", TypeF32, Offset(maxJumpSpeed, PlayerData));
  addField("jumpSurfaceAngle", TypeF32, Offset(jumpSurfaceAngle, PlayerData));
  addField("jumpDelay", TypeS32, Offset(jumpDelay, PlayerData));
  addField("jetJumpForce", TypeF32, Offset(jetJumpForce, PlayerData));
  addField("jetJumpEnergyDrain", TypeF32, Offset(jetJumpEnergyDrain, PlayerData));
  addField("jetMinJumpEnergy", TypeF32, Offset(jetMinJumpEnergy, PlayerData));
  addField("jetMinJumpSpeed", TypeF32, Offset(jetMinJumpSpeed, PlayerData));
  addField("jetMaxJumpSpeed", TypeF32, Offset(jetMaxJumpSpeed, PlayerData));
  addField("jetJumpSurfaceAngle", TypeF32, Offset(jetJumpSurfaceAngle, PlayerData));
  addField("boundingBox", TypePoint3F, Offset(boxSize, PlayerData));
  addField("boxHeadPercentage", TypeF32, Offset(boxHeadPercentage, PlayerData));
  addField("boxTorsoPercentage", TypeF32, Offset(boxTorsoPercentage, PlayerData));
  addField("boxHeadLeftPercentage", TypeS32, Offset(boxHeadLeftPercentage, PlayerData));
  addField("boxHeadRightPercentage", TypeS32, Offset(boxHeadRightPercentage, PlayerData));
  addField("boxHeadBackPercentage", TypeS32, Offset(boxHeadBackPercentage, PlayerData));
  addField("boxHeadFrontPercentage", TypeS32, Offset(boxHeadFrontPercentage, PlayerData));
  addField("horizMaxSpeed", TypeF32, Offset(horizMaxSpeed, PlayerData));
  addField("horizResistSpeed", TypeF32, Offset(horizResistSpeed, PlayerData));
  addField("horizResistFactor", TypeF32, Offset(horizResistFactor, PlayerData));
  addField("upMaxSpeed", TypeF32, Offset(upMaxSpeed, PlayerData));
  addField("upResistSpeed", TypeF32, Offset(upResistSpeed, PlayerData));
  addField("upResistFactor", TypeF32, Offset(upResistFactor, PlayerData));
  addField("decalOffset", TypeF32, Offset(decalOffset, PlayerData));
  addField("footPuffEmitter", TypeParticleEmitterDataPtr, Offset(footPuffEmitter, PlayerData));
  addField("footPuffNumParts", TypeS32, Offset(footPuffNumParts, PlayerData));
  addField("footPuffRadius", TypeF32, Offset(footPuffRadius, PlayerData));
  addField("dustEmitter", TypeParticleEmitterDataPtr, Offset(dustEmitter, PlayerData));
  // Names must follow the Sounds enum from FootSoft to ImpactSnow, because the index into this
  // list is also the index into the sound array. FootSnowSound, for example, is entry 3 and lands
  // in sound[3].
  static const char* const footAndImpactSounds[] = {
      "FootSoftSound",      "FootHardSound",   "FootMetalSound",  "FootSnowSound",   "FootShallowSound",
      "FootWadingSound",    "FootUnderwaterSound", "FootBubblesSound", "movingBubblesSound", "waterBreathSound",
      "impactSoftSound",    "impactHardSound", "impactMetalSound", "impactSnowSound"};
  // The bound comes from the enum and not from the list's length, so a sound added before
  // ImpactSnow needs a name at the same place above, or the loop reads past the list.
  for (S32 i = 0; i <= ImpactSnow; i++)
    addField(footAndImpactSounds[i], TypeSFXProfilePtr, Offset(sound[0], PlayerData) + i * sizeof(SimObjectPtr<SFXProfile>));
  addField("mediumSplashSoundVelocity", TypeF32, Offset(medSplashSoundVel, PlayerData));
  addField("hardSplashSoundVelocity", TypeF32, Offset(hardSplashSoundVel, PlayerData));
  addField("exitSplashSoundVelocity", TypeF32, Offset(exitSplashSoundVel, PlayerData));
  static const char* const waterSounds[] = {"impactWaterEasy", "impactWaterMedium", "impactWaterHard",
                                            "exitingWater"};
  // Continues the sound array where the first loop stopped, with the list index shifted back to
  // zero: ImpactWaterEasy is 14 and takes name 0, ExitWater is 17 and takes name 3.
  for (S32 i = ImpactWaterEasy; i < MaxSounds; i++)
    addField(waterSounds[i - ImpactWaterEasy], TypeSFXProfilePtr,
             Offset(sound[0], PlayerData) + i * sizeof(SimObjectPtr<SFXProfile>));
  addField("splash", TypeSplashDataPtr, Offset(splash, PlayerData));
  addField("splashVelocity", TypeF32, Offset(splashVelocity, PlayerData));
  addField("splashAngle", TypeF32, Offset(splashAngle, PlayerData));
  addField("splashFreqMod", TypeF32, Offset(splashFreqMod, PlayerData));
  addField("splashVelEpsilon", TypeF32, Offset(splashVelEpsilon, PlayerData));
  addField("bubbleEmitTime", TypeF32, Offset(bubbleEmitTime, PlayerData));
  // Registered as an array of NumSplashEmitters elements, so script sets each emitter by index.
  addField("splashEmitter", TypeParticleEmitterDataPtr, Offset(splashEmitterList, PlayerData), NumSplashEmitters);
  addField("footstepSplashHeight", TypeF32, Offset(footSplashHeight, PlayerData));
  addField("groundImpactMinSpeed", TypeF32, Offset(groundImpactMinSpeed, PlayerData));
  addField("groundImpactShakeFreq", TypePoint3F, Offset(groundImpactShakeFreq, PlayerData));
  addField("groundImpactShakeAmp", TypePoint3F, Offset(groundImpactShakeAmp, PlayerData));
  addField("groundImpactShakeDuration", TypeF32, Offset(groundImpactShakeDuration, PlayerData));
  addField("groundImpactShakeFalloff", TypeF32, Offset(groundImpactShakeFalloff, PlayerData));
  addField("airControl", TypeF32, Offset(airControl, PlayerData));
  addField("jumpTowardsNormal", TypeBool, Offset(jumpTowardsNormal, PlayerData));
}

// ---- stream ----------------------------------------------------------------------------------

void PlayerData::packData(BitStream* stream) {
  // The parent's part goes first, as unpackData reads it first. Fields that are not written here,
  // such as pickupRadius, decalOffset and the box percentages, keep their default values on a
  // receiving copy.
  Parent::packData(stream);
  stream->writeFlag(renderFirstPerson);
  // The order inside the braces is the order in the stream. Nothing in the stream names a field,
  // so a float added or moved here without the same change in unpackData shifts every value after
  // it.
  for (F32 v : {minLookAngle, maxLookAngle, maxFreelookAngle, maxTimeScale, mass, maxEnergy, drag, density,
                maxStepHeight, runForce, runEnergyDrain, minRunEnergy, maxForwardSpeed, maxBackwardSpeed,
                maxSideSpeed, maxUnderwaterForwardSpeed, maxUnderwaterBackwardSpeed, maxUnderwaterSideSpeed,
                runSurfaceAngle})
    stream->write(v);
  // Sent on its own because it is an integer; inside the float list it would have to be converted.
  stream->write(recoverDelay);
  for (F32 v : {recoverRunForceScale, jumpForce, jumpEnergyDrain, minJumpEnergy, minJumpSpeed, maxJumpSpeed,
                jumpSurfaceAngle})
    stream->write(v);
  // Seven bits hold 0 to 127. Preload clamps jumpDelay to that range, so it has to run before the
  // datablock is packed.
  stream->writeInt(jumpDelay, 7);
  for (F32 v : {jetJumpForce, jetJumpEnergyDrain, jetMinJumpEnergy, jetMinJumpSpeed, jetMaxJumpSpeed,
                jetJumpSurfaceAngle, horizMaxSpeed, horizResistSpeed, horizResistFactor, upMaxSpeed, upResistSpeed,
                upResistFactor, splashVelocity, splashAngle, splashFreqMod, splashVelEpsilon, bubbleEmitTime,
                medSplashSoundVel, hardSplashSoundVel, exitSplashSoundVel, footSplashHeight, minImpactSpeed})
    stream->write(v);
  // When received is set, the stored id is passed along with the reference, which may still be
  // empty because preload has not resolved it or its lookup failed. Otherwise the id argument is
  // 0.
  for (S32 i = 0; i < MaxSounds; i++)
    writeDataBlockRef(stream, sound[i], received ? soundId[i] : 0);
  stream->write(boxSize.x);
  stream->write(boxSize.y);
  stream->write(boxSize.z);
  writeDataBlockRef(stream, footPuffEmitter, received ? footPuffId : 0);
  stream->write(footPuffNumParts);
  stream->write(footPuffRadius);
  writeDataBlockRef(stream, dustEmitter, received ? dustId : 0);
  writeDataBlockRef(stream, splash, received ? splashId : 0);
  for (S32 i = 0; i < NumSplashEmitters; i++)
    writeDataBlockRef(stream, splashEmitterList[i], received ? splashEmitterIds[i] : 0);
  for (F32 v : {groundImpactMinSpeed, groundImpactShakeFreq.x, groundImpactShakeFreq.y, groundImpactShakeFreq.z,
                groundImpactShakeAmp.x, groundImpactShakeAmp.y, groundImpactShakeAmp.z, groundImpactShakeDuration,
                groundImpactShakeFalloff, airControl})
    stream->write(v);
  stream->writeFlag(jumpTowardsNormal);
}

// Reads in exactly the order packData writes. References are only stored as ids here, and derived
// values such as runSurfaceCos stay stale until preload runs again.
void PlayerData::unpackData(BitStream* stream) {
  Parent::unpackData(stream);
  renderFirstPerson = stream->readFlag();
  // The list holds pointers so that the loop writes into the members themselves; a list of plain
  // floats would only fill copies.
  for (F32* v : {&minLookAngle, &maxLookAngle, &maxFreelookAngle, &maxTimeScale, &mass, &maxEnergy, &drag, &density,
                 &maxStepHeight, &runForce, &runEnergyDrain, &minRunEnergy, &maxForwardSpeed, &maxBackwardSpeed,
                 &maxSideSpeed, &maxUnderwaterForwardSpeed, &maxUnderwaterBackwardSpeed, &maxUnderwaterSideSpeed,
                 &runSurfaceAngle})
    stream->read(v);
  stream->read(&recoverDelay);
  for (F32* v : {&recoverRunForceScale, &jumpForce, &jumpEnergyDrain, &minJumpEnergy, &minJumpSpeed, &maxJumpSpeed,
                 &jumpSurfaceAngle})
    stream->read(v);
  // The width must equal the one in packData, or all later reads start at the wrong bit.
  jumpDelay = stream->readInt(7);
  for (F32* v : {&jetJumpForce, &jetJumpEnergyDrain, &jetMinJumpEnergy, &jetMinJumpSpeed, &jetMaxJumpSpeed,
                 &jetJumpSurfaceAngle, &horizMaxSpeed, &horizResistSpeed, &horizResistFactor, &upMaxSpeed,
                 &upResistSpeed, &upResistFactor, &splashVelocity, &splashAngle, &splashFreqMod, &splashVelEpsilon,
                 &bubbleEmitTime, &medSplashSoundVel, &hardSplashSoundVel, &exitSplashSoundVel, &footSplashHeight,
                 &minImpactSpeed})
    stream->read(v);
  // The count is not in the stream, so both ends must agree on MaxSounds.
  for (S32 i = 0; i < MaxSounds; i++)
    soundId[i] = readDataBlockRef(stream);
  stream->read(&boxSize.x);
  stream->read(&boxSize.y);
  stream->read(&boxSize.z);
  footPuffId = readDataBlockRef(stream);
  stream->read(&footPuffNumParts);
  stream->read(&footPuffRadius);
  dustId = readDataBlockRef(stream);
  splashId = readDataBlockRef(stream);
  for (S32 i = 0; i < NumSplashEmitters; i++)
    splashEmitterIds[i] = readDataBlockRef(stream);
  for (F32* v : {&groundImpactMinSpeed, &groundImpactShakeFreq.x, &groundImpactShakeFreq.y, &groundImpactShakeFreq.z,
                 &groundImpactShakeAmp.x, &groundImpactShakeAmp.y, &groundImpactShakeAmp.z,
                 &groundImpactShakeDuration, &groundImpactShakeFalloff, &airControl})
    stream->read(v);
  jumpTowardsNormal = stream->readFlag();
}

// ---- preload ---------------------------------------------------------------------------------

void PlayerData::extractActionGroundVelocity(TSShapeInstance* si, TSThread* thread, ActionAnimation* anim) {
  // Compares only the first five letters and ignores case, so "death", "Death2" and "deathFall"
  // all count as deaths. They get no speed or direction, and the function returns before the
  // thread is touched.
  if (!dStrnicmp(anim->name, "death", 5)) {
    anim->death = true;
    anim->speed = 0.0f;
    anim->dir.set(0.0f, 0.0f, 0.0f);
    return;
  }
  // The entry's direction so far is the table's; a sequence without ground motion keeps it.
  const Point3F tableDir = anim->dir;
  // The order matters: the thread is placed at the start of the sequence and posed, then advanced,
  // and only then is the ground motion of that advance evaluated.
  si->setSequence(thread, anim->sequence, 0.0f);
  si->animate();
  si->advanceTime(1.0f, thread);
  si->animateGround();
  // The advance lasted one second, so the distance covered is also the speed. A ground position of
  // (0, 4, 0) gives speed 4 and, after the division below, direction (0, 1, 0).
  anim->dir = si->getGroundTransform().getPosition();
  anim->speed = anim->dir.len();
  // The threshold keeps a sequence that stands still, apart from rounding noise, from being
  // divided by a length near zero.
  if (anim->speed >= 0.01f) {
    anim->dir /= anim->speed;
  } else if (tableDir.len() > 0.01f) {
    // No motion was measured but the table names a direction, as for runFwd with (0, 1, 0). The
    // speed of 1 is nominal, and velocityScale is cleared to set the entry apart from measured
    // ones.
    anim->dir = tableDir;
    anim->speed = 1.0f;
    anim->velocityScale = false;
  } else {
    anim->speed = 0.0f;
  }
}

// Only a failing parent makes this return false; ids that cannot be resolved are logged and left
// empty. It may run repeatedly on one object, so lists are reset first and the clamps leave values
// already in range unchanged.
bool PlayerData::preload(bool server, char errorBuffer[256]) {
  if (!Parent::preload(server, errorBuffer))
    return false;

  if (!server) {
    for (S32 i = 0; i < MaxSounds; i++) {
      // Unlike resolveReceived, a nonzero id replaces a reference that is already set. Id 0 leaves
      // the present one alone.
      if (soundId[i] == 0)
        continue;
      // A received id that names no sound profile leaves that sound silent.
      if (!Sim::findObject(soundId[i], sound[i])) {
        sound[i] = nullptr;
        Con::errorf("PlayerData::preload - Invalid packet, bad datablockId(sound): 0x%x", U32(soundId[i]));
      }
    }
  }

  // Player::findInteraction compares these cosines directly with the z of a ground polygon's
  // normal. With the defaults, 80 degrees gives about 0.174 and 60 gives 0.5, so a 70 degree slope
  // with z of about 0.342 allows running but not jumping.
  runSurfaceCos = std::cos(mDegToRad(runSurfaceAngle));
  jumpSurfaceCos = std::cos(mDegToRad(jumpSurfaceAngle));
  // The energy required to jump may not be lower than what the jump costs. A minimum of 5 with a
  // drain of 10 becomes 10.
  if (minJumpEnergy < jumpEnergyDrain)
    minJumpEnergy = jumpEnergyDrain;
  if (jetMinJumpEnergy < jetJumpEnergyDrain)
    jetMinJumpEnergy = jetJumpEnergyDrain;
  clampDelay(recoverDelay, MaxRecoverDelay, "PlayerData:: Recover delay exceeds range (0-%d)");
  clampDelay(jumpDelay, MaxJumpDelay, "PlayerData:: Jump delay exceeds range (0-%d)");

  // The list is built afresh on every preload: one process preloads the same object twice.
  for (ActionAnimation& anim : actionList)
    anim = ActionAnimation();
  // 0 is the result when the shape has no "look" sequence, and it is also the number of the root
  // action.
  lookAction = 0;
  // The lookups further down run only when there is a shape, so without this reset a second
  // preload could keep indices from an earlier one.
  for (S32& node : spineNode)
    node = -1;
  for (S32& seq : recoilSequence)
    seq = -1;

  // Without a shape the fixed actions still get their names and table directions, but each
  // sequence stays -1 and isPlayableAction rejects them.
  TSShape* shapeData = bool(shape) ? shape.getPointer() : nullptr;
  // A scratch instance owned by this function, used only to measure ground motion. It is deleted
  // at the very end, so an early return added in between would leak it.
  TSShapeInstance* si = shapeData ? new TSShapeInstance(shape, false) : nullptr;
  TSThread* thread = si ? si->addThread() : nullptr;
  // One flag per sequence of the shape, set once a fixed action claims it. With no shape it is
  // empty, which also keeps the second loop from touching shapeData.
  std::vector<bool> used(shapeData ? shapeData->sequences.size() : 0, false);

  for (S32 i = 0; i < NumTableActionAnims; i++) {
    ActionAnimation& anim = actionList[i];
    anim.name = StringTable->insert(ActionAnimationList[i].name);
    // Must be set before extractActionGroundVelocity, which reads it as the fallback direction.
    anim.dir = ActionAnimationList[i].dir;
    anim.sequence = shapeData ? shapeData->findSequence(anim.name) : -1;
    // A missing sequence keeps its slot, so the numbers of the other fixed actions do not depend
    // on the shape. Passing this test also proves that a shape exists, and so that si and thread
    // are not null.
    if (anim.sequence == -1)
      continue;
    used[anim.sequence] = true;
    extractActionGroundVelocity(si, thread, &anim);
  }
  // Counts missing actions too, so further sequences start at 68 for every shape.
  actionCount = NumTableActionAnims;

  // Unclaimed sequences are numbered in the shape's own order. If a shape holds look, root and
  // wave, root is claimed by action 0, look becomes 68 and wave 69.
  for (S32 seq = 0; seq < S32(used.size()) && actionCount < NumActionAnims; seq++) {
    if (used[seq])
      continue;
    ActionAnimation& anim = actionList[actionCount++];
    anim.name = StringTable->insert(shapeData->getName(shapeData->sequences[seq].nameIndex));
    anim.sequence = seq;
    // extractActionGroundVelocity never sets this back to true, so it stays off even when the
    // sequence has ground motion.
    anim.velocityScale = false;
    extractActionGroundVelocity(si, thread, &anim);
  }

  // Searches the finished list, since "look" is not a fixed action and can only turn up among the
  // further sequences. Case is ignored.
  for (S32 i = 0; i < actionCount; i++)
    if (!dStricmp(actionList[i].name, "look"))
      lookAction = i;

  if (shapeData) {
    // A shape need not have all of these nodes; an absent one is stored as -1, so users of the
    // array must check for it.
    for (S32 i = 0; i < NumSpineNodes; i++)
      spineNode[i] = shapeData->findNode(sSpineNodeName[i]);
    for (S32 i = 0; i < NumRecoilSequences; i++)
      recoilSequence[i] = shapeData->findSequence(sRecoilName[i]);
  }

  const F32 r = boxSize.x > boxSize.y ? boxSize.x : boxSize.y;
  // Keeps the radius between one and two times the wider horizontal side of the box. For a box of
  // 1.2 by 1.0, r is 1.2, so a radius of 5 becomes 2.4 and the default of 0 becomes 1.2.
  pickupRadius = mClampF(pickupRadius, r, 2.0f * r);
  // The cast drops the fraction: a radius of 2.4 with r of 1.2 gives 1, and a radius equal to r
  // gives 0.
  pickupDelta = S32(pickupRadius - r);

  // Keeps the maximum strictly above the minimum, so the range is never empty: 500 and 500 become
  // 500 and 500.1.
  if (minJumpSpeed >= maxJumpSpeed)
    maxJumpSpeed = minJumpSpeed + 0.1f;

  // Runs on server and client alike; where no ids were received they are 0 and the calls change
  // nothing.
  resolveReceived(footPuffEmitter, footPuffId,
                  "PlayerData::preload - Invalid packet, bad datablockId(footPuffEmitter): 0x%x");
  resolveReceived(dustEmitter, dustId, "PlayerData::preload - Invalid packet, bad datablockId(dustEmitter): 0x%x");
  resolveReceived(splash, splashId, "PlayerData::preload - Invalid packet, bad datablockId(splash): 0x%x");
  for (S32 i = 0; i < NumSplashEmitters; i++)
    resolveReceived(splashEmitterList[i], splashEmitterIds[i],
                    "PlayerData::onAdd - Invalid packet, bad datablockId(particle emitter): 0x%x");

  delete si;
  return true;
}
