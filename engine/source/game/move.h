#pragma once
// One tick of player input as the client sends it to the server. The float fields are what the
// simulation reads; the packed fields are what travels. clamp() quantises the floats onto the
// packed grid, so a move the client keeps is exactly the move the server unpacks.

#include "core/types.h"

class BitStream;

constexpr S32 MaxTriggerKeys = 8;

struct Move {
  // Packed: x, y, z in 0..32 (16 is zero, 6 bits); angles in 0..0xFFFF (16 bits, a full turn).
  S32 px = 16;
  S32 py = 16;
  S32 pz = 16;
  U32 pyaw = 0;
  U32 ppitch = 0;
  U32 proll = 0;

  F32 x = 0;       // -1..1 in steps of 1/16
  F32 y = 0;
  F32 z = 0;
  F32 yaw = 0;     // radians in [0, 2pi): a negative turn arrives as 2pi minus its size
  F32 pitch = 0;
  F32 roll = 0;
  bool freeLook = false;
  bool trigger[MaxTriggerKeys] = {};

  // x, y, z are clamped into -1..1 and every float is brought onto its packed grid (truncated
  // toward zero, angles wrapped into one turn). NaN counts as 0.
  void clamp();
  // The floats from the packed fields.
  void unclamp();

  // Delta form against `base` (NullMove when null): one flag for "anything differs", then a flag
  // per value that differs followed by the value, the free-look flag, and the eight triggers
  // behind one flag. Needs clamp() first. unpack reads the same against the same base.
  void pack(BitStream* stream, const Move* base = nullptr) const;
  void unpack(BitStream* stream, const Move* base = nullptr);

  // Equal packed fields, free look and triggers.
  bool samePacked(const Move& other) const;
};

// No motion, no turn, no trigger.
extern const Move NullMove;
