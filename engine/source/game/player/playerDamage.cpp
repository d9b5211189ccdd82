// Hit locations, the living and dead states, and the death animation's ground motion and tilt.

#include "game/player/player.h"

void Player::updateDeathOffsets() {}
