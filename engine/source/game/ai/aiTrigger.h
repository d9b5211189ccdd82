#pragma once
// A level volume that tells the scripts which navigation graph the enemies entering it should
// walk; the trigger itself does nothing with it.

#include "game/trigger.h"

class AITrigger : public Trigger {
  typedef Trigger Parent;

 public:
  AITrigger() = default;
  DECLARE_CONOBJECT(AITrigger);
  // The trigger's fields, then "graphAssign".
  static void initPersistFields();

 protected:
  // Read by the scripts through the field table only.
  const char* mGraphAssign = nullptr;
};
