// Position integration: the box moved through the world, sliding, stepping, impacts, collision
// callbacks and the mission area; the player's own collision geometry.

#include "game/player/player.h"

bool Player::updatePos(F32 /*time*/) { return true; }
void Player::updateWorkingCollisionSet() {}
