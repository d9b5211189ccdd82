/*
 * Gives every GUI control its shared behaviour: layout, drawing, wake and sleep, and input that
 * climbs from a control to its parent until something handles it. Controls form a tree through
 * their groups, and the topmost one has to be a GuiCanvas before focus, mouse lock, accelerators
 * or redraw regions have any effect. A control wakes after its children and sleeps after them too;
 * while awake it holds one reference on its profile, so profile changes and the awake flag must
 * stay in step. Script callbacks can run in the middle of many of these walks and may delete
 * controls, which is why several loops first copy the children into self-clearing references.
 */
#include "gui/core/guiControl.h"

#include <vector>

#include "console/consoleTypes.h"
#include "console/sim/sim.h"
#include "game/gameFunctions.h"
#include "gfx/gfxDevice.h"
#include "gfx/gFont.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiGroup.h"
#include "gui/core/langTable.h"
#include "platform/platformWindow.h"

IMPLEMENT_CONOBJECT(GuiControl);

namespace {
// Script spellings of the sizing modes, used by the HorizSizing field. The entry count is passed
// to the table by hand, so a new mode needs both a row here and a higher count below.
const EnumTable::Enums kHorizEnums[] = {
    {GuiControl::horizResizeRight, "right"},   {GuiControl::horizResizeWidth, "width"},
    {GuiControl::horizResizeLeft, "left"},     {GuiControl::horizResizeCenter, "center"},
    {GuiControl::horizResizeRelative, "relative"},
};
const EnumTable kHorizTable(5, kHorizEnums);

const EnumTable::Enums kVertEnums[] = {
    {GuiControl::vertResizeBottom, "bottom"},  {GuiControl::vertResizeHeight, "height"},
    {GuiControl::vertResizeTop, "top"},        {GuiControl::vertResizeCenter, "center"},
    {GuiControl::vertResizeRelative, "relative"},
};
const EnumTable kVertTable(5, kVertEnums);

const EnumTable::Enums kHidingEnums[] = {
    {GuiControl::hideNone, "none"}, {GuiControl::hideTop, "top"},     {GuiControl::hideBottom, "bottom"},
    {GuiControl::hideLeft, "left"}, {GuiControl::hideRight, "right"},
};
const EnumTable kHidingTable(5, kHidingEnums);

// Halving that rounds toward minus infinity, so centring in a too-small parent stays consistent.
S32 floorHalf(S32 v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// A control without a profile counts as modal, so it still takes mouse hits in findHitControl.
bool isModalProfile(const GuiControlProfile* p) { return !p || p->mModal; }
}  // namespace

GuiControl::GuiControl()
    : mTooltip(EmptyString),
      mConsoleVariable(EmptyString),
      mConsoleCommand(EmptyString),
      mAltConsoleCommand(EmptyString),
      mAcceleratorKey(EmptyString),
      mLangTableName(EmptyString),
      mFxStyle(EmptyString),
      mIgnoredField(EmptyString) {
  const char* file = Con::getCurrentFile();
  // A control built outside a running script has no current file; it gets an empty string, so
  // mScriptFile is never left null here.
  mScriptFile = StringTable->insert(file ? file : "", true);
  mHomeRect = mBounds;
  mSlideStart = mBounds.point;
  mSlideStartTime = F32(Sim::getCurrentTime());
  mLastCameraQuery.ortho = false;
}

GuiControl::~GuiControl() {
  // The target first: it holds a reference to the offscreen texture.
  mFxTarget.free();
  mFxMap1.free();
  mFxMap2.free();
  mFxTexture.free();
}

void GuiControl::initPersistFields() {
  Parent::initPersistFields();
  addGroup("Gui Editing");
  addField("isContainer", TypeBool, Offset(mIsContainer, GuiControl));
  endGroup("Gui Editing");

  addGroup("GuiControl");
  // Profile, Visible and the tooltip profile go through setters because a bare store would skip
  // the reference counts, the delete notification or the redraw. The setters return false since
  // they have already stored the value themselves.
  addProtectedField("Profile", TypeGuiProfile, Offset(mProfile, GuiControl), &setProfileProt);
  addField("HorizSizing", TypeEnum, Offset(mHorizSizing, GuiControl), 1, &kHorizTable);
  addField("VertSizing", TypeEnum, Offset(mVertSizing, GuiControl), 1, &kVertTable);
  // Position and Extent are stored directly, without resize: no minimum is applied, no child is
  // laid out and the home rectangle does not follow. onAdd picks the home rectangle up afterwards
  // for controls built from script.
  addField("Position", TypePoint2I, Offset(mBounds.point, GuiControl));
  addField("Extent", TypePoint2I, Offset(mBounds.extent, GuiControl));
  addField("MinExtent", TypePoint2I, Offset(mMinExtent, GuiControl));
  addField("canSave", TypeBool, Offset(mCanSave, GuiControl));
  addProtectedField("Visible", TypeBool, Offset(mVisible, GuiControl), &setVisibleProt);
  // Modal and SetFirstResponder share the single mIgnoredField slot. Hit testing takes modality
  // from the profile instead.
  addProtectedField("Modal", TypeString, Offset(mIgnoredField, GuiControl), &setIgnoredProt, &getIgnoredProt);
  addProtectedField("SetFirstResponder", TypeString, Offset(mIgnoredField, GuiControl), &setIgnoredProt,
                    &getIgnoredProt);
  addField("Variable", TypeString, Offset(mConsoleVariable, GuiControl));
  addField("Command", TypeString, Offset(mConsoleCommand, GuiControl));
  addField("AltCommand", TypeString, Offset(mAltConsoleCommand, GuiControl));
  addField("Accelerator", TypeString, Offset(mAcceleratorKey, GuiControl));
  endGroup("GuiControl");

  addGroup("ToolTip");
  addProtectedField("tooltipprofile", TypeGuiProfile, Offset(mTooltipProfile, GuiControl), &setTooltipProfileProt);
  addField("tooltip", TypeString, Offset(mTooltip, GuiControl));
  addField("hovertime", TypeS32, Offset(mTipHoverTime, GuiControl));
  endGroup("ToolTip");

  addGroup("Localization");
  addField("langTableMod", TypeString, Offset(mLangTableName, GuiControl));
  endGroup("Localization");

  addGroup("HidingPanel");
  addField("Hiding", TypeEnum, Offset(mHiding, GuiControl), 1, &kHidingTable);
  addField("HidingSpeed", TypeF32, Offset(mHidingSpeed, GuiControl));
  addField("Grip", TypeF32, Offset(mGrip, GuiControl));
  endGroup("HidingPanel");

  addGroup("FullScreen FX");
  addField("GridStep", TypeS32, Offset(mGridStep, GuiControl));
  endGroup("FullScreen FX");
}

// An empty or unknown name leaves the current profile in place, unlike the tooltip setter below.
bool GuiControl::setProfileProt(ConsoleObject* obj, const char* data) {
  GuiControl* ctrl = static_cast<GuiControl*>(obj);
  GuiControlProfile* prof = nullptr;
  if (data && data[0] && Sim::findObject(data, prof))
    ctrl->setControlProfile(prof);
  return false;
}

bool GuiControl::setTooltipProfileProt(ConsoleObject* obj, const char* data) {
  GuiControl* ctrl = static_cast<GuiControl*>(obj);
  GuiControlProfile* prof = nullptr;
  if (data && data[0])
    Sim::findObject(data, prof);
  // An empty or unknown name clears the tooltip profile here; renderTooltip then falls back to the
  // control's main profile.
  ctrl->assignProfile(ctrl->mTooltipProfile, prof);
  return false;
}

bool GuiControl::setVisibleProt(ConsoleObject* obj, const char* data) {
  static_cast<GuiControl*>(obj)->setVisible(dAtob(data));
  return false;
}

void GuiControl::callbackIfDefined(const char* name) {
  // Asking first keeps controls without this script method from calling something undefined.
  if (isMethod(name))
    Con::executef(this, 1, name);
}

// ---- registration -----------------------------------------------------------------------------------

bool GuiControl::processArguments(S32 argc, const char** argv) {
  // A single argument names the group to file the control under. The group is looked up by
  // internal name below the root GUI group and created on first use. Failure to find or create it
  // still returns true, so the control itself is created anyway and onAdd files it under the root
  // group.
  if (argc != 1)
    return true;
  SimGroup* root = GuiGroupState::getRootGuiGroup();
  if (!root)
    return true;
  SimGroup* group = dynamic_cast<SimGroup*>(root->findObjectByInternalName(argv[0]));
  if (!group) {
    group = new SimGroup;
    if (!group->registerObject()) {
      delete group;
      return true;
    }
    group->setInternalName(argv[0]);
    root->addObject(group);
  }
  mAddGroup = group;
  return true;
}

bool GuiControl::onAdd() {
  if (!Parent::onAdd())
    return false;
  // The comparison is with the exact class, so a plain GuiControl becomes a container while
  // derived classes keep their own setting.
  if (getClassRep() == &GuiControl::dynClassRep)
    mIsContainer = true;
  // Script blocks store Position and Extent straight into the bounds: home is where they left it.
  mHomeRect = mBounds;
  mSlideStart = mBounds.point;
  // A copy source's profiles arrive as plain stores: watch them like any other.
  GuiControlProfile* prof = mProfile;
  GuiControlProfile* tipProf = mTooltipProfile;
  // Both slots are emptied first so that assignProfile sees no old profile to unregister and only
  // adds the notifications.
  mProfile = mTooltipProfile = nullptr;
  assignProfile(mProfile, prof);
  assignProfile(mTooltipProfile, tipProf);
  // Filed by reference: membership stays with the control tree the control is built into.
  if (!mAddGroup)
    mAddGroup = GuiGroupState::getRootGuiGroup();
  callbackIfDefined("onAdd");
  return true;
}

void GuiControl::onRemove() {
  callbackIfDefined("onRemove");
  // Has to come before the parent class removes the object, because it finds the remembered
  // responders by walking up through the parents.
  clearFirstResponder();
  // Held in a self-clearing reference: the group removal deletes the children, whose callbacks may
  // delete the parent too.
  SimObjectPtr<GuiControl> parent = getParent();
  Parent::onRemove();
  if (parent)
    parent->onChildRemoved(this);
}

void GuiControl::inspectPreApply() {
  // The canvas never sleeps: it owns the window.
  if (mAwake && !dynamic_cast<GuiCanvas*>(this)) {
    GuiEditorState::notifyInspect(this, GuiEditorState::PreApply);
    // Sleeping releases the profile reference before the inspector edits the fields. onSleep
    // clears mAwake, so it is set again below to make the control still count as awake during the
    // edit; mInspectSleeping records the real state.
    onSleep();
    mAwake = true;
    mInspectSleeping = true;
  }
}

void GuiControl::inspectPostApply() {
  if (mAwake && mInspectSleeping && !dynamic_cast<GuiCanvas*>(this)) {
    const bool container = mIsContainer;
    // onWake returns at once for an awake control, so the flag kept up by inspectPreApply must
    // drop first.
    mAwake = false;
    onWake();
    // Restores the container flag as it was before waking, whatever an onWake override did to it.
    mIsContainer = container;
    GuiEditorState::notifyInspect(this, GuiEditorState::PostApply);
  }
  mInspectSleeping = false;
}

void GuiControl::write(std::string& out, U32 tabStop, U32 flags) {
  bool canSave = true;
  // One ancestor with canSave off keeps the whole branch below it out of the file, not just that
  // ancestor.
  for (const GuiControl* c = this; c; c = c->getParent())
    canSave = canSave && c->mCanSave;
  if (!canSave)
    return;
  if ((flags & GuiWriteSelectedOnly) && !GuiEditorState::isSelected(this)) {
    // Not picked itself, but a picked descendant still goes out, at this level.
    for (SimObject* obj : *this)
      if (GuiControl* child = dynamic_cast<GuiControl*>(obj))
        child->write(out, tabStop, flags);
    return;
  }
  const std::string indent(size_t(tabStop) * 3, ' ');
  const char* groupName = mAddGroup ? mAddGroup->getInternalName() : nullptr;
  // Built piece by piece: names have no length limit.
  out += indent;
  out += "new ";
  out += getClassName();
  out += '(';
  out += getName() ? getName() : "";
  // The group is written only after a name, as in "new GuiControl(Foo,Bar) {". Its internal name
  // is used because that is what processArguments looks up.
  if (getName() && groupName && groupName[0] && dStricmp(groupName, "null")) {
    out += ',';
    out += groupName;
  }
  out += ") {\r\n";
  writeFields(out, tabStop + 1);
  if (!empty()) {
    out += "\r\n";
    for (SimObject* obj : *this)
      if (GuiControl* child = dynamic_cast<GuiControl*>(obj))
        child->write(out, tabStop + 1, flags);
  }
  out += indent;
  out += "};\r\n";
}

void GuiControl::addObject(SimObject* obj) {
  GuiControl* ctrl = dynamic_cast<GuiControl*>(obj);
  // A control never becomes its own descendant: the tree walks would never end.
  for (const GuiControl* c = this; ctrl && c; c = c->getParent())
    if (c == ctrl)
      return;
  // Null, deleted and already contained objects are ignored, so adding a child twice does not wake
  // it or announce it again.
  if (!obj || obj->isDeleted() || obj->getGroup() == this)
    return;
  Parent::addObject(obj);
  // The parent class may not have taken the object; only a control that really joined this group
  // is woken and announced.
  if (!ctrl || ctrl->getGroup() != this)
    return;
  // awaken deletes a control whose onWake fails, so the pointer has to be able to clear itself
  // before onChildAdded is reached.
  SimObjectPtr<GuiControl> child = ctrl;
  if (mAwake)
    child->awaken();
  if (child)
    onChildAdded(child);
}

void GuiControl::removeObject(SimObject* obj) {
  GuiControl* ctrl = dynamic_cast<GuiControl*>(obj);
  // Sleep comes before the removal because onSleep still needs the parent chain to give up the
  // focus and the mouse lock.
  if (ctrl && ctrl->getGroup() == this && ctrl->mAwake)
    ctrl->sleep();
  Parent::removeObject(obj);
}

// ---- layout -----------------------------------------------------------------------------------------

void GuiControl::setVisible(bool value) {
  // The redraw is requested for hiding as well as showing, since the area changes either way.
  // Direct children that are remembered as first responder are forgotten in both cases, and the
  // parent gets childResized so that its layout can react to the change.
  mVisible = value;
  setUpdate();
  for (SimObject* obj : *this)
    if (GuiControl* child = dynamic_cast<GuiControl*>(obj))
      child->clearFirstResponder();
  if (GuiControl* parent = getParent())
    parent->childResized(this);
}

void GuiControl::getScrollLineSizes(U32* rowHeight, U32* columnWidth) {
  // Either pointer may be null when the caller wants only one of the sizes.
  if (rowHeight)
    *rowHeight = 30;
  if (columnWidth)
    *columnWidth = 30;
}

void GuiControl::getCursor(GuiCursor*& cursor, bool& /*showCursor*/, const GuiEvent& /*lastGuiEvent*/) {
  GuiCanvas* root = getRoot();
  // The default cursor comes back unless this control holds the mouse lock, so a drag in progress
  // keeps the cursor it set.
  if (root && root->getMouseLockedControl() != this) {
    root->restoreDefaultCursor();
    cursor = nullptr;
  }
}

// Each axis is raised to the minimum on its own: with a minimum of 20 by 20, a request for 10 by
// 50 gives 20 by 50. The result says whether the extent changed, so a pure move returns false even
// though it took effect.
bool GuiControl::resize(const Point2I& newPosition, const Point2I& newExtent) {
  const Point2I extent(getMax(mMinExtent.x, newExtent.x), getMax(mMinExtent.y, newExtent.y));
  const bool extentChanged = extent != mBounds.extent;
  const bool positionChanged = newPosition != mBounds.point;
  if (!extentChanged && !positionChanged)
    return false;
  if (extentChanged) {
    // Marks the area under the old extent; the second call further down marks it under the new
    // one, so shrinking also repaints what was uncovered.
    setUpdate();
    const RectI oldBounds = mBounds;
    const RectI newBounds(newPosition, extent);
    // A parentResized override may delete siblings, so the children are walked through references
    // that clear themselves.
    std::vector<SimObjectPtr<GuiControl>> children;
    for (SimObject* obj : *this)
      if (GuiControl* child = dynamic_cast<GuiControl*>(obj))
        children.emplace_back(child);
    for (GuiControl* child : children)
      if (child)
        child->parentResized(oldBounds, newBounds);
    // The children have been given both rectangles as arguments, so they must not read the new
    // extent from this control. The parent is told only after the extent is stored, while the
    // position is still the old one.
    mBounds.extent = extent;
    if (GuiControl* parent = getParent())
      parent->childResized(this);
    setUpdate();
  }
  if (positionChanged)
    mBounds.point = newPosition;
  // Only ordinary moves set a new home. A hiding slide also passes through here and must not turn
  // its half-hidden position into the place it returns to.
  if (!mSlideMove) {
    mHomeRect = mBounds;
    mSlideStart = mBounds.point;
  }
  return extentChanged;
}

// This and the following setters go through resize, so they share its minimum extent and its
// return value, which is false for a pure move.
bool GuiControl::setPosition(const Point2I& newPosition) { return resize(newPosition, mBounds.extent); }
bool GuiControl::setExtent(const Point2I& newExtent) { return resize(mBounds.point, newExtent); }
bool GuiControl::setBounds(const RectI& newBounds) { return resize(newBounds.point, newBounds.extent); }
bool GuiControl::setLeft(S32 newLeft) { return resize(Point2I(newLeft, mBounds.point.y), mBounds.extent); }
bool GuiControl::setTop(S32 newTop) { return resize(Point2I(mBounds.point.x, newTop), mBounds.extent); }
bool GuiControl::setWidth(S32 newWidth) { return resize(mBounds.point, Point2I(newWidth, mBounds.extent.y)); }
bool GuiControl::setHeight(S32 newHeight) { return resize(mBounds.point, Point2I(mBounds.extent.x, newHeight)); }

void GuiControl::childResized(GuiControl* /*child*/) {}

// Take a parent growing from 200 to 300 wide and a child at x 50, 100 wide. Right leaves it alone,
// width makes it 200 wide, left moves it to x 150, center puts it at x 100, and relative gives x
// 75 with a width of 150.
void GuiControl::parentResized(const RectI& oldParentRect, const RectI& newParentRect) {
  Point2I pos = mBounds.point;
  Point2I ext = mBounds.extent;
  const S32 dW = newParentRect.extent.x - oldParentRect.extent.x;
  const S32 dH = newParentRect.extent.y - oldParentRect.extent.y;
  // Relative sizing scales in 64 bits so large layouts cannot overflow.
  auto scale = [](S32 v, S32 to, S32 from) { return S32(S64(v) * to / from); };

  switch (mHorizSizing) {
    case horizResizeWidth: ext.x += dW; break;
    case horizResizeLeft: pos.x += dW; break;
    case horizResizeCenter: pos.x = floorHalf(newParentRect.extent.x - ext.x); break;
    case horizResizeRelative:
      // A parent that had no width offers no ratio to scale by, so the child stays as it is and
      // the division by zero is avoided.
      if (oldParentRect.extent.x != 0) {
        const S32 left = scale(pos.x, newParentRect.extent.x, oldParentRect.extent.x);
        // Scaling the two edges instead of the width keeps neighbours touching. When the parent
        // grows from 100 to 150, an edge at 33 becomes 49 for the control on its left and for the
        // one on its right.
        const S32 right = scale(pos.x + ext.x, newParentRect.extent.x, oldParentRect.extent.x);
        pos.x = left;
        ext.x = right - left;
      }
      break;
    default: break;
  }
  switch (mVertSizing) {
    case vertResizeHeight: ext.y += dH; break;
    case vertResizeTop: pos.y += dH; break;
    case vertResizeCenter: pos.y = floorHalf(newParentRect.extent.y - ext.y); break;
    case vertResizeRelative:
      if (oldParentRect.extent.y != 0) {
        const S32 top = scale(pos.y, newParentRect.extent.y, oldParentRect.extent.y);
        const S32 bottom = scale(pos.y + ext.y, newParentRect.extent.y, oldParentRect.extent.y);
        pos.y = top;
        ext.y = bottom - top;
      }
      break;
    default: break;
  }
  // If either side would fall under its minimum, the whole change is dropped, position included.
  // Calling resize regardless would clamp the size and still move the control.
  if (ext.x >= mMinExtent.x && ext.y >= mMinExtent.y)
    resize(pos, ext);
}

// ---- rendering --------------------------------------------------------------------------------------

void GuiControl::onRender(Point2I offset, const RectI& updateRect) {
  // Fill, border, then children, so each lies over the one before. Without a profile only the
  // children are drawn.
  const RectI rect(offset, mBounds.extent);
  GFXDrawUtil* draw = GFX->getDrawUtil();
  if (mProfile && mProfile->mOpaque)
    draw->drawRectFill(rect, mProfile->mFillColor);
  if (mProfile && mProfile->mBorder)
    draw->drawRect(rect, mProfile->mBorderColor);
  renderChildControls(offset, updateRect);
}

bool GuiControl::renderTooltip(Point2I hoverPos, const char* tipText) {
  const SimTime now = Sim::getCurrentTime();
  // mHoverStart of zero means no hover is running. The hover time limits how long the tip lasts
  // after the mouse enters: entered at 5000 with a time of 1000, it still draws at 6000 and ends
  // at 6001. The 64-bit sum cannot wrap.
  if (mHoverStart && S64(mHoverStart) + mTipHoverTime < S64(now)) {
    mHoverStart = 0;
    return false;
  }
  if (!mAwake)
    return false;
  // Text passed by the caller wins over the control's own tooltip.
  const char* text = (tipText && tipText[0]) ? tipText : mTooltip;
  if (!text || !text[0])
    return false;
  if (!getRoot())
    return false;
  // The borrowed main profile stays in the slot, so a later change of the main profile does not
  // reach the tooltip.
  if (!mTooltipProfile)
    assignProfile(mTooltipProfile, mProfile);
  if (!mTooltipProfile)
    return false;
  GFont* font = mTooltipProfile->loadFont();
  const S32 textWidth = S32(font->getStrWidth(text));
  const S32 fontHeight = S32(font->getHeight());
  const Point2I client = PlatformWindow::get().getClientExtent();
  // The tip sits 20 pixels below the pointer unless it would leave the window. In an 800 by 600
  // client with 100-pixel text and a font 14 high, a pointer at 700, 570 moves it left to x 687
  // and flips it above the pointer to y 547.
  Point2I corner(hoverPos.x, hoverPos.y + 20);
  if (hoverPos.x + textWidth + 13 > client.x)
    corner.x = client.x - textWidth - 13;
  if (hoverPos.y + 20 + fontHeight + 9 > client.y)
    corner.y = hoverPos.y - fontHeight - 9;
  const RectI box(corner, Point2I(textWidth + 8, fontHeight + 4));

  GFXDrawUtil* draw = GFX->getDrawUtil();
  // The tip may lie outside the control, so it needs its own clip. The old one must come back
  // because preRenderEffects runs this before the control draws itself.
  const RectI savedClip = GFX->getClipRect();
  GFX->setClipRect(box);
  draw->drawRectFill(box, mTooltipProfile->mFillColor);
  draw->drawRect(box, mTooltipProfile->mBorderColor);
  draw->setBitmapModulation(mTooltipProfile->mFontColor);
  if (mProfile)
    draw->setTextAnchorColor(mProfile->mFontColor);
  draw->drawText(font, corner + Point2I(4, 2), text);
  GFX->setClipRect(savedClip);
  return true;
}

void GuiControl::hidingSlideStep() {
  // Pixels travelled since the last enter or leave; a negative speed moves nothing.
  const F32 d = getMax(0.0f, (F32(Sim::getCurrentTime()) - mSlideStartTime) * mHidingSpeed / 1000.0f);
  const F32 hx = F32(mHomeRect.point.x), hy = F32(mHomeRect.point.y);
  const F32 sx = F32(mSlideStart.x), sy = F32(mSlideStart.y);
  const S32 x = mBounds.point.x, y = mBounds.point.y, w = mBounds.extent.x, h = mBounds.extent.y;
  const F32 g = mGrip;
  GuiCanvas* root = getRoot();
  // Without a canvas the control's own extent stands in for the screen size.
  const Point2I canvas = root ? root->getExtent() : mBounds.extent;
  F32 nx = F32(x), ny = F32(y);
  bool move = false;
  // With the mouse inside, the control slides home along its hiding axis and snaps to home on the
  // other. The min or max stops it exactly at home, however late the frame comes.
  if (mMouseInside) {
    if (mBounds.point != mHomeRect.point) {
      move = true;
      switch (mHiding) {
        case hideTop: nx = hx; ny = getMin(sy + d, hy); break;
        case hideBottom: nx = hx; ny = getMax(sy - d, hy); break;
        case hideLeft: nx = getMin(sx + d, hx); ny = hy; break;
        case hideRight: nx = getMax(sx - d, hx); ny = hy; break;
        default: move = false; break;
      }
    }
  } else {
    switch (mHiding) {
      case hideTop:
        // More than the grip is still showing, so it keeps moving out. With home at y 0, a height
        // of 100 and a grip of 10, the slide ends at y -90, leaving 10 pixels in view for the
        // mouse to enter.
        if (g < F32(y + h)) {
          move = true;
          nx = hx;
          ny = getMax(sy - d, g - F32(h));
        }
        break;
      case hideBottom:
        // The far edges are measured from the canvas size: on a canvas 600 high with a grip of 10,
        // the control stops at y 590.
        if (F32(y) < F32(canvas.y) - g) {
          move = true;
          nx = hx;
          ny = getMin(sy + d, F32(canvas.y) - g);
        }
        break;
      case hideLeft:
        if (g < F32(x + w)) {
          move = true;
          nx = getMax(sx - d, g - F32(w));
          ny = hy;
        }
        break;
      case hideRight:
        if (F32(x) < F32(canvas.x) - g) {
          move = true;
          nx = getMin(sx + d, F32(canvas.x) - g);
          ny = hy;
        }
        break;
      default: break;
    }
  }
  if (!move)
    return;
  // Script-set speeds and grips can be anything: keep the result a sane screen coordinate.
  auto coord = [](F32 v, S32 fallback) {
    // Only a NaN differs from itself; the current coordinate is kept then. Other values are
    // clamped before the cast, since converting a float outside the integer range is undefined.
    if (!(v == v))
      return fallback;
    return S32(mClampF(v, -1.0e8f, 1.0e8f));
  };
  // Tells resize that this move belongs to the slide, so the home rectangle and the slide's
  // starting point stay put. Without it each step would restart the slide from a new home.
  mSlideMove = true;
  setPosition(Point2I(coord(nx, x), coord(ny, y)));
  mSlideMove = false;
}

void GuiControl::setUpdate() { setUpdateRegion(Point2I(0, 0), mBounds.extent); }

void GuiControl::setUpdateRegion(Point2I pos, Point2I ext) {
  // A control outside a canvas has nothing to redraw, so the request is dropped.
  if (GuiCanvas* root = getRoot())
    root->addUpdateRegion(localToGlobalCoord(pos), ext);
}

void GuiControl::preRenderEffects(Point2I /*offset*/, const RectI& /*updateRect*/) {
  // Everything drawn until the post-render hook goes into the effect's texture.
  mFxPushed = mFxActive && mFxTarget;
  if (mFxPushed) {
    // Pushing first saves the target in use, which postRenderEffects brings back with its pop.
    GFX->pushActiveRenderTarget();
    GFX->setActiveRenderTarget(mFxTarget);
  }
  // renderChildControls has already worked out this control's position and clip, so a slide step
  // made here shows from the next frame on.
  if (mHiding != hideNone)
    hidingSlideStep();
  if (mHoverStart)
    renderTooltip(mLastCursorPt, nullptr);
}
void GuiControl::postRenderEffects(Point2I /*offset*/, const RectI& /*updateRect*/) {
  // Pops exactly what the pre-render hook pushed, whatever happened to the effect in between; the
  // captured picture is still shown for this frame.
  if (!mFxPushed)
    return;
  mFxPushed = false;
  // The earlier target has to be active again before renderFx, or the effect would be drawn into
  // its own capture.
  GFX->popActiveRenderTarget();
  renderFx();
}

void GuiControl::renderChildControls(Point2I offset, const RectI& updateRect) {
  // Later children are drawn over earlier ones. findHitControl walks the same list backwards, so
  // the control seen on top is also the one that gets the mouse.
  for (U32 i = 0; i < size(); ++i) {
    GuiControl* child = dynamic_cast<GuiControl*>(at(i));
    if (!child || !child->mVisible)
      continue;
    const Point2I childPos = offset + child->mBounds.point;
    // The clip is one pixel larger than the child on the right and bottom, then cut down to the
    // update rectangle; a child with no overlap is skipped with its whole branch.
    RectI clip(childPos, child->mBounds.extent + Point2I(1, 1));
    if (!clip.intersect(updateRect))
      continue;
    // Set again for each child, because drawing the previous one may have left the clip of one of
    // its descendants behind.
    GFX->setClipRect(clip);
    GFX->setRenderState(GFXRSCullMode, GFXCullNone);
    child->preRenderEffects(childPos, clip);
    child->onRender(childPos, clip);
    child->postRenderEffects(childPos, clip);
  }
}

// ---- wake and sleep ---------------------------------------------------------------------------------

bool GuiControl::onWake() {
  // False also means a failed wake to awakenTree, which therefore checks mAwake itself before
  // calling.
  if (mAwake)
    return false;
  // Drops the cached table so that getLangString searches again, in case the control now has other
  // parents.
  mLangTable = nullptr;
  if (!mProfile) {
    // GuiButtonCtrl looks for GuiButtonProfile; a class without "Ctrl" uses its whole name.
    const char* cls = getClassName();
    const char* ctrl = dStrstr(cls, "Ctrl");
    std::string name = ctrl ? std::string(cls, size_t(ctrl - cls)) : std::string(cls);
    name += "Profile";
    GuiControlProfile* prof = nullptr;
    if (!Sim::findObject(name.c_str(), prof))
      Sim::findObject("GuiDefaultProfile", prof);
    // This must happen while mAwake is still false: setControlProfile adds a reference for an
    // awake control, and the one added further down would then count twice.
    if (prof)
      setControlProfile(prof);
  }
  mAwake = true;
  GuiControl* parent = getParent();
  // Controls inside a layer take over its number; the direct children of the canvas are the layers
  // and keep their own.
  if (parent && parent != static_cast<GuiControl*>(getRoot()))
    mLayer = parent->mLayer;
  // This finds something only because children wake first: isTabable rejects a control that is
  // asleep.
  if (!mFirstResponder)
    findFirstTabable();
  if (mProfile)
    mProfile->incRefCount();
  callbackIfDefined("onWake");
  return true;
}

void GuiControl::onSleep() {
  if (!mAwake)
    return;
  if (mProfile)
    mProfile->decRefCount();
  clearFirstResponder();
  GuiCanvas* root = getRoot();
  if (root && root->getMouseLockedControl() == this)
    root->mouseUnlock(this);
  // The script runs while the control still counts as awake, after it has given up the focus and
  // the mouse lock.
  callbackIfDefined("onSleep");
  mAwake = false;
}

bool GuiControl::awakenTree() {
  // Children whose wake failed are deleted once this loop is over, so the loop never walks a list
  // that a deletion is changing.
  std::vector<SimObjectPtr<GuiControl>> failed;
  // Depth first, so by the time a control's own onWake runs, its children are awake or marked as
  // failed.
  for (U32 i = 0; i < size(); ++i) {
    GuiControl* child = dynamic_cast<GuiControl*>(at(i));
    if (child && !child->mAwake && !child->awakenTree())
      failed.emplace_back(child);
  }
  for (GuiControl* child : failed)
    if (child)
      child->deleteObject();
  // Already awake is a success, so awakening a branch twice does no harm.
  if (mAwake)
    return true;
  if (!onWake()) {
    Con::errorf("GuiControl::awaken: failed onWake for obj: %s", getName() ? getName() : "");
    return false;
  }
  return true;
}

void GuiControl::awaken() {
  // The root of the branch has no loop above it to delete it on failure, so it deletes itself
  // here. Callers must not use the pointer afterwards without checking.
  if (!awakenTree())
    deleteObject();
}

void GuiControl::sleep() {
  std::vector<SimObjectPtr<GuiControl>> children;
  for (SimObject* obj : *this)
    if (GuiControl* child = dynamic_cast<GuiControl*>(obj))
      children.emplace_back(child);
  for (GuiControl* child : children)
    if (child && child->mAwake)
      child->sleep();
  onSleep();
}

void GuiControl::preRender() {
  // Sleeping branches are skipped, and children prepare before their parent, whose onPreRender can
  // then rely on their results.
  for (U32 i = 0; i < size(); ++i) {
    GuiControl* child = dynamic_cast<GuiControl*>(at(i));
    if (child && child->mAwake)
      child->preRender();
  }
  onPreRender();
}

// ---- relations and coordinates ----------------------------------------------------------------------

GuiControl* GuiControl::getParent() const { return dynamic_cast<GuiControl*>(getGroup()); }

GuiCanvas* GuiControl::getRoot() const {
  // The search starts at the parent, so the canvas itself gets null, as does any control whose
  // topmost ancestor is not a canvas. Callers have to expect null.
  GuiControl* top = getParent();
  if (!top)
    return nullptr;
  while (GuiControl* up = top->getParent())
    top = up;
  return dynamic_cast<GuiCanvas*>(top);
}

Point2I GuiControl::localToGlobalCoord(const Point2I& src) const {
  Point2I ret = src;
  // Adds this control's position and those of all its ancestors. A point at 3, 3 in a control at
  // 10, 5 inside a panel at 100, 50 becomes 113, 58 when the canvas sits at the origin.
  for (const GuiControl* c = this; c; c = c->getParent())
    ret += c->getPosition();
  return ret;
}

Point2I GuiControl::globalToLocalCoord(const Point2I& src) const {
  Point2I ret = src;
  for (const GuiControl* c = this; c; c = c->getParent())
    ret -= c->getPosition();
  return ret;
}

bool GuiControl::pointInControl(const Point2I& parentCoordPoint) { return mBounds.pointInRect(parentCoordPoint); }

GuiControl* GuiControl::findHitControl(const Point2I& pt, S32 initialLayer) {
  for (S32 i = S32(size()) - 1; i >= 0; --i) {
    GuiControl* child = dynamic_cast<GuiControl*>(at(U32(i)));
    if (!child || !child->mVisible)
      continue;
    // The layer limit applies to the direct children only; the recursive call below does not pass
    // it on.
    if (initialLayer >= 0 && child->mLayer > initialLayer)
      continue;
    if (!child->pointInControl(pt))
      continue;
    GuiControl* hit = child->findHitControl(pt - child->mBounds.point);
    // A non-modal hit is passed over and the search goes on with the sibling underneath. A
    // non-modal panel thus lets clicks through, while a modal button inside it still takes them.
    if (isModalProfile(hit->mProfile))
      return hit;
  }
  // Falls back to this control, so the result is never null, even for a point outside it.
  return this;
}

bool GuiControl::controlIsChild(GuiControl* child) {
  // The walk begins with the control itself, so a control counts as its own child; null gives
  // false.
  for (GuiControl* c = child; c; c = c->getParent())
    if (c == this)
      return true;
  return false;
}

void GuiControl::setActive(bool value) {
  mActive = value;
  if (!mActive)
    clearFirstResponder();
  if (mVisible && mAwake)
    setUpdate();
}

void GuiControl::setControlProfile(GuiControlProfile* prof) {
  // Null is ignored, so a profile cannot be taken away through here.
  if (!prof || prof == mProfile)
    return;
  // An awake control holds exactly one reference, which moves from the old profile to the new one.
  // A sleeping control holds none, and onWake takes it later.
  if (mAwake && mProfile)
    mProfile->decRefCount();
  assignProfile(mProfile, prof);
  if (mAwake)
    mProfile->incRefCount();
}

void GuiControl::assignProfile(GuiControlProfile*& slot, GuiControlProfile* prof) {
  GuiControlProfile* old = slot;
  slot = prof;
  // Both slots may name the same profile. The slot is overwritten before this test, so the
  // notification is removed only when neither slot uses the old profile any longer.
  if (old && old != mProfile && old != mTooltipProfile)
    old->removeDeleteNotify(this);
  if (prof)
    prof->addDeleteNotify(this);
}

void GuiControl::onDeleteNotify(SimObject* object) {
  // The profile is going away, so the pointers are just cleared and no reference is given back.
  if (object == mProfile)
    mProfile = nullptr;
  if (object == mTooltipProfile)
    mTooltipProfile = nullptr;
  Parent::onDeleteNotify(object);
}

// ---- mouse ------------------------------------------------------------------------------------------

void GuiControl::mouseLock() {
  if (GuiCanvas* root = getRoot())
    root->mouseLock(this);
}

void GuiControl::mouseUnlock() {
  if (GuiCanvas* root = getRoot())
    root->mouseUnlock(this);
}

bool GuiControl::isMouseLocked() {
  GuiCanvas* root = getRoot();
  return root && root->getMouseLockedControl() == this;
}

void GuiControl::onMouseMove(const GuiEvent& event) {
  if (!mVisible || !mAwake)
    return;
  // Every ancestor up to the first hidden or sleeping one also records the point, in canvas
  // coordinates, so each has a place to draw its tooltip.
  if (GuiControl* parent = getParent())
    parent->onMouseMove(event);
  mLastCursorPt = event.mousePoint;
}

// Entering and leaving restart both the hover tooltip and the hiding slide from where the
// control is now.
void GuiControl::onMouseEnter(const GuiEvent& /*event*/) {
  const SimTime now = Sim::getCurrentTime();
  mHoverStart = now;
  mMouseInside = true;
  mSlideStart = mBounds.point;
  mSlideStartTime = F32(now);
  Con::executef(this, 1, "onMouseEnter");
}

void GuiControl::onMouseLeave(const GuiEvent& /*event*/) {
  mHoverStart = 0;
  mMouseInside = false;
  mSlideStart = mBounds.point;
  mSlideStartTime = F32(Sim::getCurrentTime());
  Con::executef(this, 1, "onMouseLeave");
}

bool GuiControl::onMouseWheelUp(const GuiEvent& event) {
  GuiControl* parent = getParent();
  // The wheel climbs until some control handles it. A hidden or sleeping control ends the climb,
  // and so does the top of the tree, with false.
  return mVisible && mAwake && parent && parent->onMouseWheelUp(event);
}

bool GuiControl::onMouseWheelDown(const GuiEvent& event) {
  GuiControl* parent = getParent();
  return mVisible && mAwake && parent && parent->onMouseWheelDown(event);
}

// ---- keys and gamepad ------------------------------------------------------------------------------

bool GuiControl::onKeyDown(const GuiEvent& event) {
  GuiControl* parent = getParent();
  return parent && parent->onKeyDown(event);
}

bool GuiControl::onKeyUp(const GuiEvent& event) {
  GuiControl* parent = getParent();
  return parent && parent->onKeyUp(event);
}

// Repeats and gamepad buttons become key events, so a control that handles onKeyDown and onKeyUp
// handles these as well.
bool GuiControl::onKeyRepeat(const GuiEvent& event) { return onKeyDown(event); }
bool GuiControl::onGamepadButtonDown(const GuiEvent& event) { return onKeyDown(event); }
bool GuiControl::onGamepadButtonUp(const GuiEvent& event) { return onKeyUp(event); }

// Axis and trigger events have no key counterpart; they only climb to the parent and come back
// false when nobody takes them.
#define GUI_PASS_TO_PARENT(method)                  \
  bool GuiControl::method(const GuiEvent& event) {  \
    GuiControl* parent = getParent();               \
    return parent && parent->method(event);         \
  }
GUI_PASS_TO_PARENT(onGamepadAxisUp)
GUI_PASS_TO_PARENT(onGamepadAxisDown)
GUI_PASS_TO_PARENT(onGamepadAxisLeft)
GUI_PASS_TO_PARENT(onGamepadAxisRight)
GUI_PASS_TO_PARENT(onGamepadTrigger)
#undef GUI_PASS_TO_PARENT

// ---- first responder and tabbing -------------------------------------------------------------------

void GuiControl::setFirstResponder(GuiControl* firstResponder) {
  // Every ancestor remembers the responder on the way up to the canvas, so a dialog still knows
  // its focused control after another one has taken the keyboard.
  mFirstResponder = firstResponder;
  if (GuiControl* parent = getParent())
    parent->setFirstResponder(firstResponder);
}

void GuiControl::setFirstResponder() {
  if (!mAwake || !mVisible || !mProfile || !mProfile->mCanKeyFocus)
    return;
  // Starts at the parent: a control is recorded as responder by its ancestors, not by itself.
  if (GuiControl* parent = getParent())
    parent->setFirstResponder(this);
  // The canvas has the last word, so the script hears of the focus only if the canvas really
  // recorded this control.
  if (isFirstResponder())
    callbackIfDefined("onGainFirstResponder");
}

bool GuiControl::isFirstResponder() {
  GuiCanvas* root = getRoot();
  return root && root->getFirstResponder() == this;
}

void GuiControl::clearFirstResponder() {
  for (GuiControl* p = getParent(); p; p = p->getParent()) {
    // Only entries naming this very control are cleared; an ancestor that remembers another
    // control, even a descendant of this one, keeps it.
    if (p->mFirstResponder != this)
      continue;
    if (GuiCanvas* canvas = dynamic_cast<GuiCanvas*>(p))
      canvas->setFirstResponder(nullptr);
    else
      p->mFirstResponder = nullptr;
  }
}

void GuiControl::propagateFirstResponder() {
  // Passes the responder remembered here up to the canvas, including a null one if nothing is
  // remembered.
  if (GuiControl* parent = getParent())
    parent->setFirstResponder(mFirstResponder);
}

void GuiControl::makeFirstResponder(bool value) {
  if (value)
    setFirstResponder();
  else
    clearFirstResponder();
}

void GuiControl::onLoseFirstResponder() {
  setUpdate();
  callbackIfDefined("onLoseFirstResponder");
}

bool GuiControl::isTabable(bool requireActive) const {
  // findFirstTabable and findLastTabable accept inactive controls; stepping with findNextTabable
  // and findPrevTabable requires active ones.
  return mProfile && mProfile->mTabable && mAwake && mVisible && (!requireActive || mActive);
}

void GuiControl::collectTabOrder(std::vector<GuiControl*>& out) {
  for (SimObject* obj : *this) {
    GuiControl* child = dynamic_cast<GuiControl*>(obj);
    // A hidden child drops out together with everything inside it. Otherwise a control comes
    // before its own children, in list order.
    if (!child || !child->mVisible)
      continue;
    out.push_back(child);
    child->collectTabOrder(out);
  }
}

GuiControl* GuiControl::findFirstTabable() {
  std::vector<GuiControl*> order;
  collectTabOrder(order);
  for (GuiControl* c : order)
    if (c->isTabable(false)) {
      // Remembered in this control only; the keyboard does not move until setFirstResponder is
      // called on the result.
      mFirstResponder = c;
      return c;
    }
  return nullptr;
}

GuiControl* GuiControl::findLastTabable(bool /*firstCall*/) {
  std::vector<GuiControl*> order;
  collectTabOrder(order);
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if ((*it)->isTabable(false)) {
      mFirstResponder = *it;
      return *it;
    }
  return nullptr;
}

GuiControl* GuiControl::findNextTabable(GuiControl* curResponder, bool /*firstCall*/) {
  std::vector<GuiControl*> order;
  collectTabOrder(order);
  // A responder that is not in the list leaves the start at zero, so the search begins with the
  // first control. In the order A, B, C, coming from B looks at C, and coming from C finds
  // nothing: there is no wrap, and the remembered responder stays.
  size_t start = 0;
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i] == curResponder)
      start = i + 1;
  for (size_t i = start; i < order.size(); ++i)
    if (order[i]->isTabable(true)) {
      mFirstResponder = order[i];
      return order[i];
    }
  return nullptr;
}

