// The per-tick move update: look, motion, ground and air acceleration, jumps, resistance and the
// liquid callbacks.

#include "game/player/player.h"

void Player::updateMove(const Move* /*move*/) {}
