#pragma once
// What the cameras ask of the hero: its head pitch and its camera mode. Anything that is not a
// player answers no.

#include "core/types.h"

class SimObject;

namespace CameraPlayer {
// The x of the object's head when it is a Player.
bool headPitch(SimObject* obj, F32* pitch);
bool isPlayer(SimObject* obj);
// Hands mode to the Player's camera-mode operation; false when obj is none or no Player.
bool setCameraMode(SimObject* obj, S32 mode);
}  // namespace CameraPlayer
