/*
 * Publishes the material's fields to scripts and picks its diffuse texture: with slot 0 empty and
 * slot 1 filled, slot 1's name is the answer.
 */
#include "materials/material.h"

#include "console/consoleTypes.h"

IMPLEMENT_CONOBJECT(Material);

Material::Material() = default;

void Material::initPersistFields() {
  Parent::initPersistFields();
  addField("baseTex", TypeFilename, Offset(baseTexFilename, Material), S32(MAX_STAGES));
  addField("mapTo", TypeString, Offset(mapTo, Material));
}

StringTableEntry Material::getDiffuseTextureName() const {
  for (StringTableEntry name : baseTexFilename)
    if (name && *name) return name;
  return nullptr;
}
