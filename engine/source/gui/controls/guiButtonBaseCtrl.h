#pragma once
// The behaviour every button shares: pressed while the mouse is held on it, highlighted while the
// mouse is over it, and its action on release over it (or on return or space). Toggle buttons
// flip their state on each action.

#include "gui/core/guiControl.h"

class GuiButtonBaseCtrl : public GuiControl {
  typedef GuiControl Parent;

public:
  enum ButtonType { ButtonTypePush = 0, ButtonTypeCheck, ButtonTypeRadio };

  GuiButtonBaseCtrl();
  DECLARE_CONOBJECT(GuiButtonBaseCtrl);
  // "text", "groupNum", "buttonType".
  static void initPersistFields();

  bool onWake() override;
  void onMouseDown(const GuiEvent& event) override;
  void onMouseUp(const GuiEvent& event) override;
  void onMouseEnter(const GuiEvent& event) override;
  void onMouseLeave(const GuiEvent& event) override;
  bool onKeyDown(const GuiEvent& event) override;
  bool onKeyUp(const GuiEvent& event) override;
  void onAction() override;
  const char* getScriptValue() override;
  void setScriptValue(const char* value) override;

  void setText(const char* text);
  const char* getText() const { return mButtonText; }
  void setStateOn(bool on);
  bool getStateOn() const { return mStateOn; }
  bool isDepressed() const { return mDepressed; }
  bool isHighlighted() const { return mHighlighted; }

protected:
  StringTableEntry mButtonText;
  S32 mRadioGroup = -1;
  S32 mButtonType = ButtonTypePush;
  bool mDepressed = false;
  bool mHighlighted = false;
  bool mStateOn = false;
};
