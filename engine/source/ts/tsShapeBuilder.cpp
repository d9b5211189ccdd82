/*
 * Assembles a shape step by step: the calls that add nodes, details, objects, sequences and
 * materials return an index, which later calls take as a reference. References are mostly stored
 * as given, and finish checks them together before it derives normals, bounds, links and counts. A
 * lower-cased name table runs beside the shape's name list so that look-ups need no scan. A
 * successful finish gives the shape away and leaves the builder empty, so it comes last; after a
 * refusal the shape is still held here.
 */
#include "ts/tsShapeBuilder.h"

#include <cmath>

#include "core/stringFunctions.h"
#include "math/mQuat.h"

TSShapeBuilder::TSShapeBuilder() : mShape(std::make_unique<TSShape>()) {}

namespace {
std::string nameKey(const char* name) {
  std::string key = name ? name : "";
  for (char& c : key) c = dTolower(c);
  return key;
}
}  // namespace

// The table and the name list must grow together, since the value stored for a new name is the
// position it is about to take. A name that differs only in case reuses the entry and its first
// spelling.
S32 TSShapeBuilder::addName(const char* name, std::vector<S32>& byName, S32 item) {
  auto [it, added] = mNameIndex.emplace(nameKey(name), S32(mShape->names.size()));
  if (added) mShape->names.emplace_back(name ? name : "");
  const size_t index = size_t(it->second);
  // All four tables are grown, so findByName can index each of them with any known name; a name
  // used only by a node then reads -1 as an object.
  for (std::vector<S32>* list : {&mNodeByName, &mObjectByName, &mDetailByName, &mSequenceByName})
    if (list->size() <= index) list->resize(index + 1, -1);
  // The first item keeps the name, as in the shape's own searches, which return the first match.
  if (byName[index] < 0) byName[index] = item;
  return it->second;
}

S32 TSShapeBuilder::findByName(const std::vector<S32>& byName, const char* name) const {
  if (!name) return -1;
  auto it = mNameIndex.find(nameKey(name));
  return it == mNameIndex.end() ? -1 : byName[size_t(it->second)];
}

// The parent is not checked here; finish refuses one that does not come before its child.
S32 TSShapeBuilder::addNode(const char* name, S32 parent, const Point3F& translation, const QuatF& rotation) {
  TSShape::Node node;
  node.nameIndex = addName(name, mNodeByName, S32(mShape->nodes.size()));
  node.parentIndex = parent;
  node.defaultTranslation = translation;
  node.defaultRotation = rotation;
  mShape->nodes.push_back(node);
  return S32(mShape->nodes.size() - 1);
}

S32 TSShapeBuilder::addDetail(const char* name, F32 size) {
  TSShape::Detail detail;
  detail.nameIndex = addName(name, mDetailByName, S32(mShape->details.size()));
  detail.size = size;
  mShape->details.push_back(detail);
  // Objects added earlier gain an empty slot, so details and objects may be added in any order and
  // each mesh list stays as long as the detail list.
  for (TSShape::Object& obj : mShape->objects) obj.meshIndices.resize(mShape->details.size(), -1);
  return S32(mShape->details.size() - 1);
}

S32 TSShapeBuilder::addObject(const char* name, S32 node) {
  TSShape::Object obj;
  obj.nameIndex = addName(name, mObjectByName, S32(mShape->objects.size()));
  obj.nodeIndex = node;
  obj.meshIndices.assign(mShape->details.size(), -1);
  mShape->objects.push_back(obj);
  return S32(mShape->objects.size() - 1);
}

// Takes over the mesh, which is destroyed if the indices are refused. Replacing a mesh keeps its
// index but frees the old one, so earlier pointers to that one are dead.
TSMesh* TSShapeBuilder::setObjectMesh(S32 object, S32 detail, std::unique_ptr<TSMesh> mesh) {
  if (object < 0 || size_t(object) >= mShape->objects.size() || detail < 0 ||
      size_t(detail) >= mShape->details.size() || !mesh)
    return nullptr;
  TSShape::Object& obj = mShape->objects[object];
  S32& slot = obj.meshIndices[detail];
  if (slot >= 0) {
    mShape->meshes[slot] = std::move(mesh);
  } else {
    mShape->meshes.push_back(std::move(mesh));
    slot = S32(mShape->meshes.size() - 1);
  }
  return mShape->meshes[slot].get();
}

