// The program's life through StandardMainLoop::run: the command line reaching the scripts, the
// start script, the start-up and shutdown steps in their places, "onExit" and the exit code.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/sim/sim.h"
#include "core/resManager.h"
#include "gfx/gfxDevice.h"
#include "main/standardMainLoop.h"
#include "screenEffects/screenEffectManager.h"
#include "platform/platformClocks.h"
#include "sim/netState.h"

namespace {
std::vector<std::string>& captured() {
  static std::vector<std::string> lines;
  return lines;
}
void capture(U32, const char* line) { captured().push_back(line); }

class ProgramTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the template must be a writable array and not a
    // literal.
    char templ[] = "/tmp/gameProgramTestXXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir = templ;
    captured().clear();
    // Added before run so that lines printed during start-up are caught too.
    Con::addConsumer(&capture);
  }
  void TearDown() override {
    Con::removeConsumer(&capture);
    std::system(("rm -rf '" + dir + "'").c_str());
    MainLoopHooks::reset();
  }
  void writeScript(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }
  // run gets the pointers as they are, so strings passed through c_str() must live until it
  // returns; args[0] is the program's name.
  S32 run(std::vector<const char*> args) { return StandardMainLoop::run(S32(args.size()), args.data()); }
  size_t indexOf(const std::string& line) const {
    for (size_t i = 0; i < captured().size(); ++i)
      if (captured()[i] == line)
        return i;
    // The not-found value is larger than any index, so an ordered comparison can pass with it on
    // the right; callers check for it as well.
    return size_t(-1);
  }

  std::string dir;
};

// Steps the game adds, each printing where it runs.
void coreStep() { Con::printf("step: core, console %s", Con::isActive() && Sim::isActive() ? "up" : "down"); }
void gameStep() { Con::printf("step: game, %d arguments", Con::getIntVariable("Game::argc")); }
void gameStepEarly() { Con::printf("step: game early"); }
void shutdownStep() { Con::printf("step: shutdown, simulation %s", Sim::isActive() ? "up" : "down"); }

TEST_F(ProgramTest, RunsTheStartScriptUntilQuitAndShutsDown) {
  MainLoopStep core(MainLoopStep::CoreInit, 0, "core", &coreStep);
  MainLoopStep game(MainLoopStep::GameInit, 10, "game", &gameStep);
  // Declared after the step of order 10 but run before it: within GameInit the lower number goes
  // first.
  MainLoopStep early(MainLoopStep::GameInit, -5, "early", &gameStepEarly);
  MainLoopStep down(MainLoopStep::Shutdown, 0, "down", &shutdownStep);
  // The program's name counts, so argc is 5, and argv3 and argv4 are -fast and extra; argv2, the
  // temporary folder, changes from run to run and is left out.
  writeScript("main.cs",
              "echo(\"args\" SPC $Game::argc SPC $Game::argv1 SPC $Game::argv3 SPC $Game::argv4);\n"
              "function onExit() { echo(\"exit at\" SPC getSimTime()); }\n"
              "schedule(64, 0, \"quit\");\n");
  EXPECT_EQ(run({"game", "-project", dir.c_str(), "-fast", "extra"}), 0);

  // onExit runs while scripts and the simulation clock still work, reading 64 from the quit
  // event's time; the shutdown step comes once the simulation is down.
  std::vector<std::string> expected = {"step: core, console up", "step: game early", "step: game, 5 arguments",
                                       "args 5 -project -fast extra", "exit at 64", "step: shutdown, simulation down"};
  size_t last = 0;
  for (const std::string& line : expected) {
    size_t at = indexOf(line);
    ASSERT_NE(at, size_t(-1)) << line;
    // A position below the previous line's would mean the wrong order, so this checks more than
    // presence.
    EXPECT_GE(at, last) << line;
    last = at;
  }
  EXPECT_FALSE(Con::isActive());
  EXPECT_EQ(NetState::get().connectionToServer, nullptr);

  // Everything printed also went to the log file.
  std::stringstream log;
  log << std::ifstream(dir + "/console.log").rdbuf();
  EXPECT_NE(log.str().find("args 5 -project -fast extra\n"), std::string::npos);
}

TEST_F(ProgramTest, NamedScriptRunsFromTheProjectDirectory) {
  // No main.cs exists here, so the run can succeed only through the named script.
  writeScript("other.cs", "echo(\"other ran\"); quit();\n");
  EXPECT_EQ(run({"game", "-project", dir.c_str(), "other.cs", "x"}), 0);
  EXPECT_NE(indexOf("other ran"), size_t(-1));
}

TEST_F(ProgramTest, MissingStartScriptFails) {
  EXPECT_EQ(run({"game", "-project", dir.c_str()}), 1);
  EXPECT_NE(indexOf("The start script " + dir + "/main.cs could not be run."), size_t(-1));
  EXPECT_FALSE(Con::isActive());
}

