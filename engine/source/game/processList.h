#pragma once
// The two lists of game objects that tick: the server's, which ticks every 32 ms with the moves
// the clients sent, and the client's, which also ticks, then interpolates and advances once per
// frame. Ticks fall on whole multiples of 32 ms of the list's own clock, which keeps step with
// simulation time: a tick at k x 32 ms sees Sim::getCurrentTime() = k x 32.

#include <vector>

#include "console/sim/sim.h"
#include "core/types.h"

class GameBase;

class ProcessList {
public:
  static constexpr U32 TickMs = 32;
  static constexpr F32 TickSec = 0.032f;

  explicit ProcessList(bool isServer) : mIsServer(isServer) {}
  ProcessList(const ProcessList&) = delete;
  ProcessList& operator=(const ProcessList&) = delete;

  bool isServer() const { return mIsServer; }

  // At the end of the tick order (off any other list first); adding again changes nothing.
  void addObject(GameBase* obj);
  void removeObject(GameBase* obj);
  // processAfter links changed: the tick order is rebuilt before the next tick.
  void markDirty() { mDirty = true; }

  // Server: runs every tick due up to the list's time plus timeDelta; before each, simulation time
  // advances to the tick's time, running the events due by then. An object a client controls
  // ticks with that client's next move (none when it sent none); an object another object
  // drives is left to it. True when at least one tick ran.
  bool advanceServerTime(SimTime timeDelta);
  // Client: runs the ticks due (rounded up to the next tick), each seeing its own time as the
  // simulation time, the control object of the connection to the server with the move built for
  // that tick; then every object's interpolateTick and advanceTime. True when a tick ran.
  bool advanceClientTime(SimTime timeDelta);

  SimTime getLastTime() const { return mLastTime; }
  U32 getTotalTicks() const { return mTotalTicks; }
  // The interpolation delta of the last client advance: the fraction of a tick the frame lies
  // before the last tick.
  F32 getLastDelta() const { return mLastDelta; }

  // The objects in tick order.
  const std::vector<GameBase*>& getTickOrder();
  U32 size() const { return U32(mObjects.size()); }

  // Empty, clock at zero.
  void reset();

private:
  void orderList();
  void tickObjects(GameBase* control, const struct Move* controlMove);

  bool mIsServer;
  bool mDirty = false;
  std::vector<GameBase*> mObjects;   // in the order they were added
  std::vector<GameBase*> mOrder;     // tick order
  SimTime mLastTime = 0;
  SimTime mLastTick = 0;
  U32 mTotalTicks = 0;
  F32 mLastDelta = 0.0f;
};

// The process's two lists, reset together.
struct ProcessLists {
  ProcessList server{true};
  ProcessList client{false};

  static ProcessLists& get();
  // Both lists emptied and their clocks zeroed (objects still registered keep ticking nowhere).
  static void reset();
};

extern ProcessList& gServerProcessList;
extern ProcessList& gClientProcessList;