TSMesh* TSShapeBuilder::addBoxMesh(S32 object, S32 detail, const Box3F& box, S32 material) {
  auto mesh = std::make_unique<TSMesh>();
  const Point3F& a = box.minExtents;
  const Point3F& b = box.maxExtents;
  // Four corners per face, counter-clockwise seen from outside.
  const Point3F faces[6][4] = {
      {{a.x, a.y, a.z}, {a.x, a.y, b.z}, {a.x, b.y, b.z}, {a.x, b.y, a.z}},  // -x
      {{b.x, a.y, a.z}, {b.x, b.y, a.z}, {b.x, b.y, b.z}, {b.x, a.y, b.z}},  // +x
      {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, a.y, b.z}, {a.x, a.y, b.z}},  // -y
      {{a.x, b.y, a.z}, {a.x, b.y, b.z}, {b.x, b.y, b.z}, {b.x, b.y, a.z}},  // +y
      {{a.x, a.y, a.z}, {a.x, b.y, a.z}, {b.x, b.y, a.z}, {b.x, a.y, a.z}},  // -z
      {{a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}},  // +z
  };
  // Each face has its own four vertices, so no vertex belongs to two faces. The second face starts
  // at base 4 and adds 4, 5, 6 and 4, 6, 7; the whole box has 24 vertices and 36 indices.
  for (const auto& face : faces) {
    const U32 base = U32(mesh->verts.size());
    for (const Point3F& p : face) mesh->verts.push_back(p);
    for (U32 k : {0u, 1u, 2u, 0u, 2u, 3u}) mesh->indices.push_back(base + k);
  }
  mesh->primitives.push_back({0, S32(mesh->indices.size()), material});
  return setObjectMesh(object, detail, std::move(mesh));
}

TSMesh* TSShapeBuilder::addPolygonMesh(S32 object, S32 detail, const Point3F* points, U32 count,
                                       S32 material) {
  if (count < 3) return nullptr;
  auto mesh = std::make_unique<TSMesh>();
  mesh->verts.assign(points, points + count);
  // Five points give the triangles 0 1 2, 0 2 3 and 0 3 4, two fewer than the points.
  for (U32 i = 1; i + 1 < count; i++) {
    mesh->indices.push_back(0);
    mesh->indices.push_back(i);
    mesh->indices.push_back(i + 1);
  }
  mesh->primitives.push_back({0, S32(mesh->indices.size()), material});
  return setObjectMesh(object, detail, std::move(mesh));
}

S32 TSShapeBuilder::addSequence(const char* name, F32 duration, bool cyclic) {
  TSShape::Sequence seq;
  seq.nameIndex = addName(name, mSequenceByName, S32(mShape->sequences.size()));
  seq.duration = duration;
  seq.cyclic = cyclic;
  mShape->sequences.push_back(seq);
  return S32(mShape->sequences.size() - 1);
}

void TSShapeBuilder::setGroundMotion(S32 seq, const Point3F& velocity, F32 yawRate) {
  if (seq < 0 || size_t(seq) >= mShape->sequences.size()) return;
  TSShape::Sequence& s = mShape->sequences[seq];
  // Replaces earlier frames. A velocity of 2 along x over 1.5 seconds stores one frame at 3, and
  // getGround then returns 1.5 halfway. The duration is read now, so a later change to it does not
  // rescale the frame.
  s.groundTranslations.assign(1, velocity * s.duration);
  s.groundRotations.assign(1, QuatF(AngAxisF(Point3F(0.0f, 0.0f, 1.0f), yawRate * s.duration)));
}

void TSShapeBuilder::addGroundFrame(S32 seq, const Point3F& translation, const QuatF& rotation) {
  if (seq < 0 || size_t(seq) >= mShape->sequences.size()) return;
  mShape->sequences[seq].groundTranslations.push_back(translation);
  mShape->sequences[seq].groundRotations.push_back(rotation);
}

