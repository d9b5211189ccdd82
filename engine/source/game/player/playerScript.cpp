// The script surface of "Player": the console variables bound with the class, its console
// methods, and the combo key capture.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stringFunctions.h"
#include "core/stringTable.h"
#include "game/gameConnection.h"
#include "game/player/player.h"
#include "ts/tsShapeInstance.h"

namespace {
// A combo string older than this is dropped by the next move.
constexpr SimTime ComboKeyLifetimeMs = 1500;

// "true" in any case or a non-zero number; anything else, or nothing, is false.
bool flagArg(S32 argc, const char** argv, S32 index, bool missing = false) {
  // An argument left out is not the same as a false one: the caller chooses its value, and
  // setActionThread uses this to make fsp true by default.
  if (index >= argc)
    return missing;
  return !dStricmp(argv[index], "true") || Con::parseNumber(argv[index]) != 0.0;
}

// A weapon slot 0..5, or -1.
S32 slotArg(const char* text) {
  const S32 slot = dAtoi(text);
  return (slot >= 0 && slot < Player::NumWeaponSlots) ? slot : -1;
}

// Same contract as slotArg: -1 means out of range, and callers must test for it before indexing
// the weapon array.
S32 weaponIndexArg(const char* text) {
  const S32 index = dAtoi(text);
  return (index >= 0 && index < Player::WeaponsPerSlot) ? index : -1;
}
}  // namespace

// Binds each script name to the address of a field in the one Variables object. Scripts write
// straight into it with no callback, so code sees a new value the next time it reads the field.
// The type given must match the field's type, as the console writes through a bare pointer.
void Player::consoleInit() {
  Variables& v = variables();
  Con::addVariable("pref::Player::renderMyPlayer", TypeBool, &v.renderMyPlayer);
  Con::addVariable("pref::Player::renderMyItems", TypeBool, &v.renderMyItems);
  // warpTo compares a fractional tick count with this minimum, hence a float, while the maximum
  // below caps a whole number of ticks.
  Con::addVariable("Player::minWarpTicks", TypeF32, &v.minWarpTicks);
  Con::addVariable("Player::maxWarpTicks", TypeS32, &v.maxWarpTicks);
  Con::addVariable("Player::maxPredictionTicks", TypeS32, &v.maxPredictionTicks);
  Con::addVariable("Rotate", TypeS32, &v.rotate);
  Con::addVariable("FlipCamRot", TypeBool, &v.flipCamRot);
  Con::addVariable("addjerk", TypeBool, &v.addJerk);
  Con::addVariable("fliplr", TypeBool, &v.flipLR);
  Con::addVariable("specialmoves", TypeBool, &v.specialMoves);
  Con::addVariable("ledgemoves", TypeBool, &v.ledgeMoves);
  Con::addVariable("specialropewalk", TypeBool, &v.specialRopeWalk);
  Con::addVariable("playermove", TypeS32, &v.playerMove);
  Con::addVariable("specialcamon", TypeBool, &v.specialCamOn);
  // Read by the rope code: without it the hero neither grabs a rope nor jumps off the end of an
  // overhead one.
  Con::addVariable("interact", TypeBool, &v.interact);
  // Also written by the engine: probeScenery sets it when something climbable is seen and clears
  // it when the contact mask holds no scenery.
  Con::addVariable("platformobj", TypeBool, &v.platformObj);
  Con::addVariable("Forwardspeed", TypeF32, &v.forwardSpeed);
  Con::addVariable("Backwardspeed", TypeF32, &v.backwardSpeed);
}

// The age must exceed the lifetime, so a string exactly 1500 ms old is kept. The string becomes an
// interned empty one, not null.
void Player::expireComboKeys() {
  SharedState& s = shared();
  if (Sim::getCurrentTime() - s.comboKeyStamp > ComboKeyLifetimeMs)
    s.comboKeyString = StringTable->insert("");
}

// ---- console methods -----------------------------------------------------------------------------

ConsoleMethod(Player, getState, const char*, 2, 2, "Return the current state name.") {
  return object->getStateName();
}

ConsoleMethod(Player, getDamageLocation, const char*, 3, 3, "(Point3F pos)") {
  return object->getDamageLocationText(argv[2]);
}

ConsoleMethod(Player, setArmThread, bool, 3, 3, "(string sequenceName)") { return object->setArmThread(argv[2]); }

// With only a sequence name given, hold is false and fsp is true.
ConsoleMethod(Player, setActionThread, bool, 3, 5, "(string sequenceName, bool hold, bool fsp)") {
  return object->setActionThread(argv[2], flagArg(argc, argv, 3), true, flagArg(argc, argv, 4, true));
}

// A name that finds no ShapeBase is not simply refused: it also releases the object now
// controlled.
ConsoleMethod(Player, setControlObject, bool, 3, 3, "(ShapeBase obj)") {
  ShapeBase* obj = nullptr;
  if (Sim::findObject(argv[2], obj))
    return object->setControlObject(obj);
  object->setControlObject(nullptr);
  return false;
}

// Returns 0 when nothing is controlled.
ConsoleMethod(Player, getControlObject, S32, 2, 2, "Get the current control object.") {
  GameBase* control = object->getControlObject();
  return control ? S32(control->getId()) : 0;
}

ConsoleMethod(Player, clearControlObject, void, 2, 2, "") { object->setControlObject(nullptr); }

