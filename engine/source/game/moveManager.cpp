/*
 * Keeps one process-wide input record that the bound console variables write into directly, and
 * turns it into a quantised Move on request.
 */
#include "game/moveManager.h"

#include <cstdio>

#include "console/consoleTypes.h"

MoveManager& MoveManager::get() {
  static MoveManager state;
  return state;
}

// Assigns into the existing object, so the field addresses given to the console stay valid.
void MoveManager::reset() { get() = MoveManager(); }

void MoveManager::bindVariables() {
  MoveManager& m = get();
  Con::addVariable("move::x", TypeF32, &m.x);
  Con::addVariable("move::y", TypeF32, &m.y);
  Con::addVariable("move::z", TypeF32, &m.z);
  Con::addVariable("move::yaw", TypeF32, &m.yaw);
  Con::addVariable("move::pitch", TypeF32, &m.pitch);
  Con::addVariable("move::roll", TypeF32, &m.roll);
  Con::addVariable("move::freeLook", TypeBool, &m.freeLook);
  for (S32 i = 0; i < MaxTriggerKeys; ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), "move::trigger%d", i);
    Con::addVariable(name, TypeBool, &m.trigger[i]);
  }
}

Move MoveManager::takeMove() {
  MoveManager& m = get();
  Move move;
  move.x = m.x;
  move.y = m.y;
  move.z = m.z;
  move.yaw = m.yaw;
  move.pitch = m.pitch;
  move.roll = m.roll;
  move.freeLook = m.freeLook;
  for (S32 i = 0; i < MaxTriggerKeys; ++i)
    move.trigger[i] = m.trigger[i];
  move.clamp();
  // The turns are amounts since the last move, so left alone they would be applied again next
  // tick; axes, free look and triggers are held states and stay.
  m.yaw = m.pitch = m.roll = 0;
  return move;
}
