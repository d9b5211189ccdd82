#pragma once
// A button drawn with bitmaps: "NAME_n" normal, "NAME_h" highlighted, "NAME_d" depressed and
// "NAME_i" inactive, each falling back to the normal one.

#include <string>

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

  // Shared with the bitmap buttons that are not of this class.
  // Draws texture stretched over button, then its children; the plain button without one.
  static void renderButton(GuiButtonCtrl* button, GFXTextureObject* texture, Point2I offset,
                           const RectI& updateRect);
  // The image for the button's state: inactive, else depressed or on, else highlighted, else
  // normal; a state without an image of its own shows the normal one.
  static GFXTextureObject* stateTexture(const GuiButtonBaseCtrl* button, GFXTextureObject* normal,
                                        GFXTextureObject* hilight, GFXTextureObject* depressed,
                                        GFXTextureObject* inactive);
  // Loads name (with any image extension) only when such a file exists: an optional image that
  // is missing prints nothing.
  static bool loadIfPresent(GFXTexHandle& handle, const std::string& name, GFXTextureProfile* profile);

protected:

  StringTableEntry mBitmapName;
  GFXTexHandle mTextureNormal;
  GFXTexHandle mTextureHilight;
  GFXTexHandle mTextureDepressed;
  GFXTexHandle mTextureInactive;
};
