#pragma once
// A level volume that hurts a player once each time he walks in: spikes, fire, a pit. The
// player's interaction search hands it every player touching it; leaving is the trigger's tick.

#include "game/trigger.h"

class DamageTrigger : public Trigger {
  typedef Trigger Parent;

 public:
  DamageTrigger() = default;
  ~DamageTrigger() override = default;
  DECLARE_CONOBJECT(DamageTrigger);
  // The trigger's fields, then "damageAmount".
  static void initPersistFields();

  // Takes the object in when it is not inside yet and reaches into the volume, and damages it
  // when it is a player. No "onEnterTrigger" is raised.
  void onPlayerContact(GameBase* object);
  F32 getDamageAmount() const { return mDamageAmount; }

 private:
  F32 mDamageAmount = 5.0f;
};
