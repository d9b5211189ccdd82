#pragma once
// A bitmap stretched over the control (or tiled with "wrap"), loaded while the control is awake.

#include "gfx/gfxTextureHandle.h"
#include "gui/core/guiControl.h"

class GuiBitmapCtrl : public GuiControl {
  typedef GuiControl Parent;

public:
  GuiBitmapCtrl();
  DECLARE_CONOBJECT(GuiBitmapCtrl);
  // "bitmap", "wrap".
  static void initPersistFields();

  bool onWake() override;
  void onSleep() override;
  void onRender(Point2I offset, const RectI& updateRect) override;

  // Remembers the name; loads it at once when awake. resize: take the bitmap's size.
  void setBitmap(const char* name, bool resize = false);
  StringTableEntry getBitmapName() const { return mBitmapName; }
  GFXTextureObject* getTexture() const { return mTextureObject; }

protected:
  StringTableEntry mBitmapName;
  GFXTexHandle mTextureObject;
  bool mWrap = false;
};
