/*
 * Registers the navigation classes and searches the marker graph for the nearest node and the
 * shortest route. A route search first takes a snapshot of the members in a MarkerIndex, then runs
 * Dijkstra's algorithm, resolving each connection from a name to an object and from there to a
 * member index. Members that are not markers keep their index, so indices match the member list,
 * but they lead nowhere and count as lying at the world origin.
 */
#include "game/ai/navGraph.h"

#include <algorithm>
#include <cfloat>
#include <functional>
#include <queue>
#include <cstdint>
#include <utility>

#include "console/consoleTypes.h"
#include "console/sim/sim.h"

IMPLEMENT_CONOBJECT(NavMarker);
IMPLEMENT_CONOBJECT(NavGraph);
IMPLEMENT_CONOBJECT(NavInfo);

// ---- NavMarker ---------------------------------------------------------------------------------

void NavMarker::initPersistFields() {
  Parent::initPersistFields();
  addField("Connections", TypeString, Offset(mConnections, NavMarker));
}

bool NavMarker::onAdd() {
  if (!Parent::onAdd())
    return false;
  // A small box for the editors; the marker stays out of the scene.
  setObjBox(Box3F(-0.15f, -0.15f, -0.15f, 0.15f, 0.15f, 0.15f));
  resetWorldBox();
  return true;
}

// ---- NavInfo -----------------------------------------------------------------------------------

void NavInfo::initPersistFields() {
  Parent::initPersistFields();
  addField("graphAssign", TypeString, Offset(mGraphAssign, NavInfo));
  addField("graphNodeAssign", TypeS32, Offset(mGraphNodeAssign, NavInfo));
  addField("patrolPath", TypeString, Offset(mPatrolPath, NavInfo));
}

// ---- NavGraph ----------------------------------------------------------------------------------

NavMarker* NavGraph::getNode(S32 index) const {
  // The range is checked while the index is still signed, because at() takes an unsigned one and
  // -1 would turn into a huge value.
  if (index < 0 || index >= getNodeCount())
    return nullptr;
  return dynamic_cast<NavMarker*>(at(U32(index)));
}

MatrixF NavGraph::getNodeTransform(S32 index) const {
  NavMarker* marker = getNode(index);
  return marker ? marker->getTransform() : MatrixF();
}

S32 NavGraph::findNearestNode(const Point3F& point) const {
  S32 nearest = -1;
  F32 best = FLT_MAX;
  for (S32 i = 0; i < getNodeCount(); i++) {
    const F32 dist = (getNodePosition(i) - point).len();
    // The first node is taken whatever its distance; after that the strict comparison keeps the
    // earlier of two equals. Distances 5, 3, 3 give index 1.
    if (nearest < 0 || dist < best) {
      nearest = i;
      best = dist;
    }
  }
  return nearest;
}

namespace {
bool isConnectionSeparator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Calls fn with each name of a connection list, as a terminated string.
template <class Fn>
void forEachConnection(const char* list, Fn&& fn) {
  if (!list)
    return;
  // A name longer than 255 characters is cut to fit, but the scan still moves past all of it, so
  // its tail is not read as another name.
  char name[256];
  const char* p = list;
  for (;;) {
    while (isConnectionSeparator(*p))
      p++;
    if (!*p)
      break;
    size_t len = 0;
    for (; p[len] && !isConnectionSeparator(p[len]); len++)
      if (len < sizeof(name) - 1)
        name[len] = p[len];
    name[std::min(len, sizeof(name) - 1)] = '\0';
    fn(static_cast<const char*>(name));
    p += len;
  }
}

// The graph's markers by object, made at the start of each search: open addressing over the
// object pointers, so a connection's index costs one probe or two.
class MarkerIndex {
 public:
  explicit MarkerIndex(const NavGraph& graph) {
    const S32 count = graph.getNodeCount();
    // The capacity is a power of two, so that the mask can replace a modulo, and at least twice
    // the member count. Twenty members need 40 slots and get 64. At least half the slots therefore
    // stay empty, which is what ends the probe loops here and in find().
    U32 capacity = 16;
    while (capacity < U32(count) * 2)
      capacity <<= 1;
    mSlots.assign(capacity, Slot());
    mMask = capacity - 1;
    mPositions.resize(size_t(count));
    mMarkers.resize(size_t(count));
    for (S32 i = 0; i < count; i++) {
      NavMarker* marker = graph.getNode(i);
      mMarkers[size_t(i)] = marker;
      // The origin stands in for a missing marker, as in getNodeTransform().
      mPositions[size_t(i)] = marker ? marker->getPosition() : Point3F(0.0f, 0.0f, 0.0f);
      if (!marker)
        continue;
      U32 slot = hash(marker);
      while (mSlots[slot].object)
        slot = (slot + 1) & mMask;
      mSlots[slot] = Slot{marker, i};
    }
  }
  // The member index of a marker of the graph, -1 for anything else.
  S32 find(const SimObject* obj) const {
    // The empty slot is tested before the comparison, so a null object, as from a name that
    // resolves to nothing, ends at -1 and never matches an empty slot.
    for (U32 slot = hash(obj);; slot = (slot + 1) & mMask) {
      if (!mSlots[slot].object)
        return -1;
      if (mSlots[slot].object == obj)
        return mSlots[slot].index;
    }
  }
  const Point3F& position(S32 index) const { return mPositions[size_t(index)]; }
  NavMarker* marker(S32 index) const { return mMarkers[size_t(index)]; }

