#pragma once
// The archive password: a setting of the installation, never a console variable. It comes from the
// environment variable GAME_ARCHIVE_PASSWORD, or else from a file that only its owner can read
// ($XDG_CONFIG_HOME/game/archive-password, or ~/.config/game/archive-password). It is never printed
// and never written out.

#include <string>

#include "core/types.h"

struct ZipPasswordState {
  std::string password;
  bool configured = false;

  static ZipPasswordState& get();
  // Wipes the password from memory and forgets it.
  static void reset();
};

namespace Zip {

// The file the password is read from when the environment does not give one ("" without a home).
std::string getPasswordFilePath();
// Reads the setting at start-up. A missing password is one warning; a password file that others
// may read is refused with one error line. True when a password is configured.
bool loadArchivePassword();
// For tools and tests that supply the password themselves; nullptr or "" clears it.
void setArchivePassword(const char* password);
// "" when none is configured.
const char* getArchivePassword();

}  // namespace Zip
