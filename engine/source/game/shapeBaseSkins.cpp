// Dynamic skin layers: scripts on the server re-texture material slots of a shape by tag; the
// layers travel to the ghosts, which put a named material or a blended clone into each slot.

#include <algorithm>

#include "console/console.h"
#include "console/sim/sim.h"
#include "console/sim/simSet.h"
#include "core/bitStream.h"
#include "core/stringTable.h"
#include "game/shapeBase.h"
#include "materials/customMaterial.h"
#include "materials/matInstance.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeInstance.h"

// ---- the layer list ---------------------------------------------------------------------------

bool ShapeBase::addDynamicSkinLayerTexture(const char* skinTag, const char* texture, const char* materialName) {
  // The limit comes first: with a full list even a texture for a known tag is refused.
  if (mDynamicSkinLayers.size() >= MaxDynamicSkinLayers) {
    Con::errorf("AddDynamicSkinLayerTexture(): Max number of textures reached! (%d)",
                S32(mDynamicSkinLayers.size()));
    return false;
  }
  return putDynamicSkinLayer(skinTag, texture, materialName, true);
}

bool ShapeBase::resetDynamicSkin(const char* skinTag, const char* texture, const char* materialName) {
  return putDynamicSkinLayer(skinTag, texture, materialName, false);
}

bool ShapeBase::putDynamicSkinLayer(const char* skinTag, const char* texture, const char* materialName,
                                    bool addTexture) {
  StringTableEntry tag = StringTable->insert(skinTag);
  StringTableEntry tex = StringTable->insert(texture);
  StringTableEntry mat = StringTable->insert(materialName);
  bool found = false;
  for (DynamicSkinLayer& layer : mDynamicSkinLayers) {
    if (layer.skinTag != tag)
      continue;
    if (addTexture)
      layer.textures.push_back(tex);
    else
      layer.textures.assign(1, tex);
    layer.materialName = mat;
    found = true;
  }
  if (!found)
    mDynamicSkinLayers.push_back(DynamicSkinLayer{{tex}, mat, tag});
  return true;
}

void ShapeBase::clearDynamicSkinLayers() { mDynamicSkinLayers.clear(); }

// ---- network ----------------------------------------------------------------------------------

void ShapeBase::packDynamicSkins(BitStream* stream) {
  // Counts go out in 10 bits; capping them keeps each count true to what follows it.
  const U32 layers = std::min<U32>(U32(mDynamicSkinLayers.size()), MaxDynamicSkinCount);
  stream->writeInt(S32(layers), 10);
  for (U32 l = 0; l < layers; l++) {
    const DynamicSkinLayer& layer = mDynamicSkinLayers[l];
    stream->writeString(layer.skinTag);
    stream->writeString(layer.materialName);
    const U32 textures = std::min<U32>(U32(layer.textures.size()), MaxDynamicSkinCount);
    stream->writeInt(S32(textures), 10);
    for (U32 t = 0; t < textures; t++)
      stream->writeString(layer.textures[t]);
  }
}

void ShapeBase::unpackDynamicSkins(BitStream* stream) {
  clearDynamicSkinLayers();
  const U32 layers = std::min<U32>(U32(stream->readInt(10)), MaxDynamicSkinCount);
  mDynamicSkinLayers.reserve(layers);
  for (U32 l = 0; l < layers; l++) {
    DynamicSkinLayer layer;
    layer.skinTag = stream->readSTString();
    layer.materialName = stream->readSTString();
    const U32 textures = std::min<U32>(U32(stream->readInt(10)), MaxDynamicSkinCount);
    layer.textures.reserve(textures);
    for (U32 t = 0; t < textures; t++)
      layer.textures.push_back(stream->readSTString());
    mDynamicSkinLayers.push_back(std::move(layer));
  }
  if (!mShapeInstance || !mShapeInstance->getMaterialList())
    return;
  for (const DynamicSkinLayer& layer : mDynamicSkinLayers)
    applyDynamicSkinLayer(mShapeInstance, layer);
}

