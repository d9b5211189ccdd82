#pragma once
// One use of a material on a mesh: the material it draws with, the features and vertex format it
// was set up for, and its textures loaded from the material's file names.

#include "console/sim/simObject.h"
#include "gfx/gfxTextureHandle.h"
#include "materials/material.h"

class MatInstance {
 public:
  // Features a material instance can be set up with.
  enum Feature : U32 {
    FeatureBaseTex = BIT(0),
    FeatureLightMap = BIT(1),
    FeatureDynamicLight = BIT(2),
    FeatureFog = BIT(3),
    FeatureTranslucent = BIT(4)
  };
  static constexpr U32 DefaultFeatures = FeatureBaseTex | FeatureFog;
  // The vertex format of shape meshes (position, normal, texture coordinate).
  static constexpr U32 ShapeVertexFormat = 1;

  explicit MatInstance(Material& material);
  MatInstance(const MatInstance&) = delete;
  MatInstance& operator=(const MatInstance&) = delete;
  ~MatInstance() = default;

  // A new instance of the object named `materialName` when that is a Material (a CustomMaterial
  // counts); nullptr otherwise. Not yet initialised.
  static MatInstance* createForName(const char* materialName);

  // Sets up the instance and loads the material's textures (static diffuse profile); a texture
  // that fails to load leaves its stage empty. Running init again starts over.
  void init(U32 features = DefaultFeatures, U32 vertexFormat = ShapeVertexFormat);
  bool isInitialized() const { return mInitialized; }

  // The material, nullptr once that object was deleted.
  Material* getMaterial() const { return mMaterial; }
  U32 getFeatures() const { return mFeatures; }
  U32 getVertexFormat() const { return mVertexFormat; }
  GFXTextureObject* getTexture(U32 stage) const;

 private:
  SimObjectPtr<Material> mMaterial;
  U32 mFeatures = 0;
  U32 mVertexFormat = 0;
  bool mInitialized = false;
  GFXTexHandle mTextures[Material::MAX_STAGES];
};
