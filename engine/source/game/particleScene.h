#pragma once
// The particle module's end of the message bus, created from script. Every particleScene puts the
// one shared handler into the particle slot; deleting any of them empties the slot for all.

#include "console/sim/simObject.h"

class particleScene : public SimObject {
  typedef SimObject Parent;

 public:
  particleScene();
  ~particleScene() override;

  DECLARE_CONOBJECT(particleScene);

  static void onCmsMessage(const char* message);
};
