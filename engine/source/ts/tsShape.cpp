/*
 * Answers look-ups on a shape kept as flat lists that refer to each other by index. A name is
 * resolved first to its place in the shared name list, and the node, object, detail and sequence
 * searches then compare only that index. Node transforms are composed from parent-relative
 * defaults, and the bounds and the collision accelerator carry mesh vertices into shape space
 * through them. The accelerator is cached per detail, while the translucency flags are a snapshot
 * that only another call refreshes.
 */
#include "ts/tsShape.h"

#include <algorithm>
#include <cmath>

#include "core/stringFunctions.h"

// Blends the two frames around pos. With 4 frames and pos 0.6, f is 2.4, hi is 3 and lo is 2, so
// groundTranslations[1] and groundTranslations[2] are mixed with k = 0.4. A sequence without
// frames gives the identity.
void TSShape::Sequence::getGround(F32 pos, MatrixF* mat) const {
  mat->identity();
  const size_t count = groundTranslations.size();
  if (count == 0) return;
  pos = std::clamp(pos, 0.0f, 1.0f);
  // Frame i sits at (i + 1) / count; before the first frame the start is the identity.
  const F32 f = pos * F32(count);
  S32 hi = S32(std::ceil(f));
  if (hi < 1) return;  // exactly at the start
  if (size_t(hi) > count) hi = S32(count);
  const S32 lo = hi - 1;
  const F32 k = f - F32(lo);
  const Point3F t0 = lo == 0 ? Point3F(0, 0, 0) : groundTranslations[lo - 1];
  // Shapes made by hand may carry no rotation frames; those turn nothing.
  auto rotationAt = [&](S32 i) { return size_t(i) < groundRotations.size() ? groundRotations[i] : QuatF(); };
  const QuatF q0 = lo == 0 ? QuatF() : rotationAt(lo - 1);
  const Point3F& t1 = groundTranslations[hi - 1];
  const QuatF q1 = rotationAt(hi - 1);
  QuatF q;
  q.interpolate(q0, q1, k);
  q.setMatrix(mat);
  Point3F t;
  t.interpolate(t0, t1, k);
  mat->setPosition(t);
}

TSShape::TSShape() : materialList(std::make_unique<TSMaterialList>()) {
  // A minimum above the maximum marks the box as invalid until the builder's finish sets real
  // bounds.
  bounds = Box3F(Point3F(1.0f, 1.0f, 1.0f), Point3F(-1.0f, -1.0f, -1.0f));
}

TSShape::~TSShape() = default;

S32 TSShape::findName(const char* name) const {
  if (!name) return -1;
  for (size_t i = 0; i < names.size(); i++)
    if (dStricmp(names[i].c_str(), name) == 0) return S32(i);
  return -1;
}

// The pointer leads into the name list, so adding or changing a name can invalidate it. A bad
// index gives an empty string rather than null, which lets callers search the result directly.
const char* TSShape::getName(S32 nameIndex) const {
  return nameIndex >= 0 && size_t(nameIndex) < names.size() ? names[nameIndex].c_str() : "";
}

S32 TSShape::addName(const char* name) {
  S32 index = findName(name);
  if (index >= 0) return index;
  names.emplace_back(name ? name : "");
  return S32(names.size() - 1);
}

// One entry may serve a node, an object and a detail of the same name, so a rename reaches
// everything that holds this index.
void TSShape::setName(S32 nameIndex, const char* name) {
  if (nameIndex >= 0 && size_t(nameIndex) < names.size()) names[nameIndex] = name ? name : "";
}

S32 TSShape::findNode(S32 nameIndex) const {
  // An unnamed node also holds -1, so without this test a name that findName missed would match
  // the first unnamed node.
  if (nameIndex < 0) return -1;
  for (size_t i = 0; i < nodes.size(); i++)
    if (nodes[i].nameIndex == nameIndex) return S32(i);
  return -1;
}
S32 TSShape::findNode(const char* name) const { return findNode(findName(name)); }

S32 TSShape::findObject(const char* name) const {
  S32 nameIndex = findName(name);
  if (nameIndex < 0) return -1;
  for (size_t i = 0; i < objects.size(); i++)
    if (objects[i].nameIndex == nameIndex) return S32(i);
  return -1;
}

