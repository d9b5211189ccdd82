/*
 * Each query goes through a checked cast to Player, so a null or foreign object gives false and
 * headPitch then leaves its output untouched.
 */
#include "game/camera/cameraPlayer.h"

#include "game/player/player.h"

namespace CameraPlayer {

bool headPitch(SimObject* obj, F32* pitch) {
  Player* player = dynamic_cast<Player*>(obj);
  if (!player) return false;
  *pitch = player->getHead().x;
  return true;
}

bool isPlayer(SimObject* obj) { return dynamic_cast<Player*>(obj) != nullptr; }

bool setCameraMode(SimObject* obj, S32 mode) {
  Player* player = dynamic_cast<Player*>(obj);
  if (!player) return false;
  player->setCameraMode(mode);
  return true;
}

}  // namespace CameraPlayer
