#pragma once
// A material with its own shader: eight "texture" slots (file names) and the "shader" it draws
// through. Copyable field by field, so templates can be cloned into new materials.

#include "materials/material.h"

class CustomMaterial : public Material {
  typedef Material Parent;

 public:
  CustomMaterial();
  DECLARE_CONOBJECT(CustomMaterial);
  static void initPersistFields();

  // Copies the material's fields ("texture", "shader", "mapTo", "baseTex"); never the identity
  // (id, name, group) of the object.
  CustomMaterial& operator=(const CustomMaterial& other);

  // The first non-empty "texture" slot, else the base material's.
  StringTableEntry getDiffuseTextureName() const override;

  StringTableEntry texFilename[MAX_STAGES] = {};
  StringTableEntry mShaderDataName = nullptr;
};