S32 TSShape::findDetail(S32 nameIndex) const {
  if (nameIndex < 0) return -1;
  for (size_t i = 0; i < details.size(); i++)
    if (details[i].nameIndex == nameIndex) return S32(i);
  return -1;
}
S32 TSShape::findDetail(const char* name) const { return findDetail(findName(name)); }

S32 TSShape::findSequence(S32 nameIndex) const {
  if (nameIndex < 0) return -1;
  for (size_t i = 0; i < sequences.size(); i++)
    if (sequences[i].nameIndex == nameIndex) return S32(i);
  return -1;
}
S32 TSShape::findSequence(const char* name) const { return findSequence(findName(name)); }

namespace {
MatrixF nodeLocalTransform(const TSShape::Node& node) {
  MatrixF local;
  QuatF rot = node.defaultRotation;
  if (rot.lenSquared() < 1e-12f) rot.identity();  // an all-zero rotation stands unrotated
  rot.setMatrix(&local);
  local.setPosition(node.defaultTranslation);
  return local;
}
}  // namespace

void TSShape::getNodeWorldTransform(S32 node, MatrixF* mat) const {
  mat->identity();
  // Walk up the chain; the builder refuses cycles, the bound guards a hand-made shape.
  size_t guard = 0;
  // Each parent is applied on the left, so for the chain 2, 1, 0 the result grows from L2 to L1 *
  // L2 to L0 * L1 * L2. A node index outside the list leaves the identity.
  while (node >= 0 && size_t(node) < nodes.size() && guard++ <= nodes.size()) {
    mat->mulL(nodeLocalTransform(nodes[node]));
    node = nodes[node].parentIndex;
  }
}

void TSShape::getNodeWorldTransforms(std::vector<MatrixF>* out) const {
  out->resize(nodes.size());
  for (size_t n = 0; n < nodes.size(); n++) {
    MatrixF& world = (*out)[n] = nodeLocalTransform(nodes[n]);
    const S32 parent = nodes[n].parentIndex;
    // The parent's entry is ready only when it comes earlier in the list; a node whose parent does
    // not is treated as a root.
    if (parent >= 0 && size_t(parent) < n) world.mulL((*out)[size_t(parent)]);
  }
}

TSMesh* TSShape::getMesh(S32 object, S32 detail) const {
  if (object < 0 || size_t(object) >= objects.size()) return nullptr;
  const Object& obj = objects[object];
  if (detail < 0 || size_t(detail) >= obj.meshIndices.size()) return nullptr;
  S32 mesh = obj.meshIndices[detail];
  if (mesh < 0 || size_t(mesh) >= meshes.size()) return nullptr;
  return meshes[mesh].get();
}

void TSShape::computeBounds(S32 detail, Box3F& box) const {
  std::vector<MatrixF> transforms;
  getNodeWorldTransforms(&transforms);
  computeBounds(detail, box, transforms);
}

void TSShape::computeBounds(S32 detail, Box3F& box, const std::vector<MatrixF>& nodeTransforms) const {
  // Starting inside out lets the first vertex set both corners, and leaves the box invalid when no
  // mesh is found, which finish tests for.
  box = Box3F(Point3F(1e10f, 1e10f, 1e10f), Point3F(-1e10f, -1e10f, -1e10f));
  for (size_t o = 0; o < objects.size(); o++) {
    const TSMesh* mesh = getMesh(S32(o), detail);
    if (!mesh) continue;
    const S32 node = objects[o].nodeIndex;
    const MatrixF mat = node >= 0 && size_t(node) < nodeTransforms.size() ? nodeTransforms[size_t(node)] : MatrixF();
    for (const Point3F& v : mesh->verts) {
      Point3F p;
      mat.mulP(v, &p);
      box.extend(p);
    }
  }
}

