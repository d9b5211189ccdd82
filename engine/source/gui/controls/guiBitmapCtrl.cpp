/*
 * Shows a texture that is held only while the control is awake. The name, set through the "bitmap"
 * field or setBitmap, outlives a sleep: onWake passes it to setBitmap to load the texture again,
 * and onSleep frees it. onRender draws the bitmap, then the profile's border over it and the
 * children last.
 */
#include "gui/controls/guiBitmapCtrl.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"

IMPLEMENT_CONOBJECT(GuiBitmapCtrl);

GuiBitmapCtrl::GuiBitmapCtrl() : mBitmapName(EmptyString) {}

void GuiBitmapCtrl::initPersistFields() {
  Parent::initPersistFields();
  addField("bitmap", TypeFilename, Offset(mBitmapName, GuiBitmapCtrl));
  addField("wrap", TypeBool, Offset(mWrap, GuiBitmapCtrl));
}

bool GuiBitmapCtrl::onWake() {
  if (!Parent::onWake())
    return false;
  setActive(true);
  setBitmap(mBitmapName);
  return true;
}

void GuiBitmapCtrl::onSleep() {
  mTextureObject.free();
  Parent::onSleep();
}

void GuiBitmapCtrl::setBitmap(const char* name, bool resize) {
  mBitmapName = StringTable->insert(name ? name : "", true);
  if (!mAwake)
    return;
  // The old texture goes first, so an empty name or a failed load leaves nothing to draw.
  mTextureObject.free();
  if (mBitmapName[0] && mTextureObject.set(mBitmapName, &GFXDefaultGUIProfile) && resize)
    setExtent(mTextureObject.getSize());
  setUpdate();
}

void GuiBitmapCtrl::onRender(Point2I offset, const RectI& updateRect) {
  if (mTextureObject) {
    GFXDrawUtil* draw = GFX->getDrawUtil();
    draw->clearBitmapModulation();
    if (mWrap) {
      // Tiles from the control's corner, each tile clipped by the device to the control.
      const Point2I tile = mTextureObject.getSize();
      // The tests on the tile size keep a zero size from looping forever. A 64x64 bitmap in a
      // 150x100 control starts tiles at x 0, 64, 128 and y 0, 64.
      for (S32 y = 0; tile.y > 0 && y < mBounds.extent.y; y += tile.y)
        for (S32 x = 0; tile.x > 0 && x < mBounds.extent.x; x += tile.x)
          draw->drawBitmap(mTextureObject, offset + Point2I(x, y));
    } else {
      draw->drawBitmapStretch(mTextureObject, RectI(offset, mBounds.extent));
    }
  }
  if (mProfile && mProfile->mBorder)
    GFX->getDrawUtil()->drawRect(RectI(offset, mBounds.extent), mProfile->mBorderColor);
  renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiBitmapCtrl, setBitmap, void, 3, 4, "(string filename, bool resize=false)") {
  char name[1024];
  if (!Con::expandScriptFilename(name, sizeof(name), argv[2]))
    dStrncpy(name, argv[2], sizeof(name));
  object->setBitmap(name, argc > 3 && dAtob(argv[3]));
}
