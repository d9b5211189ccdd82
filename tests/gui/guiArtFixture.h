#pragma once
// The GUI fixture with a scratch directory for ".img" art drawn as character maps, and a clean
// GUI-editor state.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/resManager.h"
#include "gfx/gfxDevice.h"
#include "gui/guiTestFixture.h"
#include "platform/platformWindow.h"

class GuiArtTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    GuiEditorState::reset();
    dir = std::filesystem::temp_directory_path() / ("guiArtTest_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ResourceManager->reset();
    ResourceManager->setRoot(dir.string().c_str());
  }
  void TearDown() override {
    ResourceManager->reset();
    std::filesystem::remove_all(dir);
    GuiEditorState::reset();
    GuiTest::TearDown();
  }
  // '#' is the separator colour, '.' a second colour, any other character a third.
  void writeArt(const std::string& name, const std::vector<std::string>& rows) {
    std::string text = "IMG " + std::to_string(rows[0].size()) + " " + std::to_string(rows.size()) + "\n";
    for (const std::string& row : rows) {
      for (char c : row)
        text += c == '#' ? "ff00ffff " : c == '.' ? "000000ff " : "c0c0c0ff ";
      text += "\n";
    }
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  void writeText(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  GuiControlProfile* profileWith(const char* name, const char* bitmap) {
    GuiControlProfile* p = makeProfile(name);
    p->mBitmapName = StringTable->insert(bitmap);
    p->mUseBitmapArray = true;
    return p;
  }
  std::filesystem::path dir;
};

