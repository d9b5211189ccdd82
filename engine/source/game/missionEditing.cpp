/*
 * Keeps one editing state for the whole program, built on first use and returned to its defaults
 * by reset.
 */
#include "game/missionEditing.h"

MissionEditing& MissionEditing::get() {
  static MissionEditing state;
  return state;
}

void MissionEditing::reset() { get() = MissionEditing(); }
