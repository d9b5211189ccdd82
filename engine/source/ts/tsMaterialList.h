#pragma once
// A shape's material list: the generic slots (name, texture, instance) plus, per slot, the shape's
// own flags and map entries.

#include <vector>

#include "materials/materialList.h"

class Material;

class TSMaterialList : public MaterialList {
  typedef MaterialList Parent;

 public:
  enum Flags : U32 {
    S_Wrap = BIT(0),
    T_Wrap = BIT(1),
    Translucent = BIT(2),
    Additive = BIT(3),
    Subtractive = BIT(4),
    SelfIlluminating = BIT(5),
    NeverEnvMap = BIT(6),
    NoMipMap = BIT(7),
    MipMapZeroBorder = BIT(8),
  };

  TSMaterialList() = default;
  TSMaterialList(const TSMaterialList& other) = default;
  TSMaterialList& operator=(const TSMaterialList& other) = default;
  ~TSMaterialList() override = default;

  // Appends a slot: its name, flags, the indices of its reflectance, bump and detail maps (-1 for
  // none), the detail map's scale, the environment-map amount and the light map's index.
  void push_back(const char* name, U32 flags, S32 reflectanceMap = -1, S32 bumpMap = -1, S32 detailMap = -1,
                 F32 detailScale = 1.0f, F32 reflectionAmount = 1.0f, S32 lightMap = -1);
  void clear();

  U32 getFlags(U32 index) const { return index < mFlags.size() ? mFlags[index] : 0; }
  void setFlags(U32 index, U32 flags) {
    if (index < mFlags.size()) mFlags[index] = flags;
  }
  S32 getReflectanceMap(U32 index) const { return index < mMaps.size() ? mMaps[index].reflectance : -1; }
  S32 getBumpMap(U32 index) const { return index < mMaps.size() ? mMaps[index].bump : -1; }
  S32 getDetailMap(U32 index) const { return index < mMaps.size() ? mMaps[index].detail : -1; }
  F32 getDetailScale(U32 index) const { return index < mMaps.size() ? mMaps[index].detailScale : 1.0f; }
  F32 getReflectionAmount(U32 index) const {
    return index < mMaps.size() ? mMaps[index].reflectionAmount : 1.0f;
  }
  S32 getLightMap(U32 index) const { return index < mMaps.size() ? mMaps[index].lightMap : -1; }

  // Puts `material` into a slot: false outside the list; true without a material or when the
  // slot already draws with it. Otherwise the slot's instance goes, the material's diffuse
  // texture is loaded (false, slot left empty, when that fails), and a new initialised instance
  // of the material takes the slot.
  bool setMaterialInst(U32 index, Material* material);
  using Parent::setMaterialInst;

 private:
  struct Maps {
    S32 reflectance = -1;
    S32 bump = -1;
    S32 detail = -1;
    F32 detailScale = 1.0f;
    F32 reflectionAmount = 1.0f;
    S32 lightMap = -1;
  };
  std::vector<U32> mFlags;
  std::vector<Maps> mMaps;
};
