#include "game/damageTrigger.h"

#include "console/consoleTypes.h"
#include "game/player/player.h"

IMPLEMENT_CONOBJECT(DamageTrigger);

void DamageTrigger::initPersistFields() {
  Parent::initPersistFields();
  addField("damageAmount", TypeF32, Offset(mDamageAmount, DamageTrigger));
}

void DamageTrigger::onPlayerContact(GameBase* object) {
  if (!object || isOccupant(object) || !testObject(object))
    return;
  addOccupant(object);
  // Once per entry: the player stays listed until the tick finds him gone.
  if (Player* player = dynamic_cast<Player*>(object))
    player->applyDamage(mDamageAmount);
}
