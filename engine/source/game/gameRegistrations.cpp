/*
 * Connects the game to two platform tables at start-up: resource loaders by file extension and
 * script constants for the object type masks. Shape extensions go to the loaders of the ts
 * library, while the unsupported kinds go to small local functions that warn and return null. The
 * mask constants come from one table that registerGameVariables walks from top to bottom.
 */
#include "game/gameRegistrations.h"

#include "console/console.h"
#include "core/resManager.h"
#include "sceneGraph/objectTypes.h"
#include "ts/md2Import.h"
#include "ts/tsShapeLoader.h"

namespace {
// Interiors and terrain (plain and atlas) are not part of this game's build; a file of these kinds
// loads as nothing, with one line saying why.
ResourceInstance* constructInterior(Stream&) {
  // The stream is left unread; the null return tells the caller that there is no resource.
  Con::warnf("Interior files (.dif) are not supported");
  return nullptr;
}
ResourceInstance* constructTerrain(Stream&) {
  Con::warnf("Terrain files (.ter) are not supported");
  return nullptr;
}
ResourceInstance* constructAtlas(Stream&) {
  Con::warnf("Atlas terrain files (.atlas) are not supported");
  return nullptr;
}

// One row per script constant. A mask added to the engine stays unknown to scripts until it has a
// row in the table below.
struct TypeMaskName {
  const char* name;
  U32 mask;
};
// Script names of the masks, platform first; the game's three come last.
constexpr TypeMaskName TypeMaskNames[] = {
    {"$TypeMasks::StaticObjectType", StaticObjectType},
    {"$TypeMasks::EnvironmentObjectType", EnvironmentObjectType},
    {"$TypeMasks::TerrainObjectType", TerrainObjectType},
    {"$TypeMasks::InteriorObjectType", InteriorObjectType},
    {"$TypeMasks::WaterObjectType", WaterObjectType},
    {"$TypeMasks::TriggerObjectType", TriggerObjectType},
    {"$TypeMasks::MarkerObjectType", MarkerObjectType},
    {"$TypeMasks::AtlasObjectType", AtlasObjectType},
    {"$TypeMasks::GameBaseObjectType", GameBaseObjectType},
    {"$TypeMasks::CameraObjectType", CameraObjectType},
    {"$TypeMasks::ProjectileObjectType", ProjectileObjectType},
    {"$TypeMasks::ShapeBaseObjectType", ShapeBaseObjectType},
    {"$TypeMasks::ExplosionObjectType", ExplosionObjectType},
    {"$TypeMasks::StaticShapeObjectType", StaticShapeObjectType},
    {"$TypeMasks::PlayerObjectType", PlayerObjectType},
    {"$TypeMasks::ItemObjectType", ItemObjectType},
    {"$TypeMasks::VehicleObjectType", VehicleObjectType},
    {"$TypeMasks::VehicleBlockerObjectType", VehicleBlockerObjectType},
    {"$TypeMasks::DebrisObjectType", DebrisObjectType},
    {"$TypeMasks::CorpseObjectType", CorpseObjectType},
    {"$TypeMasks::PhysicalZoneObjectType", PhysicalZoneObjectType},
    {"$TypeMasks::StaticTSObjectType", StaticTSObjectType},
    {"$TypeMasks::StaticRenderedObjectType", StaticRenderedObjectType},
    {"$TypeMasks::DamagableItemObjectType", DamagableItemObjectType},
    {"$TypeMasks::ClimableItemObjectType", ClimableItemObjectType},
    {"$TypeMasks::PlankObjectType", PlankObjectType},
    {"$TypeMasks::RopeObjectType", RopeObjectType},
};
}  // namespace

// ResourceManager is used unchecked, so it must exist before this runs.
void registerResourceExtensions() {
  ResourceManager->registerExtension(".dif", constructInterior);
  ResourceManager->registerExtension(".ter", constructTerrain);
  ResourceManager->registerExtension(".dts", constructTSShape);
  ResourceManager->registerExtension(".md2", constructTSShapeMD2);
  ResourceManager->registerExtension(".atlas", constructAtlas);
}

// The cast keeps the bit pattern, not the unsigned value: a mask of 0x80000000 becomes negative,
// yet still has just its top bit set when scripts combine it with others.
void registerGameVariables() {
  for (const TypeMaskName& entry : TypeMaskNames) Con::setIntVariable(entry.name, S32(entry.mask));
}
