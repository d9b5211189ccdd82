/*
 * Turns mouse and key events into calls of onAction and keeps the pressed, highlighted and on
 * flags that a derived button draws from. A mouse press takes the mouse lock and sets mDepressed;
 * the release gives the lock back and acts if that flag is still set, while return or space acts
 * on key down. onAction changes the on state by button type, passes it to setVariable and then
 * runs the parent's action.
 */
#include "gui/controls/guiButtonBaseCtrl.h"

#include "console/consoleTypes.h"
#include "gui/core/guiCanvas.h"

IMPLEMENT_CONOBJECT(GuiButtonBaseCtrl);

namespace {
const EnumTable::Enums kButtonTypeEnums[] = {
    {GuiButtonBaseCtrl::ButtonTypePush, "PushButton"},
    {GuiButtonBaseCtrl::ButtonTypeCheck, "ToggleButton"},
    {GuiButtonBaseCtrl::ButtonTypeRadio, "RadioButton"},
};
const EnumTable kButtonTypeTable(3, kButtonTypeEnums);
}  // namespace

GuiButtonBaseCtrl::GuiButtonBaseCtrl() : mButtonText(EmptyString) {
  mActive = true;
  mBounds.extent.set(140, 30);
}

void GuiButtonBaseCtrl::initPersistFields() {
  Parent::initPersistFields();
  addField("text", TypeCaseString, Offset(mButtonText, GuiButtonBaseCtrl));
  addField("groupNum", TypeS32, Offset(mRadioGroup, GuiButtonBaseCtrl));
  addField("buttonType", TypeEnum, Offset(mButtonType, GuiButtonBaseCtrl), 1, &kButtonTypeTable);
}

bool GuiButtonBaseCtrl::onWake() {
  if (!Parent::onWake())
    return false;
  // A sleep can cut a press short of its release, so both flags start afresh on a successful wake.
  mDepressed = false;
  mHighlighted = false;
  return true;
}

void GuiButtonBaseCtrl::setText(const char* text) { mButtonText = StringTable->insert(text ? text : "", true); }

void GuiButtonBaseCtrl::setStateOn(bool on) {
  if (!mActive)
    return;
  // A toggle takes either value, a radio button only true, and a push button keeps the state it
  // has.
  if (mButtonType == ButtonTypeCheck) {
    mStateOn = on;
  } else if (mButtonType == ButtonTypeRadio && on) {
    // Turning one radio button on turns the others of its group off.
    if (GuiControl* parent = getParent())
      for (SimObject* obj : *parent)
        if (auto* other = dynamic_cast<GuiButtonBaseCtrl*>(obj);
            other && other != this && other->mButtonType == ButtonTypeRadio && other->mRadioGroup == mRadioGroup)
          other->mStateOn = false;
    mStateOn = true;
  }
  setUpdate();
}

void GuiButtonBaseCtrl::onMouseDown(const GuiEvent&) {
  if (!mActive)
    return;
  mouseLock();
  mDepressed = true;
  setUpdate();
}

void GuiButtonBaseCtrl::onMouseUp(const GuiEvent&) {
  if (!mActive)
    return;
  mouseUnlock();
  setUpdate();
  // Only a press that started on the button and ends over it counts.
  const bool press = mDepressed;
  // Cleared before onAction, so the flag is already down when the action runs.
  mDepressed = false;
  if (press)
    onAction();
}

void GuiButtonBaseCtrl::onMouseEnter(const GuiEvent& event) {
  setUpdate();
  if (isMouseLocked())
    mDepressed = true;
  mHighlighted = true;
  Parent::onMouseEnter(event);
}

void GuiButtonBaseCtrl::onMouseLeave(const GuiEvent& event) {
  setUpdate();
  if (isMouseLocked())
    mDepressed = false;
  mHighlighted = false;
  Parent::onMouseLeave(event);
}

bool GuiButtonBaseCtrl::onKeyDown(const GuiEvent& event) {
  if (mActive && (event.keyCode == KEY_RETURN || event.keyCode == KEY_SPACE) && event.modifier == 0) {
    onAction();
    return true;
  }
  return Parent::onKeyDown(event);
}

// Swallows the release of the keys that onKeyDown acts on, so the parent does not see a release
// without its press.
bool GuiButtonBaseCtrl::onKeyUp(const GuiEvent& event) {
  if (mActive && (event.keyCode == KEY_RETURN || event.keyCode == KEY_SPACE) && event.modifier == 0)
    return true;
  return Parent::onKeyUp(event);
}

void GuiButtonBaseCtrl::onAction() {
  if (!mActive)
    return;
  // The state changes before setVariable and the parent's action, so both work with the new one. A
  // radio button that is already on stays on.
  if (mButtonType == ButtonTypeCheck)
    mStateOn = !mStateOn;
  else if (mButtonType == ButtonTypeRadio)
    setStateOn(true);
  setVariable(mStateOn ? "1" : "0");
  Parent::onAction();
}

const char* GuiButtonBaseCtrl::getScriptValue() { return mStateOn ? "1" : "0"; }

// Sets the flag directly: unlike setStateOn it works while inactive and leaves the rest of a radio
// group alone.
void GuiButtonBaseCtrl::setScriptValue(const char* value) { mStateOn = dAtob(value); }

ConsoleMethod(GuiButtonBaseCtrl, performClick, void, 2, 2, "() runs the button's action") { object->onAction(); }

ConsoleMethod(GuiButtonBaseCtrl, setText, void, 3, 3, "(string text)") { object->setText(argv[2]); }

ConsoleMethod(GuiButtonBaseCtrl, getText, const char*, 2, 2, "() returns the button's text") {
  return object->getText();
}

ConsoleMethod(GuiButtonBaseCtrl, setStateOn, void, 3, 3, "(bool isStateOn)") { object->setStateOn(dAtob(argv[2])); }