void TSShapeBuilder::addNodeTrack(S32 seq, S32 node, std::vector<QuatF> rotations,
                                  std::vector<Point3F> translations) {
  if (seq < 0 || size_t(seq) >= mShape->sequences.size()) return;
  TSShape::NodeTrack track;
  track.node = node;
  track.rotations = std::move(rotations);
  track.translations = std::move(translations);
  mShape->sequences[seq].nodeTracks.push_back(std::move(track));
}

void TSShapeBuilder::addTrigger(S32 seq, F32 pos, U32 state, bool on, bool invertOnReverse) {
  if (seq < 0 || size_t(seq) >= mShape->sequences.size()) return;
  auto& triggers = mShape->sequences[seq].triggers;
  TSShape::TriggerKey key{pos, state, on, invertOnReverse};
  // The search passes over equal positions too, so keys at the same position stay in the order
  // they were added.
  auto at = triggers.begin();
  while (at != triggers.end() && at->pos <= pos) ++at;
  triggers.insert(at, key);
}

S32 TSShapeBuilder::addMaterial(const char* name, U32 flags) {
  mShape->materialList->push_back(name, flags);
  return S32(mShape->materialList->size() - 1);
}

namespace {
bool fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// Reports the first problem found and changes nothing. Once it passes, finish can index nodes and
// meshes without checks of its own.
bool validate(const TSShape& shape, std::string* error) {
  const S32 nameCount = S32(shape.names.size());
  for (size_t n = 0; n < shape.nodes.size(); n++) {
    const TSShape::Node& node = shape.nodes[n];
    // Parents come first, which also rules out cycles.
    if (node.parentIndex >= S32(n) || node.parentIndex < -1)
      return fail(error, "node " + std::to_string(n) + " has a bad parent");
    if (node.nameIndex < 0 || node.nameIndex >= nameCount)
      return fail(error, "node " + std::to_string(n) + " has no name");
  }
  for (size_t d = 0; d < shape.details.size(); d++)
    if (shape.details[d].nameIndex < 0 || shape.details[d].nameIndex >= nameCount)
      return fail(error, "detail " + std::to_string(d) + " has no name");
  for (size_t o = 0; o < shape.objects.size(); o++) {
    const TSShape::Object& obj = shape.objects[o];
    if (obj.nodeIndex < 0 || size_t(obj.nodeIndex) >= shape.nodes.size())
      return fail(error, "object " + std::to_string(o) + " has a bad node");
    if (obj.meshIndices.size() != shape.details.size())
      return fail(error, "object " + std::to_string(o) + " has a bad mesh list");
    for (S32 m : obj.meshIndices)
      if (m < -1 || m >= S32(shape.meshes.size()))
        return fail(error, "object " + std::to_string(o) + " has a bad mesh");
  }
  // In a shape without materials any slot from 0 up passes, so the default slot 0 works there.
  const U32 materials = shape.materialList ? shape.materialList->size() : 0;
  for (size_t m = 0; m < shape.meshes.size(); m++) {
    const TSMesh& mesh = *shape.meshes[m];
    if (!mesh.isValid()) return fail(error, "mesh " + std::to_string(m) + " has bad indices");
    for (const TSMesh::Primitive& prim : mesh.primitives)
      if (prim.matIndex < 0 || (materials > 0 && U32(prim.matIndex) >= materials))
        return fail(error, "mesh " + std::to_string(m) + " has a bad material");
  }
  for (size_t s = 0; s < shape.sequences.size(); s++) {
    const TSShape::Sequence& seq = shape.sequences[s];
    const std::string what = "sequence " + std::to_string(s);
    // Written as a negation so that NaN fails too; playback divides by the duration.
    if (!(seq.duration > 0.0f) || !std::isfinite(seq.duration))
      return fail(error, what + " has a bad duration");
    if (seq.groundRotations.size() != seq.groundTranslations.size())
      return fail(error, what + " has bad ground frames");
    for (const TSShape::NodeTrack& track : seq.nodeTracks)
      if (track.node < 0 || size_t(track.node) >= shape.nodes.size())
        return fail(error, what + " animates a bad node");
    // States 1 to 32 each stand for one bit of the instance's trigger mask.
    for (const TSShape::TriggerKey& key : seq.triggers)
      if (key.state < 1 || key.state > 32 || !(key.pos >= 0.0f && key.pos <= 1.0f))
        return fail(error, what + " has a bad trigger");
  }
  return true;
}
}  // namespace

