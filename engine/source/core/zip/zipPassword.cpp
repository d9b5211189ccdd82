#include "core/zip/zipPassword.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console/console.h"

namespace {

ZipPasswordState gPasswordState;

// Overwrites the characters before the string lets go of them, so no copy lingers in freed memory.
void wipe(std::string& text) {
  volatile char* p = text.data();
  for (size_t i = 0; i < text.size(); i++) p[i] = 0;
  text.clear();
}

// The password is the file's first line without its line end; the rest is wiped.
void keepFirstLine(std::string& text) {
  size_t end = text.find('\n');
  if (end == std::string::npos) end = text.size();
  if (end > 0 && text[end - 1] == '\r') end--;
  volatile char* p = text.data();
  for (size_t i = end; i < text.size(); i++) p[i] = 0;
  text.resize(end);
}

// The password file's contents; false (with one error line) when the file may be read by others.
bool readPasswordFile(const std::string& path, std::string* out, bool* refused) {
  // Never through a link, and without waiting for a writer should a FIFO stand in its place.
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP) {
      *refused = true;
      Con::errorf("Archive password file %s is a symbolic link; it is not used.", path.c_str());
    }
    return false;
  }
  struct stat st;
  // Checked on the open file, so the file cannot be swapped between the check and the read.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    *refused = true;
    Con::errorf("Archive password file %s is not a regular file; it is not used.", path.c_str());
    return false;
  }
  if (st.st_mode & (S_IRWXG | S_IRWXO)) {
    close(fd);
    *refused = true;
    Con::errorf("Archive password file %s is accessible to other users; it is not used.", path.c_str());
    return false;
  }
  // Another user's file, even one closed to others, is not this user's setting.
  if (st.st_uid != geteuid()) {
    close(fd);
    *refused = true;
    Con::errorf("Archive password file %s belongs to another user; it is not used.", path.c_str());
    return false;
  }
  char buffer[256];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof(buffer))) > 0) out->append(buffer, size_t(got));
  volatile char* p = buffer;
  for (size_t i = 0; i < sizeof(buffer); i++) p[i] = 0;
  close(fd);
  return true;
}

}  // namespace

ZipPasswordState& ZipPasswordState::get() { return gPasswordState; }

void ZipPasswordState::reset() {
  wipe(gPasswordState.password);
  gPasswordState.configured = false;
}

namespace Zip {

std::string getPasswordFilePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && *config) return std::string(config) + "/game/archive-password";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.config/game/archive-password";
  return "";
}

bool loadArchivePassword() {
  ZipPasswordState::reset();
  std::string password;
  bool refused = false;
  const char* env = std::getenv("GAME_ARCHIVE_PASSWORD");
  if (env && *env) {
    password = env;
  } else {
    std::string path = getPasswordFilePath();
    if (!path.empty()) {
      if (readPasswordFile(path, &password, &refused)) keepFirstLine(password);
    }
  }
  if (password.empty()) {
    // A refused file has said so already: one line either way.
    if (refused) return false;
    Con::warnf("No archive password is configured: encrypted archive entries will not open.");
    return false;
  }
  setArchivePassword(password.c_str());
  wipe(password);
  return true;
}

void setArchivePassword(const char* password) {
  ZipPasswordState::reset();
  if (!password || !*password) return;
  gPasswordState.password = password;
  gPasswordState.configured = true;
}

const char* getArchivePassword() { return gPasswordState.password.c_str(); }

}  // namespace Zip
