// The archive password is read once at start-up, before any script could open an archive, and
// wiped at shutdown. The project's archives are mounted right after it, before the start script
// runs, and unmounted once every object that read from them is gone.

#include "core/resManager.h"
#include "core/zip/archiveMounts.h"
#include "core/zip/zipPassword.h"
#include "main/standardMainLoop.h"

namespace {
void loadPassword() { Zip::loadArchivePassword(); }
void mountProjectArchives() { Zip::mountArchivesIn(ResourceManager->getRoot()); }
MainLoopStep gArchivePassword(MainLoopStep::CoreInit, 0, "loadArchivePassword", loadPassword);
MainLoopStep gProjectArchives(MainLoopStep::CoreInit, 10, "mountProjectArchives", mountProjectArchives);
MainLoopStep gForgetArchivePassword(MainLoopStep::Shutdown, 0, "forgetArchivePassword",
                                    ZipPasswordState::reset);
MainLoopStep gUnmountProjectArchives(MainLoopStep::Shutdown, 0, "unmountProjectArchives",
                                     ArchiveMountState::reset);
}  // namespace
