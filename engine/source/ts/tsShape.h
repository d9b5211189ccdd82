#pragma once
// A shape as data: names, a node hierarchy with default transforms, objects that own one mesh per
// detail level, the detail levels, sequences (node keys, ground motion, trigger keys), material
// names and bounds. Built by TSShapeBuilder (in code, by the text loader, by importers) and shared
// read-only by every TSShapeInstance through the resource manager.

#include <memory>
#include <string>
#include <vector>

#include "core/resManager.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mQuat.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"

class TSShape : public ResourceInstance {
 public:
  struct Node {
    S32 nameIndex = -1;
    S32 parentIndex = -1;  // -1 for a root
    Point3F defaultTranslation;
    QuatF defaultRotation;
    // The hierarchy as linked lists, kept for importers that fill them; -1 for none.
    S32 firstObject = -1;
    S32 firstChild = -1;
    S32 nextSibling = -1;
  };

  struct Object {
    S32 nameIndex = -1;
    S32 nodeIndex = 0;
    std::vector<S32> meshIndices;  // one per detail (index into `meshes`); -1 when none
    S32 nextSibling = -1;
    S32 firstDecal = -1;
  };

  // The starting state of an object: visibility and the mesh and material frames shown.
  struct ObjectState {
    F32 vis = 1.0f;
    S32 frameIndex = 0;
    S32 matFrameIndex = 0;
  };

  // A group of nodes and objects that details refer to.
  struct SubShape {
    S32 firstNode = 0;
    S32 firstObject = 0;
    S32 numNodes = 0;
    S32 numObjects = 0;
  };

  struct Detail {
    S32 nameIndex = -1;
    // Rendered details have a size of 0 or more (the smallest projected size, in pixels, at which
    // they are used); collision and line-of-sight details are never drawn and have a size below 0.
    F32 size = 0.0f;
    S32 polyCount = 0;
    S32 subShapeNum = 0;
    S32 objectDetailNum = 0;
    F32 averageError = 0.0f;
    F32 maxError = 0.0f;
  };

  // The collision accelerator of a detail: its vertices, and for each vertex the edges and faces
  // that use it (indices into `edges` / `faces`).
  struct ConvexHullAccelerator {
    struct Edge {
      S32 v0;
      S32 v1;
    };
    struct Face {
      std::vector<S32> verts;
      Point3F normal;
    };
    std::vector<Point3F> vertexList;
    std::vector<Edge> edges;
    std::vector<Face> faces;
    std::vector<std::vector<S32>> vertexEdges;
    std::vector<std::vector<S32>> vertexFaces;
  };

  // Keys of one node, evenly spaced from position 0 to 1 (one key holds the node still).
  struct NodeTrack {
    S32 node = 0;
    std::vector<QuatF> rotations;       // empty: the rotation is not animated
    std::vector<Point3F> translations;  // empty: the translation is not animated
  };

  // A key of an animation trigger: crossing it while playing sets (or clears) trigger state
  // `state` (1 to 32).
  struct TriggerKey {
    F32 pos = 0.0f;
    U32 state = 1;
    bool on = true;
    bool invertOnReverse = false;  // played backward, the key does the opposite
  };

  struct Sequence {
    S32 nameIndex = -1;
    F32 duration = 1.0f;  // seconds, > 0
    bool cyclic = false;
    // Ground motion: frame i is the displacement at position (i + 1) / count, position 0 being
    // the identity.
    std::vector<Point3F> groundTranslations;
    std::vector<QuatF> groundRotations;
    std::vector<NodeTrack> nodeTracks;
    std::vector<TriggerKey> triggers;  // in increasing position

    bool isCyclic() const { return cyclic; }
    bool hasGroundMotion() const { return !groundTranslations.empty(); }
    // The ground transform at a position in [0, 1].
    void getGround(F32 pos, MatrixF* mat) const;
  };

  TSShape();
  ~TSShape() override;
  TSShape(const TSShape&) = delete;
  TSShape& operator=(const TSShape&) = delete;

  // Names ignore case. -1 when absent.
  S32 findName(const char* name) const;
  const char* getName(S32 nameIndex) const;
  // Adds the name unless present; its index.
  S32 addName(const char* name);
  // Renames in place (detail names are lower-cased by their users).
  void setName(S32 nameIndex, const char* name);

  S32 findNode(const char* name) const;
  S32 findNode(S32 nameIndex) const;
  S32 findObject(const char* name) const;
  S32 findDetail(const char* name) const;
  S32 findDetail(S32 nameIndex) const;
  S32 findSequence(const char* name) const;
  S32 findSequence(S32 nameIndex) const;

  // The default transform of a node in shape space (through its parents).
  void getNodeWorldTransform(S32 node, MatrixF* mat) const;
  // The union of the detail's mesh vertices through the default node transforms; an invalid box
  // (min above max) when the detail has no geometry.
  void computeBounds(S32 detail, Box3F& bounds) const;
  // The same with every node's transform given (indexed by node), as a builder computes them
  // once for all details.
  void computeBounds(S32 detail, Box3F& bounds, const std::vector<MatrixF>& nodeTransforms) const;
  // Every node's default transform in shape space, parents first; the nodes must come after
  // their parents (as a finished shape's do).
  void getNodeWorldTransforms(std::vector<MatrixF>* out) const;
  // The accelerator of a detail, built on first use; nullptr outside the detail list.
  const ConvexHullAccelerator* getAccelerator(S32 detail);

  // Loads the material instances of the shape's list; false when a named material's texture is
  // missing (never for names without a Material).
  bool preloadMaterialList();
  // Marks objects whose meshes use a translucent material (flag Translucent of their slot).
  void findTranslucentObjects();

  // Whether some object name contains "ColMesh" (exact case).
  bool hasCollisionMeshes() const;
  // The mesh of an object at a detail; nullptr when none.
  TSMesh* getMesh(S32 object, S32 detail) const;

  std::vector<std::string> names;
  std::vector<Node> nodes;
  std::vector<Object> objects;
  std::vector<ObjectState> objectStates;
  std::vector<SubShape> subShapes;
  std::vector<Detail> details;
  std::vector<Sequence> sequences;
  std::vector<std::unique_ptr<TSMesh>> meshes;
  std::vector<bool> objectTranslucent;
  std::unique_ptr<TSMaterialList> materialList;
  Box3F bounds;
  Point3F center;
  F32 radius = 0.0f;
  F32 tubeRadius = 0.0f;
  // The size below which nothing is drawn, and the detail drawn at that size.
  F32 smallestVisibleSize = 0.0f;
  S32 smallestVisibleDL = -1;
  S32 exporterVersion = 0;
  S32 readVersion = 0;

 private:
  std::vector<std::unique_ptr<ConvexHullAccelerator>> mAccelerators;
};
