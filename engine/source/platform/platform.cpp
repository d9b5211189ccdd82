/*
 * Runs the start-up reset of each platform module; gRandGen is left as it is.
 */
#include "platform/platform.h"

#include "platform/platformClocks.h"
#include "platform/platformRandom.h"
#include "platform/platformWindow.h"

namespace Platform {

void resetAll() {
  resetClocks();
  PlatformWindow::reset();
  resetRandom();
}

}  // namespace Platform
