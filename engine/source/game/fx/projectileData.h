#pragma once
// The datablock of a projectile that scripts fire from a weapon image. Only the data: how fast it
// leaves the muzzle and how much of the shooter's velocity it keeps.

#include "game/gameBase.h"

class ProjectileData : public GameBaseData {
  typedef GameBaseData Parent;

 public:
  ProjectileData() = default;
  DECLARE_CONOBJECT(ProjectileData);
  // "muzzleVelocity", "velInheritFactor".
  static void initPersistFields();
  void packData(BitStream* stream) override;
  void unpackData(BitStream* stream) override;

  F32 muzzleVelocity = 50.0f;
  F32 velInheritFactor = 1.0f;
};
DECLARE_CONSOLETYPE(ProjectileData);
