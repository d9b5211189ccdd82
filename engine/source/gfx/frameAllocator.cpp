/*
 * The mark lives in gfxState(), so GFXDevice::resetState discards it.
 */
#include "gfx/frameAllocator.h"

#include "gfx/gfxDeviceState.h"

void FrameAllocator::setWaterMark(U32 mark) { gfxState().waterMark = mark; }
U32 FrameAllocator::getWaterMark() { return gfxState().waterMark; }
