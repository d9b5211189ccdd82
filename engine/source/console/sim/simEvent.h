#pragma once
// Events in the simulation's queue, and the console call event that `schedule` posts.

#include <string>
#include <vector>

#include "console/sim/sim.h"

class SimEvent {
public:
  virtual ~SimEvent() = default;
  // Runs at the event's time; obj is the event's object, still alive.
  virtual void process(SimObject* obj) = 0;

  SimTime time = 0;
  U32 sequenceCount = 0;   // the event's id
  SimObject* destObject = nullptr;
  // Posted while events were being run up to this time: it waits for a later advance.
  bool held = false;
  SimTime heldThrough = 0;
};

// Calls argv[0] with the stored arguments when it fires: as a method of the event's object when
// onObject (argv[1] becomes the object's id), else as a global function.
class SimConsoleEvent : public SimEvent {
public:
  SimConsoleEvent(S32 argc, const char** argv, bool onObject);
  void process(SimObject* obj) override;

private:
  std::vector<std::string> mArgs;
  bool mOnObject;
};
