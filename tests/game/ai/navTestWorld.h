#pragma once
// Pieces of a test level for the enemies, shared by the tests and the benchmark: a grid of
// navigation markers as mission script, and a block of static scenery that stops sight.

#include <string>

#include "core/types.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneObject.h"

// `new NavGraph(graph) { ... };` of w x h markers "N<x>_<y>" spaced apart, each leading to its
// neighbours across and along; `extra` goes inside the graph after them.
std::string navGridScript(const char* graph, S32 w, S32 h, F32 spacing, const std::string& extra = "");

// Static scenery whose object box stops rays and moving bodies.
class SightWall : public SceneObject {
  typedef SceneObject Parent;

 public:
  SightWall();
  DECLARE_CONOBJECT(SightWall);
  bool onAdd() override;
  bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override;
  void buildConvex(const Box3F& box, Convex* convex) override;
  // Registered in the root group at pos with that box and type; null when refused. Players
  // stand on terrain and run into interiors; plain static scenery only stops sight.
  static SightWall* place(const Point3F& pos, const Box3F& box, U32 type = StaticObjectType);
};
