/*
 * Checks two ways the editor's state reaches controls: which ones are written out when just the
 * picked ones are asked for, and what an open editor hears around an inspector edit. Both go
 * through GuiEditorState, whose picks, open flag and callback outlast a single call, so the picks
 * are cleared for each case.
 */
#include "gui/guiArtFixture.h"

namespace {

TEST_F(GuiArtTest, WriteSelectedOnlyWritesOnlyPickedControls) {
  GuiControl* root = make<GuiControl>("Root");
  GuiControl* a = make<GuiControl>("A", root);
  make<GuiControl>("A1", a);
  GuiControl* b = make<GuiControl>("B", root);
  GuiControl* b1 = make<GuiControl>("B1", b);

  struct Case {
    std::vector<GuiControl*> picked;
    std::vector<std::string> starts;   // the "new" lines, with their indentation
  } cases[] = {
      {{}, {}},
      {{b1}, {"new GuiControl(B1) {"}},
      {{a, b1}, {"new GuiControl(A) {", "new GuiControl(B1) {"}},
      // An unpicked control inside a picked one steps aside for its picked child.
      {{root, b1}, {"new GuiControl(Root) {", "   new GuiControl(B1) {"}},
      {{root, a, b, b1}, {"new GuiControl(Root) {", "   new GuiControl(A) {", "   new GuiControl(B) {",
                          "      new GuiControl(B1) {"}},
  };
  for (const Case& c : cases) {
    GuiEditorState::get().selected.clear();
    for (GuiControl* p : c.picked)
      GuiEditorState::setSelected(p, true);
    std::string out;
    root->write(out, 0, GuiWriteSelectedOnly);
    std::vector<std::string> starts;
    size_t pos = 0;
    // Cuts out the whole line around each "new ", from after the previous newline up to the CRLF,
    // so the leading spaces that show the nesting are kept. The step of 4 moves past the match
    // just found.
    while ((pos = out.find("new ", pos)) != std::string::npos) {
      const size_t lineStart = out.rfind('\n', pos);
      const size_t from = lineStart == std::string::npos ? 0 : lineStart + 1;
      starts.push_back(out.substr(from, out.find("\r\n", pos) - from));
      pos += 4;
    }
    EXPECT_EQ(starts, c.starts) << out;
  }
  // Unpicking works, and without the flag everything goes out as before.
  GuiEditorState::setSelected(root, false);
  EXPECT_FALSE(GuiEditorState::isSelected(root));
  EXPECT_TRUE(GuiEditorState::isSelected(b1));
  std::string all, plain;
  // Some controls are still picked here, so equality with the write after the reset shows that
  // picks do not affect a write without the flag.
  root->write(all, 0);
  GuiEditorState::reset();
  root->write(plain, 0);
  EXPECT_EQ(all, plain);
}

TEST_F(GuiArtTest, InspectorEditsTellAnOpenEditorAroundTheSleepAndWake) {
  GuiRecordingCtrl* ctrl = rec("Edited");
  ctrl->awaken();
  // The callback is set while open is still false, so the first round shows it staying silent;
  // setting open is what lets it through.
  GuiEditorState::get().onInspect = [](SimObject* obj, GuiEditorState::InspectStep step) {
    GuiTestJournal::get().entries.push_back(std::string(step == GuiEditorState::PreApply ? "pre " : "post ") +
                                            obj->getName());
  };
  clearJournal();
  ctrl->inspectPreApply();
  ctrl->inspectPostApply();
  EXPECT_EQ(journal(), (std::vector<std::string>{"sleep Edited", "wake Edited"}));

  GuiEditorState::get().open = true;
  clearJournal();
  ctrl->inspectPreApply();
  ctrl->inspectPostApply();
  // The editor is told before the control sleeps and again once it is awake.
  EXPECT_EQ(journal(), (std::vector<std::string>{"pre Edited", "sleep Edited", "wake Edited", "post Edited"}));

  // Neither a sleeping control nor the canvas is put through it, so the editor hears nothing.
  GuiCanvas* canvas = makeCanvas();
  GuiRecordingCtrl* asleep = rec("Asleep");
  clearJournal();
  for (GuiControl* c : {static_cast<GuiControl*>(canvas), static_cast<GuiControl*>(asleep)}) {
    c->inspectPreApply();
    c->inspectPostApply();
  }
  EXPECT_TRUE(journal().empty());
}

}  // namespace
