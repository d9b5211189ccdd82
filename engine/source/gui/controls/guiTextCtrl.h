#pragma once
// A line of text in the profile's font, justified by the profile.

#include "gui/core/guiControl.h"

class GuiTextCtrl : public GuiControl {
  typedef GuiControl Parent;

public:
  GuiTextCtrl();
  DECLARE_CONOBJECT(GuiTextCtrl);
  // "text", "maxLength".
  static void initPersistFields();

  // Cut to maxLength characters when that is positive.
  virtual void setText(const char* text);
  const char* getText() const { return mText.c_str(); }
  const char* getScriptValue() override { return getText(); }
  void setScriptValue(const char* value) override { setText(value); }
  void onRender(Point2I offset, const RectI& updateRect) override;

protected:
  static bool setTextProt(ConsoleObject* obj, const char* data);
  static const char* getTextProt(ConsoleObject* obj, const char* data);

  std::string mText;
  StringTableEntry mInitialText;   // backs the field; the text itself lives in mText
  S32 mMaxStrLen = 255;
};
