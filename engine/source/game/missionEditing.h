#pragma once
// Whether a mission is being edited. The program opens no mission editor, so the flag stays
// false; tests raise it to see what the game does while one is open.

struct MissionEditing {
  bool active = false;

  static MissionEditing& get();
  static void reset();
};