GuiControl* GuiControl::findPrevTabable(GuiControl* curResponder, bool /*firstCall*/) {
  std::vector<GuiControl*> order;
  collectTabOrder(order);
  // Mirrors findNextTabable: an unknown responder searches from the last control backwards, and
  // from the first control the result is null.
  size_t end = order.size();
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i] == curResponder)
      end = i;
  for (size_t i = end; i-- > 0;)
    if (order[i]->isTabable(true)) {
      mFirstResponder = order[i];
      return order[i];
    }
  return nullptr;
}

// ---- accelerators, actions, callbacks ----------------------------------------------------------------

void GuiControl::buildAcceleratorMap() {
  addAcceleratorKey();
  for (SimObject* obj : *this)
    if (GuiControl* child = dynamic_cast<GuiControl*>(obj))
      child->buildAcceleratorMap();
}

void GuiControl::addAcceleratorKey() {
  if (!mAcceleratorKey || !mAcceleratorKey[0])
    return;
  GuiCanvas* root = getRoot();
  U32 keyCode = 0;
  U32 modifier = 0;
  // A key text that cannot be parsed, or a control outside a canvas, registers nothing.
  if (root && parseAcceleratorKey(mAcceleratorKey, keyCode, modifier))
    root->addAcceleratorKey(this, 0, keyCode, modifier);
}

