#include "game/ai/navGraph.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <functional>
#include <queue>
#include <unordered_map>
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
    if (nearest < 0 || dist < best) {
      nearest = i;
      best = dist;
    }
  }
  return nearest;
}

namespace {
constexpr const char* ConnectionSeparators = " \t\n";

// Calls fn with each name of a connection list, as a terminated string.
template <class Fn>
void forEachConnection(const char* list, Fn&& fn) {
  if (!list)
    return;
  char name[256];
  const char* p = list;
  while (*p) {
    p += std::strspn(p, ConnectionSeparators);
    const size_t len = std::strcspn(p, ConnectionSeparators);
    if (len == 0)
      break;
    const size_t kept = std::min(len, sizeof(name) - 1);
    std::memcpy(name, p, kept);
    name[kept] = '\0';
    fn(name);
    p += len;
  }
}
}  // namespace

void NavGraph::findPath(S32 start, S32 goal, std::vector<S32>* path) const {
  path->clear();
  const S32 count = getNodeCount();
  if (start < 0 || start >= count || goal < 0 || goal >= count)
    return;

  std::unordered_map<const SimObject*, S32> indexOf;
  indexOf.reserve(size_t(count));
  for (S32 i = 0; i < count; i++)
    if (NavMarker* marker = getNode(i))
      indexOf.emplace(marker, i);

  std::vector<F32> distance(size_t(count), FLT_MAX);
  std::vector<bool> visited(size_t(count), false);
  std::vector<S32> predecessor(size_t(count), -1);
  // Smallest distance first, ties to the lower index; an entry whose node was expanded is stale.
  using Entry = std::pair<F32, S32>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
  distance[size_t(start)] = 0.0f;
  open.emplace(0.0f, start);

  while (!open.empty()) {
    const S32 node = open.top().second;
    open.pop();
    if (visited[size_t(node)])
      continue;
    if (node == goal)
      break;
    visited[size_t(node)] = true;
    NavMarker* from = getNode(node);
    if (!from)
      continue;
    const Point3F fromPos = from->getPosition();
    forEachConnection(from->getConnections(), [&](const char* name) {
      SimObject* obj = Sim::findObject(name);
      auto it = obj ? indexOf.find(obj) : indexOf.end();
      if (it == indexOf.end())
        return;
      const S32 next = it->second;
      const F32 sum = distance[size_t(node)] + (getNodePosition(next) - fromPos).len();
      if (distance[size_t(next)] > sum) {
        distance[size_t(next)] = sum;
        predecessor[size_t(next)] = node;
        open.emplace(sum, next);
      }
    });
  }

  for (S32 node = goal; predecessor[size_t(node)] != -1; node = predecessor[size_t(node)])
    path->push_back(node);
  std::reverse(path->begin(), path->end());
}
