// Jump and jet-jump permission, the ballistic climb-off jump and the dismount position test.

#include "game/player/player.h"

bool Player::canJump() const { return false; }
bool Player::canJetJump() const { return false; }
void Player::jumpOffClimbable() {}
