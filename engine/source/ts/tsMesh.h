#pragma once
// One mesh of a shape, in its node's space: vertices with normals and texture coordinates, and
// primitives (indexed triangle lists, each with a material slot). Meshes answer ray casts and
// hand their triangles to polygon lists.

#include <vector>

#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mPoint4.h"

class AbstractPolyList;
struct RayInfo;

class TSMesh {
 public:
  enum MeshType { StandardMeshType = 0, SkinMeshType = 1 };

  // An indexed triangle list: the only kind of primitive our meshes hold.
  struct Primitive {
    S32 start = 0;        // first index
    S32 numElements = 0;  // index count, a multiple of 3
    S32 matIndex = 0;     // material slot
  };

  // Sets `bounds`, `center` and `radius` from the vertices.
  void computeBounds();
  // Vertex normals from the faces, for meshes built without them.
  void computeNormals();
  // The vertex buffers of a drawn mesh; here it only marks the mesh as ready to draw.
  void createVBIB() { vbReady = true; }
  // Marks the mesh as part of the exact-collision model.
  void prepOpcodeCollision() { preparedForCollision = true; }

  U32 getTriangleCount() const;
  // Whether indices and primitives stay within the vertex and index lists.
  bool isValid() const;

  // The nearest triangle hit, front or back, with t in [0, 1]; the normal faces the ray's start.
  bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) const;
  // Adds every triangle, in mesh space (the list's transform places it).
  void buildPolyList(AbstractPolyList* polyList) const;

  std::vector<Point3F> verts;
  std::vector<Point3F> norms;
  std::vector<Point2F> tverts;
  // Per vertex, as importers supply them: normals in the file's own axis order and tangents.
  std::vector<Point3F> initialNorms;
  std::vector<Point4F> tangents;
  std::vector<U32> indices;
  std::vector<Primitive> primitives;
  Box3F bounds;
  Point3F center;
  F32 radius = 0.0f;
  MeshType meshType = StandardMeshType;
  S32 numFrames = 1;
  S32 numMatFrames = 1;
  S32 vertsPerFrame = 0;
  bool vbReady = false;
  bool preparedForCollision = false;
};
