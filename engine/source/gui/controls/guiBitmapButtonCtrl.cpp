/*
 * Draws a button as one stretched image picked by its state, and holds the loading and drawing
 * helpers that GuiBitmapButtonCtrlMod shares. The name outlives sleep while the textures do not:
 * setBitmap stores it at once but loads images only while awake, and onWake calls it again with
 * the stored name. onRender passes the four textures to stateTexture and its choice to
 * renderButton.
 */
#include "gui/controls/guiBitmapButtonCtrl.h"

#include "console/consoleTypes.h"
#include "core/resManager.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"

IMPLEMENT_CONOBJECT(GuiBitmapButtonCtrl);

// The empty extension comes first, for names that carry their own. Whichever file is found, the
// handle is set from the bare name, not the extension that matched. With no file the handle keeps
// what it held.
bool GuiBitmapButtonCtrl::loadIfPresent(GFXTexHandle& handle, const std::string& name, GFXTextureProfile* profile) {
  static const char* const kExtensions[] = {"", ".png", ".jpg", ".bmp", ".dds", ".gif", ".img"};
  for (const char* ext : kExtensions)
    if (ResourceManager->fileExists((name + ext).c_str()))
      return handle.set(name.c_str(), profile);
  return false;
}

GuiBitmapButtonCtrl::GuiBitmapButtonCtrl() : mBitmapName(EmptyString) { mBounds.extent.set(140, 30); }

void GuiBitmapButtonCtrl::initPersistFields() {
  Parent::initPersistFields();
  addField("bitmap", TypeFilename, Offset(mBitmapName, GuiBitmapButtonCtrl));
}

bool GuiBitmapButtonCtrl::onWake() {
  if (!Parent::onWake())
    return false;
  // A button made inactive before it slept wakes up active.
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
  // loadIfPresent leaves a handle alone when there is no file, so without this a missing image
  // would show the one from the last name.
  mTextureNormal.free();
  mTextureHilight.free();
  mTextureDepressed.free();
  mTextureInactive.free();
  if (mBitmapName[0]) {
    const std::string base(mBitmapName);
    // The plain name is the normal image when there is no "_n" one.
    if (!loadIfPresent(mTextureNormal, base + "_n", &GFXDefaultGUIProfile))
      mTextureNormal.set(base.c_str(), &GFXDefaultGUIProfile);
    loadIfPresent(mTextureHilight, base + "_h", &GFXDefaultGUIProfile);
    loadIfPresent(mTextureDepressed, base + "_d", &GFXDefaultGUIProfile);
    loadIfPresent(mTextureInactive, base + "_i", &GFXDefaultGUIProfile);
  }
  setUpdate();
}

void GuiBitmapButtonCtrl::onRender(Point2I offset, const RectI& updateRect) {
  renderButton(this, stateTexture(this, mTextureNormal, mTextureHilight, mTextureDepressed, mTextureInactive),
               offset, updateRect);
}

GFXTextureObject* GuiBitmapButtonCtrl::stateTexture(const GuiButtonBaseCtrl* button, GFXTextureObject* normal,
                                                    GFXTextureObject* hilight, GFXTextureObject* depressed,
                                                    GFXTextureObject* inactive) {
  GFXTextureObject* texture = normal;
  if (!button->isActive())
    texture = inactive;
  else if (button->isDepressed() || button->getStateOn())
    texture = depressed;
  else if (button->isHighlighted())
    texture = hilight;
  return texture ? texture : normal;
}

void GuiBitmapButtonCtrl::renderButton(GuiButtonCtrl* button, GFXTextureObject* texture, Point2I offset,
                                       const RectI& updateRect) {
  if (!texture) {
    // The qualified call skips virtual dispatch: the button's own onRender is what leads here, and
    // a plain call would recurse without end.
    button->GuiButtonCtrl::onRender(offset, updateRect);
    return;
  }
  GFXDrawUtil* draw = GFX->getDrawUtil();
  // Clears a tint left by an earlier draw, which would colour the image.
  draw->clearBitmapModulation();
  draw->drawBitmapStretch(texture, RectI(offset, button->getExtent()));
  button->renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiBitmapButtonCtrl, setBitmap, void, 3, 3, "(filepath name)") {
  char name[1024];
  // A name that cannot be expanded is used as written.
  if (!Con::expandScriptFilename(name, sizeof(name), argv[2]))
    dStrncpy(name, argv[2], sizeof(name));
  object->setBitmap(name);
}
