#include "gui/controls/guiBitmapButtonCtrl.h"

#include <string>

#include "console/consoleTypes.h"
#include "core/resManager.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"

IMPLEMENT_CONOBJECT(GuiBitmapButtonCtrl);

namespace {
// The state images are optional: look before loading so a missing one prints nothing.
bool loadIfPresent(GFXTexHandle& handle, const std::string& name) {
  static const char* const kExtensions[] = {"", ".png", ".jpg", ".bmp", ".dds", ".gif", ".img"};
  for (const char* ext : kExtensions)
    if (ResourceManager->fileExists((name + ext).c_str()))
      return handle.set(name.c_str(), &GFXDefaultGUIProfile);
  return false;
}
}  // namespace

GuiBitmapButtonCtrl::GuiBitmapButtonCtrl() : mBitmapName(EmptyString) { mBounds.extent.set(140, 30); }

void GuiBitmapButtonCtrl::initPersistFields() {
  Parent::initPersistFields();
  addField("bitmap", TypeFilename, Offset(mBitmapName, GuiBitmapButtonCtrl));
}

bool GuiBitmapButtonCtrl::onWake() {
  if (!Parent::onWake())
    return false;
  setActive(true);
  setBitmap(mBitmapName);
  return true;
}

void GuiBitmapButtonCtrl::onSleep() {
  mTextureNormal.free();
  mTextureHilight.free();
  mTextureDepressed.free();
  mTextureInactive.free();
  Parent::onSleep();
}

void GuiBitmapButtonCtrl::setBitmap(const char* name) {
  mBitmapName = StringTable->insert(name ? name : "", true);
  if (!mAwake)
    return;
  mTextureNormal.free();
  mTextureHilight.free();
  mTextureDepressed.free();
  mTextureInactive.free();
  if (mBitmapName[0]) {
    const std::string base(mBitmapName);
    // The plain name is the normal image when there is no "_n" one.
    if (!loadIfPresent(mTextureNormal, base + "_n"))
      mTextureNormal.set(base.c_str(), &GFXDefaultGUIProfile);
    loadIfPresent(mTextureHilight, base + "_h");
    loadIfPresent(mTextureDepressed, base + "_d");
    loadIfPresent(mTextureInactive, base + "_i");
  }
  setUpdate();
}

void GuiBitmapButtonCtrl::onRender(Point2I offset, const RectI& updateRect) {
  GFXTextureObject* texture = nullptr;
  if (!mActive)
    texture = mTextureInactive ? mTextureInactive.getPointer() : mTextureNormal.getPointer();
  else if (mDepressed || mStateOn)
    texture = mTextureDepressed ? mTextureDepressed.getPointer() : mTextureNormal.getPointer();
  else if (mHighlighted)
    texture = mTextureHilight ? mTextureHilight.getPointer() : mTextureNormal.getPointer();
  else
    texture = mTextureNormal;
  renderButton(texture, offset, updateRect);
}

void GuiBitmapButtonCtrl::renderButton(GFXTextureObject* texture, Point2I offset, const RectI& updateRect) {
  if (!texture) {
    Parent::onRender(offset, updateRect);
    return;
  }
  GFXDrawUtil* draw = GFX->getDrawUtil();
  draw->clearBitmapModulation();
  draw->drawBitmapStretch(texture, RectI(offset, mBounds.extent));
  renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiBitmapButtonCtrl, setBitmap, void, 3, 3, "(filepath name)") {
  char name[1024];
  if (!Con::expandScriptFilename(name, sizeof(name), argv[2]))
    dStrncpy(name, argv[2], sizeof(name));
  object->setBitmap(name);
}
