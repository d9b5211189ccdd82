#pragma once
// The program's life: start-up (core, the game's steps, the command line, the start script), one
// main-loop step after another until quit(), and shutdown.
//
// One step, in order: pump the window's messages, advance time (at most 1024 ms), the server's
// ticks (before each, the scheduled events due by its time), the server's packets, the events due
// by the step's end, the client's ticks and frame, the client's packets, the canvas paint. Each
// tick sees its own time as the simulation time. Headless (no elapsed-time hook) every step is
// exactly 32 ms of virtual time and tick count, and 32 ms times the time scale of simulation time.

#include <string>

#include "core/types.h"

// The outside world the step calls into; each later layer fills its hook.
struct MainLoopHooks {
  void (*pumpMessages)() = nullptr;   // the window's message pump
  U32 (*elapsedMs)() = nullptr;       // milliseconds since the last step; unset: 32
  void (*paintCanvas)() = nullptr;    // runs only while the window can render

  static MainLoopHooks& get();
  static void reset();
};

// A start-up or shutdown step the game adds: a record built before main (or held by a test).
// Within a phase lower orders run first, equal orders by name.
class MainLoopStep {
public:
  enum Phase : U8 {
    CoreInit,   // right after the console and the simulation started
    GameInit,   // after the command line reached the scripts, before the start script
    Shutdown,   // after every object is gone, before the console stops
  };
  using Function = void (*)();

  MainLoopStep(Phase phase, S32 order, const char* name, Function fn);
  ~MainLoopStep();
  MainLoopStep(const MainLoopStep&) = delete;
  MainLoopStep& operator=(const MainLoopStep&) = delete;

  static void run(Phase phase);

private:
  Phase mPhase;
  S32 mOrder;
  const char* mName;
  Function mFn;
  MainLoopStep* mNext = nullptr;
  static inline MainLoopStep* sFirst = nullptr;   // constant-initialised: safe before main
};

// What one run of the program holds.
struct MainLoopState {
  static constexpr U32 TickMs = 32;
  static constexpr U32 MaxElapsedMs = 1024;

  bool initialised = false;
  bool quitRequested = false;
  std::string projectDir = ".";
  std::string startScript = "main.cs";
  // Scaled simulation time owed to the next step (time scales that do not divide evenly).
  F64 simTimeRemainder = 0.0;

  static MainLoopState& get();
  static void reset();
};

class StandardMainLoop {
public:
  // `game [-project DIR] [script] [args...]`: starts the console and the simulation, runs the
  // start-up steps, gives every argument to the scripts ($Game::argc, $Game::argv0, ...) and runs
  // the start script (DIR/main.cs unless one is named). False when the start script cannot run.
  static bool init(S32 argc, const char** argv);
  // One step; false once quit() was called.
  static bool doMainLoop();
  // "onExit", every object deleted, the shutdown steps, the console stopped.
  static void shutdown();
  // init, the steps until quit(), shutdown; the process's exit code.
  static S32 run(S32 argc, const char** argv);

  static void requestQuit() { MainLoopState::get().quitRequested = true; }
  static bool isQuitRequested() { return MainLoopState::get().quitRequested; }
};
