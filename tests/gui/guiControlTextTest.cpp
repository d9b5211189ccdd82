// Text helpers of every control: justified text in the profile's font and strings from the
// language table named by the control or an ancestor.

#include <gtest/gtest.h>

#include "gfx/gfxDevice.h"
#include "gui/core/langTable.h"
#include "guiTestFixture.h"

namespace {

class GuiControlTextTest : public GuiTest {};

TEST_F(GuiControlTextTest, JustifiedTextFollowsTheProfile) {
  struct Case {
    const char* justify;
    RectI expected;   // 10 characters of a 20-pixel font: 100 x 20
  };
  const Case cases[] = {
      {"left", RectI(50, 70, 100, 20)},
      {"center", RectI(100, 70, 100, 20)},
      {"right", RectI(150, 70, 100, 20)},
  };
  GuiControlProfile* prof = makeProfile("TextProfile");
  prof->mFontSize = 20;
  GuiControl* label = make<GuiControl>("Label");
  label->setControlProfile(prof);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.justify);
    eval(std::string("TextProfile.justify = ") + c.justify + ";");
    GFX->clearLog();
    label->renderJustifiedText(Point2I(50, 60), Point2I(200, 40), "0123456789");
    ASSERT_EQ(GFX->getLog().size(), 1u);
    EXPECT_EQ(GFX->getLog()[0].op, GFXLogOp::DrawText);
    EXPECT_EQ(GFX->getLog()[0].rect, c.expected);
    EXPECT_EQ(GFX->getLog()[0].text, "0123456789");
  }
}

TEST_F(GuiControlTextTest, LanguageStringsComeFromTheNearestNamedTable) {
  eval("new LangTable(English); English.addString(\"Start\"); English.addString(\"Quit\");");
  eval("new LangTable(French); French.addString(\"Commencer\");");
  GuiControl* menu = make<GuiControl>("Menu");
  GuiControl* box = make<GuiControl>("Box", menu);
  GuiControl* button = make<GuiControl>("Button", box);
  EXPECT_EQ(button->getLangString(0), nullptr);
  eval("Menu.langTableMod = English;");
  EXPECT_STREQ(button->getLangString(1), "Quit");
  EXPECT_EQ(button->getLangString(2), nullptr);
  // The table found is kept until the next wake.
  eval("Box.langTableMod = French;");
  EXPECT_STREQ(button->getLangString(0), "Start");
  button->awaken();
  EXPECT_STREQ(button->getLangString(0), "Commencer");
  EXPECT_EQ(eval("return English.getString(1);"), "Quit");
  EXPECT_EQ(eval("return English.getNumStrings();"), "2");
  // A table that goes away is not used any more.
  eval("French.delete();");
  EXPECT_EQ(button->getLangString(0), nullptr);
}

}  // namespace
