#pragma once
// Sound scenes, data for the game's scripts: an SFXScene names up to 25 sound profiles and is the
// audio module's end of the module message bus; an SFXScenes lists up to 5 scene numbers. Neither
// sends anything to clients.

#include "console/consoleTypes.h"
#include "console/sim/simDataBlock.h"
#include "sfx/sfxProfile.h"

class SFXScene : public SimDataBlock {
  typedef SimDataBlock Parent;

 public:
  static constexpr S32 ProfileCount = 25;
  // The bus's id of "Audio_Module".
  static constexpr S32 AudioModuleId = 2;

  // Every scene puts the same receiver into the audio slot; deleting any of them empties it.
  SFXScene();
  ~SFXScene() override;
  DECLARE_CONOBJECT(SFXScene);
  // "ProfileId1" .. "ProfileId25", built from "ProfileId%d", field n naming mProfiles[n - 1].
  static void initPersistFields();

  // Traces the two messages the audio module answers; any other text does nothing.
  static void onCmsMessage(const char* message);

  SimObjectPtr<SFXProfile> mProfiles[ProfileCount];
};

class SFXScenes : public SimDataBlock {
  typedef SimDataBlock Parent;

 public:
  static constexpr S32 SceneCount = 5;

  SFXScenes() = default;
  DECLARE_CONOBJECT(SFXScenes);
  // "SceneName1" .. "SceneName5", built from "SceneName%d" over mSceneNames.
  static void initPersistFields();

  S32 mSceneNames[SceneCount] = {};
};
