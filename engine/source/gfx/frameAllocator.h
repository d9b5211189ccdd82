#pragma once
// The per-frame scratch allocator. Nothing allocates from it here; only its water mark is kept,
// which the 3-D view resets around its passes.

#include "core/types.h"

class FrameAllocator {
 public:
  static void setWaterMark(U32 mark);
  static U32 getWaterMark();
};
