#pragma once
// Makes shapes in code: tests, the text loader and importers add nodes, details, objects with
// meshes, sequences and materials, then `finish` checks the whole and computes the bounds.

#include <memory>
#include <string>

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

 private:
  std::unique_ptr<TSShape> mShape;
};
