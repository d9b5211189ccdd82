#pragma once
// Process-wide platform state in one place, for start-up and for tests that need a clean slate.

namespace Platform {
// Clocks to zero, the window to its start-up state, the random source to its start-up seed.
void resetAll();
}  // namespace Platform
