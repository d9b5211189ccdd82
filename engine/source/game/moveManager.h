#pragma once
// The input the scripts set for the next move: the console variables $move::x, $move::y,
// $move::z, $move::yaw, $move::pitch, $move::roll, $move::freeLook and $move::trigger0 to
// $move::trigger7, bound to this storage.

#include "game/move.h"

struct MoveManager {
  F32 x = 0;
  F32 y = 0;
  F32 z = 0;
  // Turns since the last move (mouse input adds to them); taking a move sets them back to 0.
  F32 yaw = 0;
  F32 pitch = 0;
  F32 roll = 0;
  bool freeLook = false;
  bool trigger[MaxTriggerKeys] = {};

  static MoveManager& get();
  // Everything back to no input.
  static void reset();
  // Binds the console variables (at every console start).
  static void bindVariables();
  // This tick's move from the input, quantised as it will be packed; the turns start again.
  static Move takeMove();
};
