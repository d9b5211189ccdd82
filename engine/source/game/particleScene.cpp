/*
 * Puts a static handler into the particle slot of the message bus. The two messages it knows, and
 * the script method, do no more than print a console line.
 */
#include "game/particleScene.h"

#include <cstring>

#include "game/cms.h"

IMPLEMENT_CONOBJECT(particleScene);

particleScene::particleScene() { CMS::registerReceiver(CMS::Particle_Module, &particleScene::onCmsMessage); }

particleScene::~particleScene() { CMS::unregisterReceiver(CMS::Particle_Module); }

void particleScene::onCmsMessage(const char* message) {
  if (std::strcmp(message, "ai_touched_player") == 0) Con::errorf("Particle: Recv from CMS");
  if (std::strcmp(message, "particle") == 0) Con::errorf("CMS: Particle");
}

ConsoleMethod(particleScene, makeScene, void, 2, 2, "") { Con::errorf("particle started"); }
