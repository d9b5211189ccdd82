// The scripted rotation modes that turn the hero's body away from the view, and the head ease.

#include "game/player/player.h"

void Player::applyPlayerMoveMode() {}
void Player::easePlayerMoveRotation() {}
