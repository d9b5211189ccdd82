/*
 * Owns the window object; reset overwrites it, so references from get() stay valid.
 */
#include "platform/platformWindow.h"

namespace {
PlatformWindow gWindow;
}

PlatformWindow& PlatformWindow::get() { return gWindow; }

void PlatformWindow::reset() { gWindow = PlatformWindow(); }