void GuiControl::acceleratorKeyPress(U32 /*index*/) { onAction(); }

void GuiControl::onAction() {
  // Accelerators arrive here as well, so an inactive control ignores its key too.
  if (!mActive)
    return;
  // A Command set on the control replaces the script's onAction method; only one of them runs.
  if (mConsoleCommand[0])
    execConsoleCallback();
  else
    Con::executef(this, 1, "onAction");
}

void GuiControl::onDialogPush() { callbackIfDefined("onDialogPush"); }
void GuiControl::onDialogPop() { callbackIfDefined("onDialogPop"); }

bool GuiControl::processCameraQuery(CameraQuery* query) {
  GameUpdateCameraFov();
  return GameFillCameraQuery(query);
}

namespace {
const char* runCommand(const GuiControl* ctrl, const char* command) {
  if (!command || !command[0])
    return "";
  char id[16];
  dSprintf(id, sizeof(id), "%d", S32(ctrl->getId()));
  // Set before the evaluation so that the command can refer to its control. It is one global, so a
  // command that triggers another control's command finds it changed afterwards. The control is
  // not touched after the evaluation, as the command may delete it.
  Con::setVariable("$ThisControl", id);
  return Con::evaluate(command, false);
}
}  // namespace

const char* GuiControl::execConsoleCallback() { return runCommand(this, mConsoleCommand); }
const char* GuiControl::execAltConsoleCallback() { return runCommand(this, mAltConsoleCommand); }

