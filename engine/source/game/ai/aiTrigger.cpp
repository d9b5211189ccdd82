/*
 * Registers the trigger class and exposes its graph text as a field.
 */
#include "game/ai/aiTrigger.h"

#include "console/consoleTypes.h"

IMPLEMENT_CONOBJECT(AITrigger);

void AITrigger::initPersistFields() {
  Parent::initPersistFields();
  addField("graphAssign", TypeString, Offset(mGraphAssign, AITrigger));
}
