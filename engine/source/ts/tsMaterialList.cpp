/*
 * Keeps the flags and map entries in step with the parent's slots, so one index serves all the
 * lists, and swaps a slot's material in a fixed order: old instance out, texture loaded, new
 * instance in.
 */
#include "ts/tsMaterialList.h"

#include "gfx/gfxTextureProfile.h"
#include "materials/material.h"

void TSMaterialList::push_back(const char* name, U32 flags, S32 reflectanceMap, S32 bumpMap, S32 detailMap,
                               F32 detailScale, F32 reflectionAmount, S32 lightMap) {
  Parent::push_back(name);
  mFlags.push_back(flags);
  mMaps.push_back({reflectanceMap, bumpMap, detailMap, detailScale, reflectionAmount, lightMap});
}

void TSMaterialList::clear() {
  Parent::clear();
  mFlags.clear();
  mMaps.clear();
}

bool TSMaterialList::setMaterialInst(U32 index, Material* material) {
  if (index >= size()) return false;
  if (!material) return true;
  MatInstance* current = getMaterialInst(index);
  if (current && current->getMaterial() == material) return true;
  // The Parent:: prefix is needed: a bare nullptr would fit both the Material and the MatInstance
  // overload.
  Parent::setMaterialInst(index, nullptr);

  GFXTexHandle texture;
  StringTableEntry file = material->getDiffuseTextureName();
  if (!file || !texture.constructFromFile(file, &GFXDefaultStaticDiffuseProfile)) return false;
  setTexture(index, texture);
  MatInstance* inst = new MatInstance(*material);
  Parent::setMaterialInst(index, inst);
  inst->init(MatInstance::DefaultFeatures, MatInstance::ShapeVertexFormat);
  return true;
}
