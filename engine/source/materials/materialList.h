#pragma once
// The materials of a shape by slot: each slot has a material name, a texture and a material
// instance (owned). Shape material lists build on it.

#include <memory>
#include <vector>

#include "gfx/gfxTextureHandle.h"
#include "materials/matInstance.h"

class MaterialList {
 public:
  MaterialList() = default;
  // Copies names and textures; instances are made anew for the copy's slots that had one.
  MaterialList(const MaterialList& other);
  MaterialList& operator=(const MaterialList& other);
  virtual ~MaterialList() = default;

  U32 size() const { return U32(mNames.size()); }
  bool empty() const { return mNames.empty(); }
  // Appends a slot with this material name (interned; "" or nullptr for no name).
  void push_back(const char* materialName);
  void clear();

  StringTableEntry getMaterialName(U32 index) const;
  void setMaterialName(U32 index, const char* name);
  // The slot's texture handle (empty outside the list).
  GFXTexHandle& getMaterial(U32 index);
  void setTexture(U32 index, const GFXTexHandle& texture);
  // The slot's instance; nullptr for an empty slot or outside the list.
  MatInstance* getMaterialInst(U32 index) const;
  // The list takes `inst` over and deletes the slot's previous one; outside the list `inst` is
  // deleted.
  void setMaterialInst(U32 index, MatInstance* inst);

  // For every named slot without an instance: an instance of the Material of that name, when
  // there is one, initialised with the given features and format.
  void mapMaterials(U32 features = MatInstance::DefaultFeatures,
                    U32 vertexFormat = MatInstance::ShapeVertexFormat);

 protected:
  std::vector<StringTableEntry> mNames;
  std::vector<GFXTexHandle> mTextures;
  std::vector<std::unique_ptr<MatInstance>> mInstances;
};
