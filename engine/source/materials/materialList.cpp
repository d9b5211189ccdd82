/*
 * Holds names, textures and instances in three parallel vectors that grow and clear together, so
 * one index means the same material in each. Names go in first; mapMaterials later turns them into
 * instances, which the list owns.
 */
#include "materials/materialList.h"

#include "core/stringTable.h"

MaterialList::MaterialList(const MaterialList& other) { *this = other; }

// Textures are shared handles, but instances have a single owner, so each is rebuilt on the same
// material. A slot stays null where the source has no instance or its material was deleted.
MaterialList& MaterialList::operator=(const MaterialList& other) {
  if (this == &other) return *this;
  mNames = other.mNames;
  mTextures = other.mTextures;
  mInstances.clear();
  mInstances.resize(other.mInstances.size());
  for (size_t i = 0; i < other.mInstances.size(); i++) {
    const MatInstance* src = other.mInstances[i].get();
    Material* mat = src ? src->getMaterial() : nullptr;
    if (!mat) continue;
    mInstances[i] = std::make_unique<MatInstance>(*mat);
    if (src->isInitialized()) mInstances[i]->init(src->getFeatures(), src->getVertexFormat());
  }
  return *this;
}

void MaterialList::push_back(const char* materialName) {
  mNames.push_back(StringTable->insert(materialName ? materialName : ""));
  mTextures.emplace_back();
  mInstances.emplace_back();
}

void MaterialList::clear() {
  mNames.clear();
  mTextures.clear();
  mInstances.clear();
}

StringTableEntry MaterialList::getMaterialName(U32 index) const {
  return index < mNames.size() ? mNames[index] : nullptr;
}

// An existing instance stays on the old material, and mapMaterials skips that slot until
// setMaterialInst clears it with null.
void MaterialList::setMaterialName(U32 index, const char* name) {
  if (index < mNames.size()) mNames[index] = StringTable->insert(name ? name : "");
}

GFXTexHandle& MaterialList::getMaterial(U32 index) {
  static GFXTexHandle sEmpty;
  if (index >= mTextures.size()) {
    sEmpty.free();  // a caller may have stored into it
    return sEmpty;
  }
  return mTextures[index];
}

void MaterialList::setTexture(U32 index, const GFXTexHandle& texture) {
  if (index < mTextures.size()) mTextures[index] = texture;
}

MatInstance* MaterialList::getMaterialInst(U32 index) const {
  return index < mInstances.size() ? mInstances[index].get() : nullptr;
}

// Takes ownership in every case: an index out of range deletes inst, so callers must not use it
// afterwards.
void MaterialList::setMaterialInst(U32 index, MatInstance* inst) {
  if (index >= mInstances.size()) {
    delete inst;
    return;
  }
  mInstances[index].reset(inst);
}

void MaterialList::mapMaterials(U32 features, U32 vertexFormat) {
  for (size_t i = 0; i < mNames.size(); i++) {
    // Filled slots are kept, so a repeated call only fills gaps, such as names whose material was
    // declared since.
    if (mInstances[i] || !mNames[i] || !*mNames[i]) continue;
    MatInstance* inst = MatInstance::createForName(mNames[i]);
    if (!inst) continue;
    inst->init(features, vertexFormat);
    mInstances[i].reset(inst);
  }
}
