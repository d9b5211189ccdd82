#pragma once
// A convex body as points, outward planes and edges: what the extruded poly list sweeps.

#include <vector>

#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPlane.h"

class Polyhedron {
 public:
  struct Edge {
    U32 vertex[2];
  };

  std::vector<Point3F> pointList;
  std::vector<PlaneF> planeList;
  std::vector<Edge> edgeList;

  // The eight corners of `box` placed by `transform`, its six outward planes and twelve edges.
  void buildBox(const MatrixF& transform, const Box3F& box);
};
