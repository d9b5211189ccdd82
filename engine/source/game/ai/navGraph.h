#pragma once
// The enemies' navigation graph: a group of hand-placed markers, each naming the markers it leads
// to. A node is a member of the graph, its index its place in the member list. Markers are never
// added to the scene: nothing draws them and no ray finds them.

#include <vector>

#include "console/sim/simSet.h"
#include "sceneGraph/sceneObject.h"

class NavMarker : public SceneObject {
  typedef SceneObject Parent;

 public:
  NavMarker() = default;
  DECLARE_CONOBJECT(NavMarker);
  // "Connections": the names of the markers this one leads to, separated by " \t\n".
  static void initPersistFields();
  bool onAdd() override;
  const char* getConnections() const { return mConnections; }

 private:
  const char* mConnections = nullptr;
};

class NavGraph : public SimGroup {
  typedef SimGroup Parent;

 public:
  NavGraph() = default;
  DECLARE_CONOBJECT(NavGraph);

  S32 getNodeCount() const { return S32(size()); }
  // Member index as a marker; null out of range or for a member that is not one.
  NavMarker* getNode(S32 index) const;
  // The marker's transform; the identity (the world origin) when there is no marker.
  MatrixF getNodeTransform(S32 index) const;
  Point3F getNodePosition(S32 index) const { return getNodeTransform(index).getPosition(); }
  // The first node strictly nearer than every earlier one; -1 for an empty graph.
  S32 findNearestNode(const Point3F& point) const;
  // The shortest route from start to goal along the connections, weighted by straight-line
  // distance: the nodes after start up to goal, empty when goal is start or out of reach.
  // Connections are read anew on every search, since names, objects and fields may change.
  void findPath(S32 start, S32 goal, std::vector<S32>* path) const;
};

// Level data for the scripts only.
class NavInfo : public SimObject {
  typedef SimObject Parent;

 public:
  NavInfo() = default;
  DECLARE_CONOBJECT(NavInfo);
  // "graphAssign", "graphNodeAssign", "patrolPath".
  static void initPersistFields();

 protected:
  // Read by the scripts through the field table only.
  const char* mGraphAssign = nullptr;
  S32 mGraphNodeAssign = -1;
  const char* mPatrolPath = nullptr;
};
