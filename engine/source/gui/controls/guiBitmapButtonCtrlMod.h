#pragma once
// The drag-and-drop inventory button drawn with bitmaps: NAME (or NAME_n) normal, NAME_h
// highlighted, NAME_d depressed and NAME_i inactive, each missing one standing in for by another.

#include "gfx/gfxTextureHandle.h"
#include "gui/controls/guiDragAndDropControlMod.h"

class GuiBitmapButtonCtrlMod : public GuiDragAndDropControlMod {
  typedef GuiDragAndDropControlMod Parent;

public:
  GuiBitmapButtonCtrlMod();
  DECLARE_CONOBJECT(GuiBitmapButtonCtrlMod);
  // Field "bitmap". Method setBitmap.
  static void initPersistFields();

  // A control left at 0 x 0 takes its normal image's size.
  void inspectPostApply() override;
  void onRender(Point2I offset, const RectI& updateRect) override;
  bool onWake() override;
  void onSleep() override;

  // Only stores the name while asleep.
  void setBitmap(const char* name);
  StringTableEntry getBitmapName() const { return mBitmapName; }
  GFXTextureObject* getTextureNormal() const { return mTextureNormal; }
  GFXTextureObject* getTextureHilight() const { return mTextureHilight; }
  GFXTextureObject* getTextureDepressed() const { return mTextureDepressed; }
  GFXTextureObject* getTextureInactive() const { return mTextureInactive; }

private:
  StringTableEntry mBitmapName;
  GFXTexHandle mTextureNormal;
  GFXTexHandle mTextureHilight;
  GFXTexHandle mTextureDepressed;
  GFXTexHandle mTextureInactive;
};
