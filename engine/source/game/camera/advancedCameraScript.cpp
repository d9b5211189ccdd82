// The advanced camera's script methods.

#include <cstdio>

#include "console/console.h"
#include "core/stringFunctions.h"
#include "game/camera/advancedCamera.h"
#include "game/camera/camera.h"
#include "math/mMathFn.h"

namespace {
// Named in the lookup failures, with the line number the scripts know them by.
const char* const SourcePath = "engine/source/game/camera/advancedCameraScript.cpp";

// Room for five "%f" of any F32 (up to 47 characters each) and the separators.
constexpr U32 ReturnSize = 256;

// Components the text lacks stay zero: "1 2" gives (1, 2, 0). Scanning stops at the first word
// that is not a number, so "1 x 3" gives (1, 0, 0).
Point3F parsePoint3F(const char* text) {
  Point3F p(0.0f, 0.0f, 0.0f);
  std::sscanf(text, "%f %f %f", &p.x, &p.y, &p.z);
  return p;
}

Point2F parsePoint2F(const char* text) {
  Point2F p(0.0f, 0.0f);
  std::sscanf(text, "%f %f", &p.x, &p.y);
  return p;
}

// The buffer belongs to the console and is reused by later calls, so the result must not be freed
// or kept.
const char* formatPoint3F(const Point3F& p) {
  char* buf = Con::getReturnBuffer(ReturnSize);
  std::snprintf(buf, ReturnSize, "%f %f %f", p.x, p.y, p.z);
  return buf;
}

// A GameBase by name or id, or the lookup line with its number.
GameBase* findGameBase(const char* text, S32 line) {
  // Stays null when the lookup fails, and callers test only for that.
  GameBase* obj = nullptr;
  if (!Sim::findObject(text, obj)) Con::errorf("Object not found ( %d %s)", line, SourcePath);
  return obj;
}
}  // namespace

// Takes the script's values in the order x, y, z, pitch, yaw, roll, speed, fov, with the angles in
// degrees.
void AdvancedCamera::camUpdateDegrees(S32 count, const char* const* args) {
  // Zero filled, so values the script leaves out count as zero.
  F32 v[8] = {};
  for (S32 i = 0; i < count && i < 8; ++i) v[i] = dAtof(args[i]);
  // Speed and fov change places to suit camUpdate. With seven values the fov is 0, which stepMove
  // takes as leaving the field of view alone. An angle of 90 is passed on as about 1.5708.
  camUpdate(v[0], v[1], v[2], mDegToRad(v[3]), mDegToRad(v[4]), mDegToRad(v[5]), v[7], v[6]);
}

// Position (1, 2, 3) with rotation x 0.5 and z 1 gives "1.000000 2.000000 3.000000, 0.500000 0
// 1.000000". The comma and the literal middle 0 are part of the format scripts parse.
ConsoleMethod(
    AdvancedCamera, getCameraPosition, const char*, 2, 2,
    "()Get the position of the camera.\n\n@returns A string of form \"x y z\", \"rot.x 0 rot.z\".") {
  const Point3F pos = object->getPosition();
  const Point3F& rot = object->getRotation();
  char* buf = Con::getReturnBuffer(ReturnSize);
  std::snprintf(buf, ReturnSize, "%f %f %f, %f 0 %f", pos.x, pos.y, pos.z, rot.x, rot.z);
  return buf;
}

ConsoleMethod(AdvancedCamera, setCameraPosition, void, 3, 3,
              "(Point3F pos)Set the position of the camera for tracking mode.\n\n") {
  // Stored first, because the next line reads the track position back to place the camera.
  object->setTrackPosition(parsePoint3F(argv[2]));
  object->updateTransform(object->getTrackPosition());
}

ConsoleMethod(AdvancedCamera, setPlayerObject, bool, 3, 3, "(GameBase object)") {
  // A failed lookup returns before the setter, so the current player object is kept. The number is
  // text for the error message and does not follow the position of this line.
  GameBase* obj = findGameBase(argv[2], 1101);
  if (!obj) return false;
  object->setPlayerObject(obj);
  return true;
}

ConsoleMethod(AdvancedCamera, setTargetObject, bool, 3, 3, "(GameBase object)") {
  GameBase* obj = findGameBase(argv[2], 1113);
  if (!obj) return false;
  object->setTargetObject(obj);
  return true;
}

// Scripts drop the object through this method, since an unknown name given to setPlayerObject
// changes nothing.
ConsoleMethod(AdvancedCamera, clearPlayerObject, bool, 2, 2, "()") {
  object->clearPlayerObject();
  return true;
}

ConsoleMethod(AdvancedCamera, clearTargetObject, bool, 2, 2, "()") {
  object->clearTargetObject();
  return true;
}

// ---- modes: true whether or not the mode could be entered --------------------------------------

#define ADVANCED_CAMERA_MODE_METHOD(name, mode)           \
  ConsoleMethod(AdvancedCamera, name, bool, 2, 2, "()") { \
    object->setMode(AdvancedCamera::mode);                \
    return true;                                          \
  }
// One line per mode, each expanding to a whole console method. The second argument is pasted after
// AdvancedCamera:: and so must be one of that class's mode names.
ADVANCED_CAMERA_MODE_METHOD(setTrackMode, TrackMode)
ADVANCED_CAMERA_MODE_METHOD(setStaticMode, StaticMode)
ADVANCED_CAMERA_MODE_METHOD(setThirdPersonMode, ThirdPersonMode)
ADVANCED_CAMERA_MODE_METHOD(setThirdPersonTargetMode, ThirdPersonTargetMode)
ADVANCED_CAMERA_MODE_METHOD(setGodViewMode, GodViewMode)
ADVANCED_CAMERA_MODE_METHOD(setOrbitMode, OrbitMode)
#undef ADVANCED_CAMERA_MODE_METHOD