ConsoleMethod(Player, checkDismountPoint, bool, 4, 4, "(Point3F oldPos, Point3F pos)") {
  return object->checkDismountPoint(argv[2], argv[3]);
}

// Starts no jump; it prints whether one is playing, and the thread's position. The range test
// needs the jump actions to stay consecutive from JumpBackAnim to JumpRightAnim.
ConsoleMethod(Player, jump, void, 2, 2, "") {
  const Player::ActionAnimationState& aa = object->getActionAnimation();
  const bool jumping = object->getState() == Player::MoveState && aa.action >= Player::JumpBackAnim &&
                       aa.action <= Player::JumpRightAnim;
  Con::printf(jumping ? "JUMPING" : "NOT JUMPING");
  TSShapeInstance* si = object->getShapeInstance();
  Con::printf("Anim : %f", (si && aa.thread) ? si->getPos(aa.thread) : 0.0f);
}

ConsoleMethod(Player, SetCameraObject, void, 3, 3, "") { object->setCameraObject(argv[2]); }

// The first two entries of argv are the method name and the object, so camUpdate gets only the 7
// or 8 values after them.
ConsoleMethod(Player, CamUpdate, void, 9, 10, "New Position/Rotation/FOV values + interpolation speed") {
  object->camUpdate(argc - 2, argv + 2);
}

ConsoleMethod(Player, ChangeCamera, void, 2, 3, "pass the camera state") { object->changeCamera(argc - 2, argv + 2); }

ConsoleMethod(Player, Togglepush, void, 2, 2, "toggle push ") { object->pushing = !object->pushing; }

// A slot out of range gives an empty string, so a script cannot tell it from a slot whose type is
// empty.
ConsoleMethod(Player, GetWeaponSlotType, const char*, 3, 3, "Get weapon type for THIS slot") {
  const S32 slot = slotArg(argv[2]);
  return slot < 0 ? "" : object->getWeaponSlot(U32(slot)).type;
}

ConsoleMethod(Player, GetWeaponSlotWeapon, const char*, 4, 4, "Get weapon in THIS slot") {
  const S32 slot = slotArg(argv[2]);
  const S32 index = weaponIndexArg(argv[3]);
  return (slot < 0 || index < 0) ? "" : object->getWeaponSlot(U32(slot)).weapon[index];
}

// The arguments are weapon, slot, index. The name is interned because argv does not outlive the
// call, while the slot keeps the pointer. A bad slot or index changes nothing.
ConsoleMethod(Player, UpdateWeaponSlot, void, 5, 5, "put THIS weapon to THIS slot") {
  const S32 slot = slotArg(argv[3]);
  const S32 index = weaponIndexArg(argv[4]);
  if (slot >= 0 && index >= 0)
    object->weaponSlot(U32(slot)).weapon[index] = StringTable->insert(argv[2]);
}

// Clears all the weapon entries of the slot but leaves its type as it was.
ConsoleMethod(Player, EmptyWeaponSlot, void, 3, 3, "empty any weapon in THIS slot") {
  const S32 slot = slotArg(argv[2]);
  if (slot < 0)
    return;
  for (StringTableEntry& weapon : object->weaponSlot(U32(slot)).weapon)
    weapon = StringTable->insert("");
}

ConsoleMethod(Player, GetFrontObject, S32, 2, 2, "get the object the player is facing") {
  return object->getFrontObject();
}

// The text goes into the console's return buffer, since a local array would be gone once the
// method returns.
ConsoleMethod(Player, getDirection, const char*, 2, 3, "obj.getDirection()") {
  const Point3F forward = object->getTransform().getForwardVector();
  char* buf = Con::getReturnBuffer(100);
  dSprintf(buf, 100, "%f %f %f", forward.x, forward.y, forward.z);
  return buf;
}

// Called without a value, this clears the flag. Clients get it with every ghost update, whatever
// the mask.
ConsoleMethod(Player, setSplMove, void, 2, 3, "") { object->specialMove = flagArg(argc, argv, 2); }

ConsoleMethod(Player, startTimer, void, 2, 3, "") {
  object->timerActive = flagArg(argc, argv, 2);
  // Stopping the timer, also by leaving out the value, puts back the forward speed in the
  // datablock rather than in the player. It is the same 2.62 that restoreRunSpeeds uses.
  if (!object->timerActive && object->getPlayerData())
    object->getPlayerData()->maxForwardSpeed = 2.62f;
}

// Asks the script for the keys so far and keeps an interned copy, as the returned text may be
// overwritten by later script calls. The new stamp restarts the lifetime that expireComboKeys
// checks.
ConsoleMethod(Player, combokeyscheck, void, 2, 2, "pushing keys into list") {
  Player::SharedState& s = Player::shared();
  s.comboKeyString = StringTable->insert(Con::executef(1, "getkeystring"), true);
  s.comboKeyStamp = Sim::getCurrentTime();
}

ConsoleMethod(Player, ResetPlatforms, void, 2, 2, "pushing player from platform") { object->resetPlatforms(); }

// Stores whichever value is passed. The flag is in the shared state, so it does not matter which
// player the method is called on.
ConsoleMethod(Player, SetAIAttackEventFlag, void, 3, 3, "Set value of mAIAttackEventFlag to false") {
  Player::shared().aiAttackEventFlag = flagArg(argc, argv, 2);
}
