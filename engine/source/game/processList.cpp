#include "game/processList.h"

#include <algorithm>
#include <unordered_map>

#include "game/gameBase.h"
#include "game/gameConnection.h"
#include "game/move.h"
#include "platform/platformClocks.h"
#include "platform/profiler.h"

ProcessLists& ProcessLists::get() {
  static ProcessLists lists;
  return lists;
}

void ProcessLists::reset() {
  get().server.reset();
  get().client.reset();
}

ProcessList& gServerProcessList = ProcessLists::get().server;
ProcessList& gClientProcessList = ProcessLists::get().client;

void ProcessList::addObject(GameBase* obj) {
  if (!obj || obj->mProcessList == this)
    return;
  if (obj->mProcessList)
    obj->mProcessList->removeObject(obj);
  obj->mProcessList = this;
  mObjects.push_back(obj);
  mDirty = true;
}

void ProcessList::removeObject(GameBase* obj) {
  if (!obj || obj->mProcessList != this)
    return;
  obj->mProcessList = nullptr;
  mObjects.erase(std::remove(mObjects.begin(), mObjects.end(), obj), mObjects.end());
  mOrder.erase(std::remove(mOrder.begin(), mOrder.end(), obj), mOrder.end());
}

void ProcessList::reset() {
  for (GameBase* obj : mObjects)
    obj->mProcessList = nullptr;
  mObjects.clear();
  mOrder.clear();
  mDirty = false;
  mLastTime = 0;
  mLastTick = 0;
  mTotalTicks = 0;
  mLastDelta = 0.0f;
}

const std::vector<GameBase*>& ProcessList::getTickOrder() {
  if (mDirty)
    orderList();
  return mOrder;
}

void ProcessList::orderList() {
  // Depth first in the order objects were added: an object goes right after everything it waits
  // for. Links to objects on another list constrain nothing. processAfter keeps the links free of
  // loops; the in-progress mark makes a loop harmless anyway.
  mOrder.clear();
  mOrder.reserve(mObjects.size());
  enum Mark : U8 { None, InProgress, Done };
  std::unordered_map<GameBase*, Mark> marks;
  marks.reserve(mObjects.size());
  std::vector<GameBase*> chain;
  for (GameBase* start : mObjects) {
    chain.clear();
    for (GameBase* walk = start; walk && walk->mProcessList == this && marks[walk] == None;
         walk = walk->getProcessAfter()) {
      marks[walk] = InProgress;
      chain.push_back(walk);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      marks[*it] = Done;
      mOrder.push_back(*it);
    }
  }
  mDirty = false;
}

void ProcessList::tickObjects(GameBase* control, const Move* controlMove) {
  if (mDirty)
    orderList();
  // Ticks may delete objects (scripts do): walk a snapshot of self-clearing references.
  std::vector<SimObjectPtr<GameBase>> snapshot(mOrder.begin(), mOrder.end());
  for (SimObjectPtr<GameBase>& ptr : snapshot) {
    GameBase* obj = ptr.getObject();
    if (!obj || obj->mProcessList != this || !obj->isProcessingTick())
      continue;
    // A script called from the tick may delete the object: its memory stays until the tick ends.
    obj->incUseCount();
    if (mIsServer) {
      GameConnection* con = obj->getControllingClient();
      Move move;
      if (con && con->getControlObject() == obj)
        obj->processTick(con->getNextMove(&move) ? &move : nullptr);
      else
        obj->processTick(nullptr);
    } else {
      obj->processTick(obj == control ? controlMove : nullptr);
    }
    obj->decUseCount();
  }
  ++mTotalTicks;
}

namespace {
// A client tick sees its own time on the simulation clock; the clock goes back afterwards. The
// events due by then ran with the server's ticks, so none run here.
class ClientTickTime {
public:
  explicit ClientTickTime(SimTime tick) : mSaved(Platform::clocks().simTime) { Platform::clocks().simTime = tick; }
  ~ClientTickTime() { Platform::clocks().simTime = mSaved; }
  ClientTickTime(const ClientTickTime&) = delete;
  ClientTickTime& operator=(const ClientTickTime&) = delete;

private:
  SimTime mSaved;
};
}  // namespace

bool ProcessList::advanceServerTime(SimTime timeDelta) {
  PROFILE_SCOPE(AdvanceServerTime);
  SimTime targetTime = mLastTime + timeDelta;
  SimTime targetTick = targetTime - targetTime % TickMs;
  bool ticked = mLastTick != targetTick;
  while (mLastTick != targetTick) {
    mLastTick += TickMs;
    // What was scheduled before this tick happens first; the tick then sees its own time.
    Sim::advanceToTime(mLastTick);
    tickObjects(nullptr, nullptr);
  }
  mLastTime = targetTime;
  return ticked;
}

bool ProcessList::advanceClientTime(SimTime timeDelta) {
  PROFILE_SCOPE(AdvanceClientTime);
  SimTime targetTime = mLastTime + timeDelta;
  SimTime targetTick = (targetTime + TickMs - 1) / TickMs * TickMs;
  bool ticked = mLastTick != targetTick;
  while (mLastTick != targetTick) {
    mLastTick += TickMs;
    ClientTickTime tickTime(mLastTick);
    // The move is built every tick the connection is up; the control object predicts with it.
    GameConnection* con = GameConnection::getConnectionToServer();
    if (con && con->isConnected()) {
      Move move = con->collectMove();
      tickObjects(con->getControlObject(), &move);
    } else {
      tickObjects(nullptr, nullptr);
    }
  }
  mLastTime = targetTime;

  // The frame lies this far before the last tick.
  mLastDelta = F32((TickMs - targetTime % TickMs) % TickMs) / F32(TickMs);
  std::vector<SimObjectPtr<GameBase>> snapshot(getTickOrder().begin(), getTickOrder().end());
  for (SimObjectPtr<GameBase>& ptr : snapshot)
    if (GameBase* obj = ptr.getObject(); obj && obj->mProcessList == this)
      obj->interpolateTick(mLastDelta);
  F32 dt = F32(timeDelta) / 1000.0f;
  for (SimObjectPtr<GameBase>& ptr : snapshot)
    if (GameBase* obj = ptr.getObject(); obj && obj->mProcessList == this)
      obj->advanceTime(dt);
  return ticked;
}
