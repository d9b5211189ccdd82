// The actions the move triggers start: attacks, combos, blocking, pushing, picking up and the
// enemy's attack requests.

#include "game/player/player.h"

void Player::updateActionTriggers(const Move* /*move*/) {}
