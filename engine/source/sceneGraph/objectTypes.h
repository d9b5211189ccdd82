#pragma once
// Object type masks: the bits a SceneObject's type mask carries, for container searches and ray
// casts. Scripts see them as $TypeMasks:: constants (see registerGameVariables). Bits 29 to 31
// are the game's own script-only masks; bit 28 stays free.

#include "core/types.h"

enum SimObjectTypes : U32 {
  DefaultObjectType = 0,
  StaticObjectType = BIT(0),
  EnvironmentObjectType = BIT(1),
  TerrainObjectType = BIT(2),
  InteriorObjectType = BIT(3),
  WaterObjectType = BIT(4),
  TriggerObjectType = BIT(5),
  MarkerObjectType = BIT(6),
  AtlasObjectType = BIT(7),
  GameBaseObjectType = BIT(8),
  CameraObjectType = BIT(9),
  ProjectileObjectType = BIT(10),
  ShapeBaseObjectType = BIT(12),
  ExplosionObjectType = BIT(13),
  StaticShapeObjectType = BIT(14),
  PlayerObjectType = BIT(15),
  ItemObjectType = BIT(16),
  VehicleObjectType = BIT(17),
  VehicleBlockerObjectType = BIT(18),
  DebrisObjectType = BIT(19),
  CorpseObjectType = BIT(21),
  PhysicalZoneObjectType = BIT(23),
  StaticTSObjectType = BIT(24),
  // Every AIPlayer carries it so hero-only code can keep enemies out; no script name.
  AIObjectType = BIT(25),
  StaticRenderedObjectType = BIT(26),
  DamagableItemObjectType = BIT(27),

  ClimableItemObjectType = BIT(29),
  PlankObjectType = BIT(30),
  RopeObjectType = BIT(31),
};