// However the project folder is named and wherever the program starts, "~/" in any of its scripts
// is that folder, and its archives are folders beside them (the encrypted entry opening with the
// configured password).
TEST_F(ProgramTest, TheProjectFolderIsTheModRootWhereverTheProgramStarts) {
  std::string project = dir + "/proj";
  std::filesystem::create_directories(project + "/scripts");
  // Deep enough for ../../proj to lead back to the project, and the folder a must exist for
  // a/../proj to resolve.
  std::filesystem::create_directories(dir + "/a/b");
  // As data.zip beside the scripts, its entries are reached under ~/data/, which the exec of
  // boot.cs below relies on.
  std::filesystem::copy_file(std::string(GAME_TEST_DATA_DIR) + "/zip/crypt-deflated.zip", project + "/data.zip");
  writeScript("proj/main.cs", "exec(\"~/scripts/setup.cs\"); exec(\"~/data/scripts/boot.cs\"); quit();\n");
  writeScript("proj/scripts/setup.cs", "echo(\"setup ran\"); exec(\"~/scripts/more.cs\");\n");
  writeScript("proj/scripts/more.cs", "echo(\"more ran\");\n");
  // Set before the runs, which need it to open the encrypted entry, and removed after them so
  // later tests start without it.
  setenv("GAME_ARCHIVE_PASSWORD", "Secret123", 1);

  struct Way {
    std::string workingDir;
    std::string projectArg;
  };
  const Way ways[] = {{"/", project}, {project, "."}, {dir + "/a/b", "../../proj"}, {dir, "a/../proj"}};
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof(saved)), nullptr);
  for (const Way& way : ways) {
    SCOPED_TRACE(way.projectArg);
    captured().clear();
    ASSERT_EQ(chdir(way.workingDir.c_str()), 0);
    EXPECT_EQ(run({"game", "-project", way.projectArg.c_str()}), 0);
    // The working directory belongs to the whole process, so it is put back right after the run.
    ASSERT_EQ(chdir(saved), 0);
    size_t setup = indexOf("setup ran"), more = indexOf("more ran"), boot = indexOf("script inside the archive ran");
    EXPECT_LT(setup, more);
    EXPECT_LT(more, boot);
    // With setup < more < boot, finding boot means all three were found.
    EXPECT_NE(boot, size_t(-1));
    for (const std::string& line : captured())
      EXPECT_EQ(line.find("Missing file"), std::string::npos) << line;
  }
  unsetenv("GAME_ARCHIVE_PASSWORD");
  // Once the program is over, nothing of its project is left mounted.
  EXPECT_FALSE(ResourceManager->fileExists("data/scripts/boot.cs"));
  EXPECT_STREQ(ResourceManager->getRoot(), ".");
}

TEST_F(ProgramTest, LocalGameRunsFromTheStartScript) {
  // The client's ghost is a separate object with its own id, so the comparison echoes 1. Waiting
  // until 96 gives three steps of 32 ms for the packets to carry the control object over.
  writeScript("main.cs",
              "datablock GameBaseData(D) {};\n"
              "startLocalGame();\n"
              "new GameBase(Obj) { dataBlock = D; };\n"
              "LocalClientConnection.setControlObject(Obj);\n"
              "function report() { echo(\"ghost\" SPC (ServerConnection.getControlObject() != Obj.getId())); quit(); }\n"
              "schedule(96, 0, \"report\");\n");
  EXPECT_EQ(run({"game", "-project", dir.c_str()}), 0);
  EXPECT_NE(indexOf("ghost 1"), size_t(-1));
  EXPECT_FALSE(Sim::isActive());
}
// The screen-effect manager exists from core start-up to the very end and gives its frame
// texture back to the device, which outlives it.
U32 sTexturesWithFrame = 0;
bool sManagerAtGameStart = false;
// Runs as a game start-up step. Rendering once makes the manager take its frame texture, so the
// count noted after it includes that texture.
void holdFrameTexture() {
  sManagerAtGameStart = gScreenEffectManager && GuiTSScreenEffects::getInstalled() == gScreenEffectManager;
  if (gScreenEffectManager)
    gScreenEffectManager->render(RectI(0, 0, 64, 48));
  sTexturesWithFrame = GFX->getTextureCount();
}

TEST_F(ProgramTest, TheScreenEffectManagerLivesFromCoreStartUpToTheLastShutdownStep) {
  // The device outlives the run, so counts before, during and after it can be compared: one more
  // while the manager holds its texture, then the same as before.
  const U32 texturesBefore = GFX->getTextureCount();
  MainLoopStep hold(MainLoopStep::GameInit, 0, "hold", &holdFrameTexture);
  writeScript("main.cs", "quit();\n");
  EXPECT_EQ(run({"game", "-project", dir.c_str()}), 0);
  EXPECT_TRUE(sManagerAtGameStart);
  EXPECT_EQ(sTexturesWithFrame, texturesBefore + 1) << "the manager held its frame texture";
  EXPECT_EQ(gScreenEffectManager, nullptr);
  EXPECT_EQ(GuiTSScreenEffects::getInstalled(), nullptr);
  EXPECT_EQ(GFX->getTextureCount(), texturesBefore);
}
}  // namespace
