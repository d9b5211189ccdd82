#pragma once
// The cut scenes' actor: an enemy character that the cut scenes and the scripts make play a named
// sequence on its script thread 0.

#include "game/ai/aiPlayer.h"

class CSCharacter : public AIPlayer {
  typedef AIPlayer Parent;

 public:
  CSCharacter() = default;
  DECLARE_CONOBJECT(CSCharacter);
  // Binds the player's console variables again, to the same storage the player code reads.
  static void consoleInit();

  // The shape's sequence of that name (any case) on thread 0 from its start. A name the shape
  // lacks changes nothing, and the sequence already playing goes on without a restart.
  void playSequence(const char* name);
  // Stops thread 0; nothing when it has no sequence.
  void stopSequence();
};