const TSShape::ConvexHullAccelerator* TSShape::getAccelerator(S32 detail) {
  if (detail < 0 || size_t(detail) >= details.size()) return nullptr;
  // Follows details added since the last call. The list holds pointers, so growing it leaves
  // accelerators handed out earlier in place. A detail once built is not rebuilt when its meshes
  // or nodes change.
  if (mAccelerators.size() < details.size()) mAccelerators.resize(details.size());
  if (mAccelerators[detail]) return mAccelerators[detail].get();

  // Vertices in shape space, shared between meshes where they coincide; faces are the detail's
  // triangles, edges their sides without repeats.
  auto accel = std::make_unique<ConvexHullAccelerator>();
  // Returns the first listed vertex that equals p within 1e-5, or adds p. vertexEdges and
  // vertexFaces grow with vertexList so that one index serves all three.
  auto vertexOf = [&](const Point3F& p) {
    for (size_t i = 0; i < accel->vertexList.size(); i++)
      if (accel->vertexList[i].equal(p, 1e-5f)) return S32(i);
    accel->vertexList.push_back(p);
    accel->vertexEdges.emplace_back();
    accel->vertexFaces.emplace_back();
    return S32(accel->vertexList.size() - 1);
  };
  auto edgeOf = [&](S32 a, S32 b) {
    for (size_t i = 0; i < accel->edges.size(); i++) {
      const auto& e = accel->edges[i];
      // Neighbouring triangles with the same winding run along a shared side in opposite
      // directions, so both orders count as one edge: a quad split in two has 5 edges, not 6.
      if ((e.v0 == a && e.v1 == b) || (e.v0 == b && e.v1 == a)) return;
    }
    accel->edges.push_back({a, b});
    S32 index = S32(accel->edges.size() - 1);
    accel->vertexEdges[a].push_back(index);
    accel->vertexEdges[b].push_back(index);
  };
  for (size_t o = 0; o < objects.size(); o++) {
    const TSMesh* mesh = getMesh(S32(o), detail);
    if (!mesh) continue;
    MatrixF mat;
    getNodeWorldTransform(objects[o].nodeIndex, &mat);
    for (const TSMesh::Primitive& prim : mesh->primitives) {
      // Only whole triples are taken: with 7 elements i takes the values 0 and 3.
      for (S32 i = 0; i + 2 < prim.numElements; i += 3) {
        S32 v[3];
        Point3F p[3];
        for (S32 k = 0; k < 3; k++) {
          mat.mulP(mesh->verts[mesh->indices[prim.start + i + k]], &p[k]);
          v[k] = vertexOf(p[k]);
        }
        ConvexHullAccelerator::Face face;
        face.verts = {v[0], v[1], v[2]};
        // Corners that run counter-clockwise seen from outside give an outward normal.
        face.normal = mCross(p[1] - p[0], p[2] - p[0]);
        face.normal.normalize();
        accel->faces.push_back(face);
        S32 faceIndex = S32(accel->faces.size() - 1);
        for (S32 k = 0; k < 3; k++) {
          accel->vertexFaces[v[k]].push_back(faceIndex);
          edgeOf(v[k], v[(k + 1) % 3]);
        }
      }
    }
  }
  mAccelerators[detail] = std::move(accel);
  return mAccelerators[detail].get();
}

bool TSShape::preloadMaterialList() {
  if (!materialList) return true;
  materialList->mapMaterials();
  for (U32 i = 0; i < materialList->size(); i++) {
    MatInstance* inst = materialList->getMaterialInst(i);
    if (!inst || !inst->getMaterial()) continue;
    StringTableEntry file = inst->getMaterial()->getDiffuseTextureName();
    if (file && !inst->getTexture(0)) return false;
  }
  return true;
}

// One translucent primitive at any detail marks the object for all details. The flags are rebuilt
// from scratch, so call this again after meshes or material flags change.
void TSShape::findTranslucentObjects() {
  objectTranslucent.assign(objects.size(), false);
  for (size_t o = 0; o < objects.size(); o++) {
    for (S32 mesh : objects[o].meshIndices) {
      if (mesh < 0 || size_t(mesh) >= meshes.size()) continue;
      for (const TSMesh::Primitive& prim : meshes[mesh]->primitives)
        if (materialList && (materialList->getFlags(U32(prim.matIndex)) & TSMaterialList::Translucent))
          objectTranslucent[o] = true;
    }
  }
}

bool TSShape::hasCollisionMeshes() const {
  for (size_t o = 0; o < objects.size(); o++) {
    // The name alone is not enough: the object must also have a mesh at some detail.
    // TSShapeInstance::prepCollision uses the answer to decide whether to prepare only the objects
    // so named.
    if (objects[o].nameIndex < 0 || !dStrstr(getName(objects[o].nameIndex), "ColMesh")) continue;
    for (size_t d = 0; d < objects[o].meshIndices.size(); d++)
      if (getMesh(S32(o), S32(d))) return true;
  }
  return false;
}
