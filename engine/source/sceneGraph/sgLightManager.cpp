/*
 * Keeps one shared record of light set-up and clean-up calls, created the first time record() runs
 * and kept until the program ends.
 */
#include "sceneGraph/sgLightManager.h"

sgLightManager::Record& sgLightManager::record() {
  static Record r;
  return r;
}

void sgLightManager::sgSetupView(const Point2I& offset, const Point2I& extent) {
  Record& r = record();
  ++r.setupCount;
  r.lastOffset = offset;
  r.lastExtent = extent;
  r.viewSetUp = true;
}

void sgLightManager::sgCleanupView() {
  Record& r = record();
  ++r.cleanupCount;
  r.viewSetUp = false;
}
