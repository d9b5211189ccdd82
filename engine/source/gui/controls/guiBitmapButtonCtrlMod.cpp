/*
 * Shows state images on the drag-and-drop button through the static helpers of
 * GuiBitmapButtonCtrl, which is not its base class. onWake passes the stored name to setBitmap,
 * which loads the images and settles missing ones at load time; onRender then picks one by state
 * and draws it.
 */
#include "gui/controls/guiBitmapButtonCtrlMod.h"

#include <string>

#include "console/consoleTypes.h"
#include "gui/controls/guiBitmapButtonCtrl.h"

IMPLEMENT_CONOBJECT(GuiBitmapButtonCtrlMod);

GuiBitmapButtonCtrlMod::GuiBitmapButtonCtrlMod() : mBitmapName(EmptyString) { mBounds.extent.set(140, 30); }

void GuiBitmapButtonCtrlMod::initPersistFields() {
  Parent::initPersistFields();
  addField("bitmap", TypeFilename, Offset(mBitmapName, GuiBitmapButtonCtrlMod));
}

bool GuiBitmapButtonCtrlMod::onWake() {
  if (!Parent::onWake())
    return false;
  setActive(true);
  setBitmap(mBitmapName);
  return true;
}

void GuiBitmapButtonCtrlMod::onSleep() {
  mTextureNormal.free();
  mTextureHilight.free();
  mTextureDepressed.free();
  Parent::onSleep();
}

void GuiBitmapButtonCtrlMod::setBitmap(const char* name) {
  mBitmapName = StringTable->insert(name ? name : "", true);
  if (!mAwake)
    return;
  if (!mBitmapName[0]) {
    mTextureNormal.free();
    mTextureHilight.free();
    mTextureDepressed.free();
    mTextureInactive.free();
  } else {
    // The plain name is tried before "_n" here, the reverse of GuiBitmapButtonCtrl.
    GFXTextureProfile* profile = &GFXDefaultPersistentProfile;
    const std::string base(mBitmapName);
    // Only the last fallback of the normal image goes through the loader's own error line.
    if (!GuiBitmapButtonCtrl::loadIfPresent(mTextureNormal, base, profile))
      mTextureNormal.set((base + "_n").c_str(), profile);
    // Order matters: the depressed image falls back to the highlighted one, which has to be
    // settled first. With only "btn" and "btn_h" on disk, depressed shows btn_h and inactive shows
    // btn.
    if (!GuiBitmapButtonCtrl::loadIfPresent(mTextureHilight, base + "_h", profile))
      mTextureHilight = mTextureNormal;
    if (!GuiBitmapButtonCtrl::loadIfPresent(mTextureDepressed, base + "_d", profile))
      mTextureDepressed = mTextureHilight;
    if (!GuiBitmapButtonCtrl::loadIfPresent(mTextureInactive, base + "_i", profile))
      mTextureInactive = mTextureNormal;
  }
  setUpdate();
}

void GuiBitmapButtonCtrlMod::inspectPostApply() {
  Parent::inspectPostApply();
  // Both sides must be 0; a 0 x 30 control is left alone. The size comes from the loaded texture,
  // so nothing happens before a wake has loaded one.
  if (mBounds.extent.x == 0 && mBounds.extent.y == 0 && mTextureNormal)
    resize(mBounds.point, mTextureNormal.getSize());
}

void GuiBitmapButtonCtrlMod::onRender(Point2I offset, const RectI& updateRect) {
  GuiBitmapButtonCtrl::renderButton(
      this, GuiBitmapButtonCtrl::stateTexture(this, mTextureNormal, mTextureHilight, mTextureDepressed, mTextureInactive),
      offset, updateRect);
}

ConsoleMethod(GuiBitmapButtonCtrlMod, setBitmap, void, 3, 3, "(filepath name)") {
  char name[1024];
  if (!Con::expandScriptFilename(name, sizeof(name), argv[2]))
    dStrncpy(name, argv[2], sizeof(name));
  object->setBitmap(name);
}
