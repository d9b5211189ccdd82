#include "main/standardMainLoop.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "console/sim/sim.h"
#include "core/resManager.h"
#include "game/gameConnection.h"
#include "game/gameFunctions.h"
#include "game/missionEditing.h"
#include "game/moveManager.h"
#include "game/processList.h"
#include "main/programLog.h"
#include "platform/platform.h"
#include "platform/platformClocks.h"
#include "platform/platformWindow.h"
#include "platform/profiler.h"
#include "sim/netState.h"

// ---- hooks and steps ---------------------------------------------------------------------------

MainLoopHooks& MainLoopHooks::get() {
  static MainLoopHooks hooks;
  return hooks;
}

void MainLoopHooks::reset() { get() = MainLoopHooks(); }

MainLoopStep::MainLoopStep(Phase phase, S32 order, const char* name, Function fn)
    : mPhase(phase), mOrder(order), mName(name ? name : ""), mFn(fn), mNext(sFirst) {
  sFirst = this;
}

MainLoopStep::~MainLoopStep() {
  for (MainLoopStep** link = &sFirst; *link; link = &(*link)->mNext)
    if (*link == this) {
      *link = mNext;
      break;
    }
}

void MainLoopStep::run(Phase phase) {
  std::vector<MainLoopStep*> steps;
  for (MainLoopStep* step = sFirst; step; step = step->mNext)
    if (step->mPhase == phase && step->mFn)
      steps.push_back(step);
  // Insertion sort keeps it stable and small; there are a handful of steps.
  for (size_t i = 1; i < steps.size(); ++i)
    for (size_t j = i; j > 0; --j) {
      MainLoopStep* a = steps[j - 1];
      MainLoopStep* b = steps[j];
      if (a->mOrder < b->mOrder || (a->mOrder == b->mOrder && std::strcmp(a->mName, b->mName) <= 0))
        break;
      std::swap(steps[j - 1], steps[j]);
    }
  for (MainLoopStep* step : steps)
    step->mFn();
}

MainLoopState& MainLoopState::get() {
  static MainLoopState state;
  return state;
}

void MainLoopState::reset() { get() = MainLoopState(); }

// ---- start-up ----------------------------------------------------------------------------------

namespace {
// The project directory and the start script from the command line.
void parseCommandLine(S32 argc, const char** argv) {
  MainLoopState& state = MainLoopState::get();
  S32 i = 1;
  if (i + 1 < argc && std::strcmp(argv[i], "-project") == 0) {
    state.projectDir = argv[i + 1];
    i += 2;
  }
  if (i < argc && argv[i][0] != '-')
    state.startScript = argv[i];
}

// The start script as the user would find it: a relative one lies in the project folder.
std::string startScriptPath() {
  const MainLoopState& state = MainLoopState::get();
  if (state.startScript.empty() || state.startScript[0] == '/' || state.projectDir.empty() || state.projectDir == ".")
    return state.startScript;
  return state.projectDir + "/" + state.startScript;
}

// The project folder is the mod root: the resource manager's root, so its files are found under
// their paths inside it wherever the program was started, and what "~/" names.
void enterProjectFolder() {
  ResourceManager->setRoot(MainLoopState::get().projectDir.c_str());
  Con::setModRoot("");
}

void leaveProjectFolder() {
  Con::setModRoot(nullptr);
  ResourceManager->setRoot(".");
}

void resetGameState() {
  ProcessLists::reset();
  MoveManager::reset();
  GameCameraState::reset();
  MissionEditing::reset();
}
}  // namespace

bool StandardMainLoop::init(S32 argc, const char** argv) {
  MainLoopState::reset();
  MainLoopState& state = MainLoopState::get();
  parseCommandLine(argc, argv);

  // Core: a clean platform, the program's console output, the console with every class, the
  // simulation.
  Platform::resetAll();
  ProgramLog::open(state.projectDir + "/console.log");
  Con::init();
  Sim::init();
  enterProjectFolder();
  resetGameState();
  state.initialised = true;
  MainLoopStep::run(MainLoopStep::CoreInit);

  Con::setIntVariable("Game::argc", argc);
  for (S32 i = 0; i < argc; ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), "Game::argv%d", i);
    Con::setVariable(name, argv[i]);
  }
  MainLoopStep::run(MainLoopStep::GameInit);

  // Run by its path inside the project folder, which is how every file of the project is named.
  if (!Con::executeFile(state.startScript.c_str())) {
    Con::errorf("The start script %s could not be run.", startScriptPath().c_str());
    return false;
  }
  return true;
}

// ---- the step ----------------------------------------------------------------------------------

bool StandardMainLoop::doMainLoop() {
  PROFILE_SCOPE(MainLoop);
  MainLoopHooks& hooks = MainLoopHooks::get();
  MainLoopState& state = MainLoopState::get();

  if (hooks.pumpMessages)
    hooks.pumpMessages();

  U32 elapsed = hooks.elapsedMs ? hooks.elapsedMs() : MainLoopState::TickMs;
  // A long stall (a debugger, a slow load) is not caught up all at once.
  if (elapsed > MainLoopState::MaxElapsedMs)
    elapsed = MainLoopState::MaxElapsedMs;
  Platform::setVirtualMilliseconds(Platform::getVirtualMilliseconds() + elapsed);
  Platform::setTickCount(Platform::getTickCount() + elapsed);
  F64 scale = Platform::getTimeScale();
  F64 scaled = F64(elapsed) * (scale > 0.0 ? scale : 0.0) + state.simTimeRemainder;
  SimTime timeDelta = SimTime(scaled);
  state.simTimeRemainder = scaled - F64(timeDelta);

  // Each server tick runs the events due by its time first; the rest of the step's events run
  // after the server's packets.
  const SimTime stepEnd = Sim::getCurrentTime() + timeDelta;
  if (gServerProcessList.advanceServerTime(timeDelta))
    if (NetConnection* con = NetConnection::getLocalClientConnection())
      con->sendPacket();

  Sim::advanceToTime(stepEnd);

  if (gClientProcessList.advanceClientTime(timeDelta))
    if (NetConnection* con = NetConnection::getConnectionToServer())
      con->sendPacket();

  if (hooks.paintCanvas && PlatformWindow::get().canRender())
    hooks.paintCanvas();

  return !state.quitRequested;
}

// ---- shutdown ----------------------------------------------------------------------------------

void StandardMainLoop::shutdown() {
  MainLoopState& state = MainLoopState::get();
  if (!state.initialised)
    return;
  if (Con::isFunction("onExit"))
    Con::executef(1, "onExit");
  Sim::shutdown();
  resetGameState();
  NetState::reset();
  MainLoopStep::run(MainLoopStep::Shutdown);
  leaveProjectFolder();
  Con::shutdown();
  ProgramLog::close();
  state.initialised = false;
}

S32 StandardMainLoop::run(S32 argc, const char** argv) {
  bool started = init(argc, argv);
  if (started)
    while (doMainLoop()) {
    }
  shutdown();
  return started ? 0 : 1;
}

ConsoleFunction(quit, void, 1, 1, "quit() ends the game after the current step.") { StandardMainLoop::requestQuit(); }
