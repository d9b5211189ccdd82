#pragma once
// A material as scripts declare it: up to eight base textures by file name ("baseTex") and the
// name of the shape material it replaces ("mapTo").

#include "console/sim/simObject.h"

class Material : public SimObject {
  typedef SimObject Parent;

 public:
  static constexpr U32 MAX_STAGES = 8;

  Material();
  DECLARE_CONOBJECT(Material);
  static void initPersistFields();

  // The file that textures the material: the first non-empty "baseTex" (nullptr when none).
  virtual StringTableEntry getDiffuseTextureName() const;

  StringTableEntry baseTexFilename[MAX_STAGES] = {};
  StringTableEntry mapTo = nullptr;
};