void GuiControl::setVariable(const char* value) {
  // Without a Variable name the setters do nothing; the getters further down then return null or
  // zero.
  if (mConsoleVariable[0])
    Con::setVariable(mConsoleVariable, value);
}

void GuiControl::setIntVariable(S32 value) {
  if (mConsoleVariable[0])
    Con::setIntVariable(mConsoleVariable, value);
}

void GuiControl::setFloatVariable(F32 value) {
  if (mConsoleVariable[0])
    Con::setFloatVariable(mConsoleVariable, value);
}

const char* GuiControl::getVariable() { return mConsoleVariable[0] ? Con::getVariable(mConsoleVariable) : nullptr; }
S32 GuiControl::getIntVariable() { return mConsoleVariable[0] ? Con::getIntVariable(mConsoleVariable) : 0; }
F32 GuiControl::getFloatVariable() { return mConsoleVariable[0] ? Con::getFloatVariable(mConsoleVariable) : 0.0f; }

void GuiControl::messageSiblings(S32 message) {
  GuiControl* parent = getParent();
  if (!parent)
    return;
  // A handler may delete siblings, so the list is taken first and those gone by their turn are
  // skipped.
  std::vector<SimObjectPtr<GuiControl>> siblings;
  for (SimObject* obj : *parent)
    if (GuiControl* c = dynamic_cast<GuiControl*>(obj); c && c != this)
      siblings.emplace_back(c);
  for (GuiControl* c : siblings)
    if (c)
      c->onMessage(this, message);
}

