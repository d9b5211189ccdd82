#pragma once
// The path search written the plain way, to check the real one against: linear selection of the
// nearest unvisited node, a linear search of the member list for each connection, and the path
// built by inserting at the front. Kept beside the tests and measured by the benchmark.

#include <cfloat>
#include <string>
#include <vector>

#include "console/sim/sim.h"
#include "core/stringFunctions.h"
#include "game/ai/navGraph.h"

inline std::vector<S32> literalNavPath(const NavGraph& graph, S32 start, S32 goal) {
  const S32 count = graph.getNodeCount();
  std::vector<F32> distance(size_t(count), FLT_MAX);
  std::vector<bool> visited(size_t(count), false);
  std::vector<S32> predecessor(size_t(count), -1);
  distance[size_t(start)] = 0.0f;
  for (;;) {
    S32 node = -1;
    F32 best = FLT_MAX;
    for (S32 i = 0; i < count; i++)
      if (!visited[size_t(i)] && distance[size_t(i)] < best) {
        best = distance[size_t(i)];
        node = i;
      }
    if (node < 0 || node == goal)
      break;
    visited[size_t(node)] = true;
    NavMarker* from = graph.getNode(node);
    if (!from)
      continue;
    const char* list = from->getConnections() ? from->getConnections() : "";
    const U32 names = StringUnit::getUnitCount(list, " \t\n");
    for (U32 k = 0; k < names; k++) {
      char name[256];
      StringUnit::getUnit(list, k, " \t\n", name, sizeof(name));
      NavMarker* to = nullptr;
      if (!Sim::findObject(name, to))
        continue;
      S32 j = -1;
      for (S32 m = 0; m < count; m++)
        if (graph.at(U32(m)) == to)
          j = m;
      if (j < 0)
        continue;
      const F32 sum = distance[size_t(node)] + (to->getPosition() - from->getPosition()).len();
      if (distance[size_t(j)] > sum) {
        distance[size_t(j)] = sum;
        predecessor[size_t(j)] = node;
      }
    }
  }
  std::vector<S32> path;
  for (S32 node = goal; predecessor[size_t(node)] != -1; node = predecessor[size_t(node)])
    path.insert(path.begin(), node);
  return path;
}