// ---- applying a layer on a client -------------------------------------------------------------

void ShapeBase::applyDynamicSkinLayer(TSShapeInstance* si, const DynamicSkinLayer& layer) {
  TSMaterialList* list = si ? si->getMaterialList() : nullptr;
  if (!list)
    return;
  S32 slot = -1;
  for (U32 i = 0; i < list->size(); i++) {
    StringTableEntry name = list->getMaterialName(i);
    if (name && name[0] && layer.skinTag && dStricmp(name, layer.skinTag) == 0) {
      slot = S32(i);
      break;
    }
  }
  if (slot < 0)
    return;
  MatInstance* current = list->getMaterialInst(U32(slot));
  Material* used = current ? current->getMaterial() : nullptr;

  Material* named = nullptr;
  if (layer.materialName && Sim::findObject(layer.materialName, named)) {
    if (named == used)
      return;
    list->setMaterialInst(U32(slot), named);
    mDynamicSkinClones.replace(U32(slot), nullptr);
    return;
  }

  // No such material: blend the textures through the template chosen for their count.
  const S32 maxBlended = Con::getIntVariable("$pref::DynamicSkins::MaxBlendedTextures");
  const S32 count = std::min(maxBlended, S32(layer.textures.size()));
  char varName[64];
  dSprintf(varName, sizeof(varName), "$pref::DynamicSkins::MaterialTemplate_%d", count);
  CustomMaterial* tmpl = nullptr;
  if (!Sim::findObject(Con::getVariable(varName), tmpl))
    return;

  auto* clone = new CustomMaterial;
  *clone = *tmpl;
  clone->assignName(layer.materialName);
  clone->mapTo = layer.materialName;
  // The clone has eight texture slots; textures past them are left out.
  const U32 filled = std::min<U32>(U32(layer.textures.size()), Material::MAX_STAGES);
  for (U32 i = 0; i < filled; i++)
    clone->texFilename[i] = layer.textures[i];
  // Not registered, so a lookup by name never finds it: each update makes a fresh clone.
  Sim::getRootGroup()->addObject(clone);
  list->setMaterialInst(U32(slot), clone);
  mDynamicSkinClones.replace(U32(slot), clone);
}

U32 ShapeBase::getDynamicSkinCloneCount() const {
  U32 count = 0;
  for (const auto& entry : mDynamicSkinClones.slots)
    if (!entry.second.isNull())
      count++;
  return count;
}

// ---- the clones an object owns ----------------------------------------------------------------

namespace {
// The root group may already have deleted it at shutdown; the pointer is then null.
void freeClone(SimObjectPtr<SimObject>& ptr) {
  if (SimObject* obj = ptr.getObject()) {
    ptr = nullptr;
    obj->deleteObject();
  }
}
}  // namespace

ShapeBase::DynamicSkinClones::~DynamicSkinClones() {
  for (auto& entry : slots)
    freeClone(entry.second);
}

void ShapeBase::DynamicSkinClones::replace(U32 slot, SimObject* clone) {
  for (auto it = slots.begin(); it != slots.end(); ++it) {
    if (it->first != slot)
      continue;
    if (it->second.getObject() == clone)
      return;
    freeClone(it->second);
    if (clone)
      it->second = clone;
    else
      slots.erase(it);
    return;
  }
  if (clone)
    slots.emplace_back(slot, SimObjectPtr<SimObject>(clone));
}

// ---- console methods --------------------------------------------------------------------------

ConsoleMethod(ShapeBase, AddDynamicSkinLayerTexture, bool, 5, 5,
              "(string skinTag, string texture, string materialName)") {
  return object->addDynamicSkinLayerTexture(argv[2], argv[3], argv[4]);
}

ConsoleMethod(ShapeBase, ResetDynamicSkin, bool, 5, 5, "(string skinTag, string texture, string materialName)") {
  return object->resetDynamicSkin(argv[2], argv[3], argv[4]);
}
