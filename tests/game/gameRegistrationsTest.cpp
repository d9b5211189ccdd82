/*
 * Checks, through the console, two things the game registers: object-type masks that scripts read
 * as variables, and file extensions whose loaders refuse unusable files with one console line
 * each. The fixture registers the game variables before each test, and the mask tests then read
 * them directly or by echoing script expressions. The loading test registers the extensions
 * itself, once the resource manager points at a scratch directory. Both kinds of test take their
 * answers from the captured console lines, so these are cleared before each step that reads them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <filesystem>
#include <fstream>

#include "core/resManager.h"
#include "fixtures/consoleTestFixture.h"
#include "game/gameRegistrations.h"

namespace {

class GameRegistrationsTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    registerGameVariables();
    clearLines();
  }
  // Clearing first means the last captured line can only come from this expression. The
  // "<nothing>" result keeps a silent evaluation apart from an echoed empty string.
  std::string echo(const char* expression) {
    clearLines();
    Con::evaluate((std::string("echo(") + expression + ");").c_str());
    return lines().empty() ? std::string("<nothing>") : lines().back().text;
  }
};

TEST_F(GameRegistrationsTest, GameMasksReadAsSignedIntegersInScript) {
  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {"$TypeMasks::ClimableItemObjectType", "536870912"},
      {"$TypeMasks::PlankObjectType", "1073741824"},
      {"$TypeMasks::RopeObjectType", "-2147483648"},
      {"$TypeMasks::StaticObjectType", "1"},
      {"$TypeMasks::AtlasObjectType", "128"},
      {"$TypeMasks::PlayerObjectType", "32768"},
      {"$TypeMasks::CorpseObjectType", "2097152"},
      {"$TypeMasks::StaticTSObjectType", "16777216"},
      {"$TypeMasks::DamagableItemObjectType", "134217728"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(Con::getVariable(c.name), c.text);
    EXPECT_EQ(echo(c.name), c.text);
  }
  EXPECT_EQ(echo("$TypeMasks::RopeObjectType == -2147483648"), "1");
  // Bit 31 reads as negative in 32 signed bits, yet the hexadecimal literal must still compare
  // equal to it.
  EXPECT_EQ(echo("$TypeMasks::RopeObjectType == 0x80000000"), "1");
  // The three game masks together are the top three bits.
  EXPECT_EQ(
      echo("$TypeMasks::ClimableItemObjectType | $TypeMasks::PlankObjectType | $TypeMasks::RopeObjectType"),
      "-536870912");
  // 0xE0000000 is 3758096384 unsigned; less 2^32 that is -536870912, the same union as above.
  EXPECT_EQ(
      echo("($TypeMasks::ClimableItemObjectType | $TypeMasks::PlankObjectType | $TypeMasks::RopeObjectType)"
           " == 0xE0000000"),
      "1");
}

TEST_F(GameRegistrationsTest, EveryScriptMaskIsItsOwnBitAndBit28StaysFree) {
  const char* const names[] = {
      "Static",       "Environment", "Terrain",      "Interior", "Water",          "Trigger",
      "Marker",       "Atlas",       "GameBase",     "Camera",   "Projectile",     "ShapeBase",
      "Explosion",    "StaticShape", "Player",       "Item",     "Vehicle",        "VehicleBlocker",
      "Debris",       "Corpse",      "PhysicalZone", "StaticTS", "StaticRendered", "DamagableItem",
      "ClimableItem", "Plank",       "Rope",
  };
  U32 all = 0;
  for (const char* n : names) {
    std::string name = std::string("$TypeMasks::") + n + "ObjectType";
    SCOPED_TRACE(name);
    // The cast turns a negative reading back into its bit pattern: -2147483648 becomes 0x80000000,
    // which has one bit set.
    U32 mask = U32(Con::parseInt(Con::getVariable(name.c_str())));
    EXPECT_EQ(std::popcount(mask), 1);
    EXPECT_EQ(all & mask, 0u);
    all |= mask;
  }
  EXPECT_EQ(all & 0x10000000u, 0u);
  EXPECT_EQ(all & 0x2000000u, 0u);  // the AI bit has no script name
}

TEST_F(GameRegistrationsTest, UnbuiltFormatsLoadAsNothingWithOneLine) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // directory.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("gameRegistrations." + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  ResourceManager->reset();
  ResourceManager->setRoot(dir.c_str());
  registerResourceExtensions();
  struct Case {
    const char* file;
    const char* line;
  };
  const Case cases[] = {
      {"building.dif", "Interior files (.dif) are not supported"},
      {"land.ter", "Terrain files (.ter) are not supported"},
      {"land.atlas", "Atlas terrain files (.atlas) are not supported"},
      {"box.dts", "Shape file %s refused: line 1: not a shape file (no \"tsshape\" line)"},
      {"hero.md2", "MD2 model %s refused: the header is cut short (4 of 68 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // load. Its four bytes are the "4 of 68" in the MD2 line.
    std::ofstream(dir / c.file) << "data";
    clearLines();
    EXPECT_FALSE(ResourceManager->load(c.file));
    ASSERT_EQ(lines().size(), 1u);
    // The loaders that read the file name it as found.
    std::string expected = c.line;
    // Lines without the placeholder are compared as they stand.
    if (size_t at = expected.find("%s"); at != std::string::npos)
      expected.replace(at, 2, (dir / c.file).string());
    EXPECT_EQ(lines()[0].text, expected);
  }
  ResourceManager->reset();
  std::filesystem::remove_all(dir);
}

}  // namespace