const char* GuiControl::getLangString(S32 id) {
  if (!mLangTable) {
    // The nearest control with a table name decides. If no table of that name exists the search
    // stops there instead of climbing further, and nothing is cached, so the next call tries
    // again.
    for (GuiControl* c = this; c; c = c->getParent()) {
      if (!c->mLangTableName || !c->mLangTableName[0])
        continue;
      LangTable* table = nullptr;
      if (Sim::findObject(c->mLangTableName, table))
        mLangTable = table;
      break;
    }
  }
  LangTable* table = static_cast<LangTable*>(mLangTable.getObject());
  return table ? table->getString(id) : nullptr;
}

void GuiControl::renderJustifiedText(Point2I offset, Point2I extent, const char* text) {
  if (!mProfile || !text)
    return;
  GFont* font = mProfile->loadFont();
  const S32 textWidth = S32(font->getStrWidth(text));
  // Centred vertically for each alignment. In an area of 100 by 20 with a font 14 high and text 40
  // wide, y is 3 and x is 60 for right, 30 for center and 0 otherwise. Text 120 wide aligned right
  // starts at -20, so its end stays inside.
  Point2I start(0, (extent.y - S32(font->getHeight())) / 2);
  switch (mProfile->mAlignment) {
    case GuiControlProfile::RightJustify: start.x = extent.x - textWidth; break;
    case GuiControlProfile::CenterJustify: start.x = (extent.x - textWidth) / 2; break;
    default: break;
  }
  GFX->getDrawUtil()->drawText(font, offset + start, text);
}