TSShape* TSShapeBuilder::finish(std::string* error) {
  if (!validate(*mShape, error)) return nullptr;
  for (auto& mesh : mShape->meshes) {
    // Normals that came with the mesh are kept only when there is one for each vertex.
    if (mesh->norms.size() != mesh->verts.size()) mesh->computeNormals();
    mesh->vertsPerFrame = S32(mesh->verts.size());
    mesh->computeBounds();
    mesh->createVBIB();
  }
  // Shape bounds: every drawn detail through the default transforms.
  Box3F all(Point3F(1e10f, 1e10f, 1e10f), Point3F(-1e10f, -1e10f, -1e10f));
  std::vector<MatrixF> nodeTransforms;
  mShape->getNodeWorldTransforms(&nodeTransforms);
  // Details with a negative size are taken in too, since the loop does not test the size. A detail
  // without geometry yields an invalid box and is passed over.
  for (size_t d = 0; d < mShape->details.size(); d++) {
    Box3F box;
    mShape->computeBounds(S32(d), box, nodeTransforms);
    if (box.isValidBox()) all.extend(box);
  }
  // A shape with no geometry gets a point at the origin, and so a radius of 0.
  if (!all.isValidBox()) all = Box3F(0, 0, 0, 0, 0, 0);
  mShape->bounds = all;
  mShape->center = all.getCenter();
  // Half the diagonal: a box from (0, 0, 0) to (2, 4, 4) has its center at (1, 2, 2) and a radius
  // of 3. TSShapeInstance::setDetailFromDistance works from this value.
  mShape->radius = (all.maxExtents - mShape->center).len();
  mShape->findTranslucentObjects();
  // The hierarchy as linked lists: children and objects in the order added.
  for (TSShape::Node& node : mShape->nodes) node.firstObject = node.firstChild = node.nextSibling = -1;
  for (TSShape::Object& obj : mShape->objects) obj.nextSibling = -1;
  // Each node goes to the head of its parent's list, so running backward leaves the lists in
  // ascending order: for children 1 and 2 of node 0, 2 goes in first and 1 then points to it.
  // Roots are not linked to each other.
  for (S32 n = S32(mShape->nodes.size()) - 1; n >= 0; n--) {
    const S32 parent = mShape->nodes[n].parentIndex;
    if (parent < 0) continue;
    mShape->nodes[n].nextSibling = mShape->nodes[parent].firstChild;
    mShape->nodes[parent].firstChild = n;
  }
  for (S32 o = S32(mShape->objects.size()) - 1; o >= 0; o--) {
    TSShape::Node& node = mShape->nodes[mShape->objects[o].nodeIndex];
    mShape->objects[o].nextSibling = node.firstObject;
    node.firstObject = o;
  }
  mShape->objectStates.assign(mShape->objects.size(), TSShape::ObjectState());
  mShape->subShapes.assign(1, {0, 0, S32(mShape->nodes.size()), S32(mShape->objects.size())});
  // With sizes 200, 50 and -1 this picks detail 1 and size 50. On equal sizes the earlier detail
  // stays.
  mShape->smallestVisibleDL = -1;
  for (size_t d = 0; d < mShape->details.size(); d++) {
    const F32 size = mShape->details[d].size;
    if (size < 0.0f) continue;
    if (mShape->smallestVisibleDL < 0 || size < mShape->smallestVisibleSize) {
      mShape->smallestVisibleDL = S32(d);
      mShape->smallestVisibleSize = size;
    }
  }
  for (size_t d = 0; d < mShape->details.size(); d++) {
    S32 polys = 0;
    for (size_t o = 0; o < mShape->objects.size(); o++)
      if (const TSMesh* mesh = mShape->getMesh(S32(o), S32(d))) polys += S32(mesh->getTriangleCount());
    mShape->details[d].polyCount = polys;
  }
  // Ownership passes to the caller.
  return mShape.release();
}