 private:
  struct Slot {
    const SimObject* object = nullptr;
    S32 index = -1;
  };
  U32 hash(const SimObject* obj) const {
    return U32((U64(reinterpret_cast<uintptr_t>(obj)) * 0x9E3779B97F4A7C15ull) >> 32) & mMask;
  }
  std::vector<Slot> mSlots;
  U32 mMask = 0;
  std::vector<Point3F> mPositions;
  std::vector<NavMarker*> mMarkers;
};
}  // namespace

void NavGraph::findPath(S32 start, S32 goal, std::vector<S32>* path) const {
  path->clear();
  const S32 count = getNodeCount();
  if (start < 0 || start >= count || goal < 0 || goal >= count)
    return;

  // Built once per search and valid only for it: it holds raw marker pointers and copied
  // positions.
  const MarkerIndex markers(*this);
  std::vector<F32> distance(size_t(count), FLT_MAX);
  std::vector<U8> visited(size_t(count), 0);
  std::vector<S32> predecessor(size_t(count), -1);
  // Smallest distance first, ties to the lower index; an entry whose node was expanded is stale.
  using Entry = std::pair<F32, S32>;
  std::vector<Entry> storage;
  storage.reserve(size_t(count));
  // The reserved vector is moved in so that the queue starts with its storage; std::greater turns
  // the default largest-first queue into a smallest-first one.
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open(std::greater<Entry>(), std::move(storage));
  distance[size_t(start)] = 0.0f;
  open.emplace(0.0f, start);

  while (!open.empty()) {
    const S32 node = open.top().second;
    open.pop();
    // A node is queued again each time its distance drops, and the old entries stay in the queue.
    // The first one popped carries the smallest distance, so later ones are skipped.
    if (visited[size_t(node)])
      continue;
    // The goal's distance is final once it is popped, not when it is first reached, so stopping
    // any earlier could miss a shorter route.
    if (node == goal)
      break;
    visited[size_t(node)] = 1;
    NavMarker* from = markers.marker(node);
    if (!from)
      continue;
    const Point3F& fromPos = markers.position(node);
    forEachConnection(from->getConnections(), [&](const char* name) {
      const S32 next = markers.find(Sim::findObject(name));
      if (next < 0)
        return;
      // Lengths are never negative, so no sum falls below the start's 0. The start thus keeps
      // predecessor -1, even on a cycle, and the walk back from the goal ends there.
      const F32 sum = distance[size_t(node)] + (markers.position(next) - fromPos).len();
      if (distance[size_t(next)] > sum) {
        distance[size_t(next)] = sum;
        predecessor[size_t(next)] = node;
        open.emplace(sum, next);
      }
    });
  }

  // Walks back from the goal and leaves out the start. With start 0, predecessor[3] = 1 and
  // predecessor[1] = 0, goal 3 pushes 3, 1, which is reversed to 1, 3. An unreached goal has
  // predecessor -1 and leaves the path empty.
  for (S32 node = goal; predecessor[size_t(node)] != -1; node = predecessor[size_t(node)])
    path->push_back(node);
  std::reverse(path->begin(), path->end());
}
