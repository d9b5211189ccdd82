#pragma once
// The scene's light manager, as far as the 3-D view uses it: it sets up lighting for the view
// about to be drawn and cleans up after it. Our stand-in records both (counts and the last rect,
// so a long run does not grow).

#include "core/types.h"
#include "math/mPoint2.h"

class sgLightManager {
 public:
  struct Record {
    U32 setupCount = 0;
    U32 cleanupCount = 0;
    Point2I lastOffset;     // the update rect of the last set-up
    Point2I lastExtent;
    bool viewSetUp = false; // between a set-up and its clean-up
  };

  static void sgSetupView(const Point2I& offset, const Point2I& extent);
  static void sgCleanupView();
  static bool isViewSetUp() { return record().viewSetUp; }
  static const Record& getRecord() { return record(); }
  static void reset() { record() = Record(); }

 private:
  static Record& record();
};
