#pragma once
// Makes shapes in code: tests, the text loader and importers add nodes, details, objects with
// meshes, sequences and materials, then `finish` checks the whole and computes the bounds.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ts/tsShape.h"

class TSShapeBuilder {
 public:
  TSShapeBuilder();

  S32 addNode(const char* name, S32 parent, const Point3F& translation = Point3F(0, 0, 0),
              const QuatF& rotation = QuatF());
  // Details in order of decreasing size; a size below 0 marks one never drawn.
  S32 addDetail(const char* name, F32 size);
  S32 addObject(const char* name, S32 node);
  // Gives the object its mesh at a detail (replacing any); returns the mesh.
  TSMesh* setObjectMesh(S32 object, S32 detail, std::unique_ptr<TSMesh> mesh);
  // A mesh of the twelve triangles of a box, normals outward, material slot `material`.
  TSMesh* addBoxMesh(S32 object, S32 detail, const Box3F& box, S32 material = 0);
  // A mesh of one convex polygon (a fan), counter-clockwise seen from its front.
  TSMesh* addPolygonMesh(S32 object, S32 detail, const Point3F* points, U32 count, S32 material = 0);

  S32 addSequence(const char* name, F32 duration, bool cyclic);
  // Ground motion at a constant velocity (units per second) and turn rate about z (radians per
  // second): one frame at the end of the sequence.
  void setGroundMotion(S32 seq, const Point3F& velocity, F32 yawRate = 0.0f);
  // A ground frame; frames are evenly spaced, the last at position 1.
  void addGroundFrame(S32 seq, const Point3F& translation, const QuatF& rotation = QuatF());
  // A node's keys, evenly spaced from 0 to 1; either list may be empty.
  void addNodeTrack(S32 seq, S32 node, std::vector<QuatF> rotations, std::vector<Point3F> translations);
  void addTrigger(S32 seq, F32 pos, U32 state, bool on = true, bool invertOnReverse = false);

  S32 addMaterial(const char* name, U32 flags = 0);

  // Checks references and lists, computes normals, bounds and buffers; the shape, or nullptr
  // with the reason in *error.
  TSShape* finish(std::string* error = nullptr);

  TSShape* shape() const { return mShape.get(); }

  // What the shape's own look-ups answer (names ignore case; -1 when absent), through the
  // builder's name table: a shape of many nodes is built in time linear in its size.
  S32 findNode(const char* name) const { return findByName(mNodeByName, name); }
  S32 findObject(const char* name) const { return findByName(mObjectByName, name); }
  S32 findDetail(const char* name) const { return findByName(mDetailByName, name); }
  S32 findSequence(const char* name) const { return findByName(mSequenceByName, name); }

 private:
  // The name's index in the shape's names, added unless present; `byName` remembers `item` as
  // the first of its kind under that name.
  S32 addName(const char* name, std::vector<S32>& byName, S32 item);
  S32 findByName(const std::vector<S32>& byName, const char* name) const;

  std::unique_ptr<TSShape> mShape;
  std::unordered_map<std::string, S32> mNameIndex;   // lower-cased name -> index in names
  // Indexed by name index: the first node, object, detail or sequence of that name, or -1.
  std::vector<S32> mNodeByName, mObjectByName, mDetailByName, mSequenceByName;
};
