/*
 * Exposes the arrays of the sound scene datablocks to the console as separately numbered fields,
 * and ties a scene's lifetime to the audio slot of the module message bus. The receiver is static:
 * it answers with trace lines and touches no scene.
 */
#include "game/sfxScene.h"

#include <cstdio>
#include <cstring>

#include "game/cms.h"

namespace {
// Registers one single-element field per array entry, named from the format and the entry's
// number counted from 1.
void addNumberedFields(const char* format, S32 count, S32 type, dsize_t firstOffset, dsize_t stride) {
  for (S32 i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), format, i + 1);
    // The stride must be the real element size, or later fields would point into the wrong entry:
    // field 3 lies at firstOffset + 2 * stride.
    ConsoleObject::addField(name, type, firstOffset + dsize_t(i) * stride);
  }
}
}  // namespace

IMPLEMENT_CO_DATABLOCK_V1(SFXScene);
IMPLEMENT_CO_DATABLOCK_V1(SFXScenes);

SFXScene::SFXScene() {

  CMS::registerReceiver(AudioModuleId, &SFXScene::onCmsMessage);
}

SFXScene::~SFXScene() {
  CMS::unregisterReceiver(AudioModuleId);
}

void SFXScene::initPersistFields() {
  Parent::initPersistFields();
  addNumberedFields("ProfileId%d", ProfileCount, TypeSFXProfilePtr, Offset(mProfiles, SFXScene),
                    sizeof(SimObjectPtr<SFXProfile>));
}

void SFXScene::onCmsMessage(const char* message) {
  if (std::strcmp(message, "ai_touched_player") == 0)
    Con::errorf("Audio: Recv from CMS");
  else if (std::strcmp(message, "audio") == 0)
    Con::errorf("CMS: Audio");
}

void SFXScenes::initPersistFields() {
  Parent::initPersistFields();
  addNumberedFields("SceneName%d", SceneCount, TypeS32, Offset(mSceneNames, SFXScenes), sizeof(S32));
}
