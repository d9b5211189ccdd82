/*
 * Ties a material to its loaded textures in two steps: creation only records the material, and
 * init loads the files. The material is watched, not owned, so init after its deletion loads
 * nothing but still marks the instance initialised.
 */
#include "materials/matInstance.h"

#include "console/sim/sim.h"
#include "materials/customMaterial.h"

MatInstance::MatInstance(Material& material) : mMaterial(&material) {}

MatInstance* MatInstance::createForName(const char* materialName) {
  if (!materialName || !*materialName) return nullptr;
  Material* mat = nullptr;
  if (!Sim::findObject(materialName, mat) || !mat) return nullptr;
  // The caller owns the result.
  return new MatInstance(*mat);
}

void MatInstance::init(U32 features, U32 vertexFormat) {
  mFeatures = features;
  mVertexFormat = vertexFormat;
  // Emptied first, so a stage whose file name has since been cleared doesn't keep its old texture.
  for (GFXTexHandle& t : mTextures) t.free();
  Material* mat = mMaterial;
  if (mat) {
    // A custom material's stages come from its "texture" slots, a plain one's from "baseTex".
    const CustomMaterial* custom = dynamic_cast<const CustomMaterial*>(mat);
    for (U32 i = 0; i < Material::MAX_STAGES; i++) {
      StringTableEntry file = custom ? custom->texFilename[i] : mat->baseTexFilename[i];
      if (file && *file) mTextures[i].set(file, &GFXDefaultStaticDiffuseProfile);
    }
  }
  mInitialized = true;
}

GFXTextureObject* MatInstance::getTexture(U32 stage) const {
  return stage < Material::MAX_STAGES ? mTextures[stage].getPointer() : nullptr;
}
