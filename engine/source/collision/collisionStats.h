#pragma once
// Counters of the collision work done, so tests can see that a body at rest does none.

#include "core/types.h"

struct CollisionStats {
  U32 extrusions = 0;          // ExtrudedPolyList::extrude calls
  U32 workingListUpdates = 0;  // Convex::updateWorkingList calls
  U32 lastUpdateMask = 0;      // the type mask of the last of them
};
extern CollisionStats gCollisionStats;
void resetCollisionStats();
