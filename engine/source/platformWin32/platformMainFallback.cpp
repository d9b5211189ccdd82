// Programs that link the shell but not a platform main (no main loop linked in) still link; their
// entry then has nothing to run. The main loop's definition takes precedence over this one.

#include "console/console.h"
#include "platformWin32/platformMain.h"

__attribute__((weak)) S32 platformMain(S32, const char**) {
  Con::errorf("platformMain: no main loop linked into this program");
  return 1;
}
