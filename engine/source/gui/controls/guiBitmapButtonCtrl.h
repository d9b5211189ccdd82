#pragma once
// A button drawn with bitmaps: "NAME_n" normal, "NAME_h" highlighted, "NAME_d" depressed and
// "NAME_i" inactive, each falling back to the normal one.

#include "gfx/gfxTextureHandle.h"
#include "gui/controls/guiButtonCtrl.h"

class GuiBitmapButtonCtrl : public GuiButtonCtrl {
  typedef GuiButtonCtrl Parent;

public:
  GuiBitmapButtonCtrl();
  DECLARE_CONOBJECT(GuiBitmapButtonCtrl);
  // "bitmap".
  static void initPersistFields();

  bool onWake() override;
  void onSleep() override;
  void onRender(Point2I offset, const RectI& updateRect) override;

  void setBitmap(const char* name);
  GFXTextureObject* getTextureNormal() const { return mTextureNormal; }
  GFXTextureObject* getTextureHilight() const { return mTextureHilight; }
  GFXTextureObject* getTextureDepressed() const { return mTextureDepressed; }
  GFXTextureObject* getTextureInactive() const { return mTextureInactive; }

protected:
  // Draws texture stretched over the control, then the children; the plain button without one.
  void renderButton(GFXTextureObject* texture, Point2I offset, const RectI& updateRect);

  StringTableEntry mBitmapName;
  GFXTexHandle mTextureNormal;
  GFXTexHandle mTextureHilight;
  GFXTexHandle mTextureDepressed;
  GFXTexHandle mTextureInactive;
};
