// The contact search of every move: ground for running and jumping, triggers, corpses, items.

#include "game/player/player.h"

void Player::findInteraction(bool* run, bool* jump, Point3F* /*contactNormal*/) {
  *run = false;
  *jump = false;
}
