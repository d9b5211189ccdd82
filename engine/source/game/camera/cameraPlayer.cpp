#include "game/camera/cameraPlayer.h"

namespace CameraPlayer {

bool headPitch(SimObject*, F32*) { return false; }

bool isPlayer(SimObject*) { return false; }

bool setCameraMode(SimObject*, S32) { return false; }

}  // namespace CameraPlayer
