/*
 * Plays and stops named sequences on the actor's thread 0; the script methods play and stop
 * forward to the same two functions that C++ callers use.
 */
#include "game/cutscene/csCharacter.h"

#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

IMPLEMENT_CONOBJECT(CSCharacter);

void CSCharacter::consoleInit() { Player::consoleInit(); }

void CSCharacter::playSequence(const char* name) {
  TSShapeInstance* instance = getShapeInstance();
  // Without a shape instance there is no shape to search for the name.
  if (!instance || !name) return;
  const TSShape* shape = instance->getShape();
  const S32 seq = shape->findSequence(shape->findName(name));
  if (seq >= 0) setThreadSequence(0, seq, true);
}

void CSCharacter::stopSequence() { stopThread(0); }

ConsoleMethod(CSCharacter, play, void, 3, 3, "(string sequenceName)") { object->playSequence(argv[2]); }

ConsoleMethod(CSCharacter, stop, void, 2, 2, "(void)") { object->stopSequence(); }
