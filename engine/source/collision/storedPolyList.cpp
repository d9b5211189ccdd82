/*
 * Appends each polygon to flat arrays, with its own copy of its vertices and indices that no other
 * polygon shares, and empties the arrays together so that no polygon outlives its indices.
 */
#include "collision/storedPolyList.h"

void StoredPolyList::clear() {
  AbstractPolyList::clear();
  mPolyList.clear();
  mIndexList.clear();
  mVertexList.clear();
}

void StoredPolyList::storePolygon(const Point3F* verts, U32 count, const PlaneF& plane, U32 material,
                                  U32 surfaceKey) {
  Poly poly;
  poly.plane = plane;
  poly.object = getObject();
  poly.material = material;
  poly.surfaceKey = surfaceKey;
  poly.vertexStart = U32(mIndexList.size());
  poly.vertexCount = count;
  for (U32 i = 0; i < count; i++) {
    mIndexList.push_back(U32(mVertexList.size()));
    mVertexList.push_back(verts[i]);
  }
  mPolyList.push_back(poly);
}
