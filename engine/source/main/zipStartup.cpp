// The archive password is read once at start-up, before any script could open an archive, and
// wiped at shutdown.

#include "core/zip/zipPassword.h"
#include "main/standardMainLoop.h"

namespace {
void loadPassword() { Zip::loadArchivePassword(); }
MainLoopStep gArchivePassword(MainLoopStep::CoreInit, 0, "loadArchivePassword", loadPassword);
MainLoopStep gForgetArchivePassword(MainLoopStep::Shutdown, 0, "forgetArchivePassword",
                                    ZipPasswordState::reset);
}  // namespace
