/*
 * Extends the base material with its own texture slots and a shader name, falling back on the base
 * slots when its own are all empty.
 */
#include "materials/customMaterial.h"

#include "console/consoleTypes.h"

IMPLEMENT_CONOBJECT(CustomMaterial);

CustomMaterial::CustomMaterial() = default;

void CustomMaterial::initPersistFields() {
  Parent::initPersistFields();
  addField("texture", TypeFilename, Offset(texFilename, CustomMaterial), S32(MAX_STAGES));
  addField("shader", TypeString, Offset(mShaderDataName, CustomMaterial));
}

// Fields are copied by hand, without the parent's assignment; a field added to either class must
// be added here or clones lose it.
CustomMaterial& CustomMaterial::operator=(const CustomMaterial& other) {
  if (this == &other) return *this;
  for (U32 i = 0; i < MAX_STAGES; i++) {
    texFilename[i] = other.texFilename[i];
    baseTexFilename[i] = other.baseTexFilename[i];
  }
  mShaderDataName = other.mShaderDataName;
  mapTo = other.mapTo;
  return *this;
}

StringTableEntry CustomMaterial::getDiffuseTextureName() const {
  for (StringTableEntry name : texFilename)
    if (name && *name) return name;
  return Parent::getDiffuseTextureName();
}