ConsoleMethod(AdvancedCamera, setFollowTerrainMode, bool, 3, 3, "(bool enable)") {
  // The text "true" or a nonzero number enables it; other text disables it.
  object->setFollowTerrain(dAtob(argv[2]));
  return true;
}

ConsoleMethod(AdvancedCamera, setVerticalFreedomMode, bool, 3, 3, "(bool enable)") {
  object->setVerticalFreedom(dAtob(argv[2]));
  return true;
}

// ---- offsets -----------------------------------------------------------------------------------

ConsoleMethod(AdvancedCamera, setLookAtOffset, void, 3, 3, "(Point3F offset)Set the look at offset.\n\n") {
  // The offset is replaced whole: a component missing from the text becomes zero and does not keep
  // its old value.
  object->offsets().lookAt = parsePoint3F(argv[2]);
}

ConsoleMethod(AdvancedCamera, setThirdPersonOffset, void, 3, 3,
              "(Point3F offset)Set the third person offset.\n\n") {
  // Sets the camera's own offset. The scripted move of CamUpdate blends the one in the datablock
  // instead.
  object->offsets().thirdPerson = parsePoint3F(argv[2]);
}

ConsoleMethod(AdvancedCamera, setGodViewOffset, void, 3, 3, "(Point3F offset)Set the god view offset.\n\n") {
  object->offsets().godView = parsePoint3F(argv[2]);
}

ConsoleMethod(AdvancedCamera, setOrbitOffset, void, 3, 3, "(Point3F offset)Set the orbit view offset.\n\n") {
  object->offsets().orbit = parsePoint3F(argv[2]);
}

// Six decimals are printed, so a value below half a millionth comes back as zero if the script
// feeds the text to setLookAtOffset again.
ConsoleMethod(AdvancedCamera, getLookAtOffset, const char*, 2, 2,
              "()Get the current look at offset.\n\n@returns A string of form \"x y z\".") {
  return formatPoint3F(object->offsets().lookAt);
}

ConsoleMethod(AdvancedCamera, getThirdPersonOffset, const char*, 2, 2,
              "()Get the current third person offset.\n\n@returns A string of form \"x y z\".") {
  return formatPoint3F(object->offsets().thirdPerson);
}

ConsoleMethod(AdvancedCamera, getGodViewOffset, const char*, 2, 2,
              "()Get the current god view offset.\n\n@returns A string of form \"x y z\".") {
  return formatPoint3F(object->offsets().godView);
}

ConsoleMethod(AdvancedCamera, getOrbitOffset, const char*, 2, 2,
              "()Get the current orbit view offset.\n\n@returns A string of form \"x y z\".") {
  return formatPoint3F(object->offsets().orbit);
}

ConsoleMethod(AdvancedCamera, setOrbitMinMaxZoom, void, 3, 3,
              "(Point2F zoom)Set the min and max zoom for orbit mode.\n\n") {
  // The text holds the minimum, then the maximum, as in "2 10". Both are stored as given, without
  // sorting or clamping.
  object->offsets().orbitZoom = parsePoint2F(argv[2]);
}

ConsoleMethod(AdvancedCamera, setOrbitMinMaxDeclination, void, 3, 3,
              "(Point2F declination)Set the min and max declination for orbit mode.\n\n") {
  // No unit conversion happens here, unlike the angles of CamUpdate.
  object->offsets().orbitDeclination = parsePoint2F(argv[2]);
}

// ---- objects -----------------------------------------------------------------------------------

ConsoleMethod(AdvancedCamera, setObjects, void, 3, 3, "") {
  // Appended even when not found: an empty entry, which the scope query skips.
  object->addScopedObject(findGameBase(argv[2], 1353));
}

ConsoleMethod(AdvancedCamera, eraseObjects, void, 2, 2, "") {}

ConsoleMethod(AdvancedCamera, getPlayerObject, S32, 2, 2, "") {
  GameBase* obj = object->getPlayerObject();
  // Zero stands for no object, so a script can test the result directly as a condition.
  return obj ? S32(obj->getId()) : 0;
}

ConsoleMethod(AdvancedCamera, setLookDir, void, 3, 3, "AdvancedCamera.setLookDir({front,back,left,right});") {
}

ConsoleMethod(AdvancedCamera, CamUpdate, void, 9, 10,
              "New Position/Rotation/FOV values + interpolation speed") {
  // Skips the method name and the object id. The 9 or 10 arguments the console admits thus leave 7
  // or 8 values, the fov being the optional last one.
  object->camUpdateDegrees(argc - 2, argv + 2);
}

ConsoleMethod(AdvancedCamera, setAdvCameraMountObject, S32, 3, 3, "") {
  // This lookup prints no error, unlike findGameBase. A network object that is not a GameBase also
  // ends in 0.
  GameBase* obj = dynamic_cast<GameBase*>(findCameraNetObject(argv[2]));
  if (!obj) return 0;
  // Only the matrix of this moment is handed over, so the camera does not follow obj when it moves
  // later.
  object->snapToMatrix(obj->getTransform());
  return 1;
}

ConsoleMethod(AdvancedCamera, deathcamera, void, 2, 2, "game end") {}

ConsoleMethod(AdvancedCamera, stopdeathcamera, void, 2, 2, "game end") {}
