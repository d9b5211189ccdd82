// The six cut-scene reference types: each takes one name of its own class and names its class
// when given another.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "fixtures/consoleTestFixture.h"
#include "game/cutscene/camCutScene.h"
#include "game/cutscene/cameraNode.h"
#include "game/cutscene/comicCutScene.h"
#include "game/cutscene/cutAnimObject.h"

namespace {

class CutSceneTypesTest : public ConsoleTest {};

TEST_F(CutSceneTypesTest, EachTypeTakesOneNameOfItsOwnClass) {
  Con::evaluate(
      "datablock camcutscene(Scene) {}; datablock cameranode(Node) {}; datablock cutanimobject(Cue) {};"
      "datablock CutScene(Intro) {}; datablock Pane(First) {}; datablock Image(Face) {};");
  struct Row {
    S32 type;
    const char* className;
    const char* own;    // an object of the class
    const char* other;  // an object of another of them
  };
  const Row rows[] = {
      {TypecamcutscenePtr, "camcutscene", "Scene", "Node"}, {TypecameranodePtr, "cameranode", "Node", "Cue"},
      {TypecutanimobjectPtr, "cutanimobject", "Cue", "Scene"}, {TypeCutScenePtr, "CutScene", "Intro", "First"},
      {TypePanePtr, "Pane", "First", "Face"},                  {TypeImagePtr, "Image", "Face", "Intro"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.className);
    ConsoleBaseType* type = ConsoleBaseType::getType(r.type);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(std::string(type->getTypeName()), std::string("Type") + r.className + "Ptr");
    SimObjectPtr<SimObject> ref;
    auto set = [&](std::vector<const char*> texts) {
      clearLines();
      type->setData(&ref, S32(texts.size()), texts.data(), nullptr);
    };

    set({r.own});
    EXPECT_STREQ(type->getData(&ref, nullptr), r.own);
    EXPECT_TRUE(lines().empty()) << lastLine();
    // Two texts: the line, and the value kept.
    set({r.other, r.own});
    EXPECT_EQ(linesAt(ConsoleLogEntry::Normal),
              std::vector<std::string>{"Cannot set multiple args to a single pointer."});
    EXPECT_STREQ(type->getData(&ref, nullptr), r.own);
    // Another class: the class line, and none.
    set({r.other});
    EXPECT_EQ(linesAt(ConsoleLogEntry::Normal),
              std::vector<std::string>{std::string("Object '") + r.other + "' is not a member of the '" +
                                       r.className + "' data block class"});
    EXPECT_TRUE(ref.isNull());
    // "" clears without a word.
    set({r.own});
    set({""});
    EXPECT_TRUE(ref.isNull());
    EXPECT_TRUE(lines().empty()) << lastLine();
  }
}

}  // namespace
