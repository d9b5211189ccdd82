// Footstep sounds by surface and water depth, underwater loops, surface particles and entry
// splashes. Presentation only, on the client copy.

#include "game/player/player.h"

void Player::playFootstepSound(bool /*leftFoot*/, S32 /*surface*/) {}
void Player::updateWaterSounds(F32 /*dt*/) {}
void Player::updateSplash(F32 /*dt*/) {}
void Player::checkWaterEntrySplash() {}
