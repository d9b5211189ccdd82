/*
 * Keeps its own copy of a text and draws it in the profile's font colour. The "text" field, the
 * console methods and the script value all lead to setText and getText, so each way of setting it
 * applies the length limit and asks for a redraw.
 */
#include "gui/controls/guiTextCtrl.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"

IMPLEMENT_CONOBJECT(GuiTextCtrl);

GuiTextCtrl::GuiTextCtrl() : mInitialText(EmptyString) {}

void GuiTextCtrl::initPersistFields() {
  Parent::initPersistFields();
  addProtectedField("text", TypeCaseString, Offset(mInitialText, GuiTextCtrl), &setTextProt, &getTextProt);
  addField("maxLength", TypeS32, Offset(mMaxStrLen, GuiTextCtrl));
}

bool GuiTextCtrl::setTextProt(ConsoleObject* obj, const char* data) {
  // The result is false because setText has already stored the value in mText.
  static_cast<GuiTextCtrl*>(obj)->setText(data);
  return false;
}

const char* GuiTextCtrl::getTextProt(ConsoleObject* obj, const char*) { return static_cast<GuiTextCtrl*>(obj)->getText(); }

void GuiTextCtrl::setText(const char* text) {
  mText = text ? text : "";
  // With the default limit of 255, 300 characters become 255; 0 or less means no limit. A later
  // change of maxLength waits for the next setText.
  if (mMaxStrLen > 0 && mText.size() > size_t(mMaxStrLen))
    mText.resize(size_t(mMaxStrLen));
  setUpdate();
}

void GuiTextCtrl::onRender(Point2I offset, const RectI& updateRect) {
  if (mProfile) {
    GFXDrawUtil* draw = GFX->getDrawUtil();
    draw->setBitmapModulation(mProfile->mFontColor);
    renderJustifiedText(offset, mBounds.extent, mText.c_str());
    draw->clearBitmapModulation();
  }
  renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiTextCtrl, setText, void, 3, 3, "(string text)") { object->setText(argv[2]); }

ConsoleMethod(GuiTextCtrl, getText, const char*, 2, 2, "() returns the text") {
  char* buffer = Con::getReturnBuffer(U32(dStrlen(object->getText()) + 1));
  dStrcpy(buffer, object->getText());
  return buffer;
}
