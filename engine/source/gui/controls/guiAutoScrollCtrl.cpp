/*
 * Moves child controls step by step past an inner rectangle, and fills in credit texts by child
 * name. On an axis that scrolls, the position is the inner area's start minus the first child's
 * start, so a larger value means content further up or left. layoutContent works out the
 * rectangles when a child is added or resized, on a resize and on a wake. onPreRender then
 * advances the position by time and, like the scrollTo calls, goes through scrollToPosition, which
 * shifts the children and the stored content rectangle together.
 */
#include "gui/controls/guiAutoScrollCtrl.h"

#include <cstdlib>

#include "console/consoleTypes.h"
#include "console/sim/sim.h"
#include "gui/controls/guiTextCtrl.h"

IMPLEMENT_CONOBJECT(GuiAutoScrollCtrl);

namespace {
const EnumTable::Enums kHorizontalEnums[] = {
    {GuiAutoScrollCtrl::ScrollLeft, "left"},
    {GuiAutoScrollCtrl::ScrollRight, "right"},
};
const EnumTable kHorizontalTable(2, kHorizontalEnums);
const EnumTable::Enums kVerticalEnums[] = {
    {GuiAutoScrollCtrl::ScrollUp, "up"},
    {GuiAutoScrollCtrl::ScrollDown, "down"},
};
const EnumTable kVerticalTable(2, kVerticalEnums);

// Line N goes to the child named "textN".
const char* const kCreditLines[GuiAutoScrollCtrl::CreditLineCount] = {
    "CREDITS",
    "",
    "A game made by a small team",
    "who wanted to make it",
    "",
    "GAME DESIGN",
    "Story and world",
    "Level layouts",
    "Enemy behaviour",
    "Puzzles and secrets",
    "",
    "PROGRAMMING",
    "Engine core",
    "Console and scripting",
    "Simulation and networking",
    "Collision and physics",
    "Player movement",
    "Climbing, planks and ropes",
    "Combat and combos",
    "Enemy intelligence",
    "Navigation graphs",
    "Cameras",
    "Cut scenes",
    "Interface",
    "Screen effects",
    "Lens flares",
    "Sound",
    "Tools and importers",
    "",
    "ART",
    "Art direction",
    "Characters",
    "Enemies and bosses",
    "Environments",
    "Props and pick-ups",
    "Textures",
    "Skins",
    "Animation",
    "Visual effects",
    "Interface art",
    "Comic-book panels",
    "",
    "LEVELS",
    "The rooftops",
    "The harbour",
    "The old factory",
    "The rope bridges",
    "The tower",
    "",
    "SOUND AND MUSIC",
    "Music",
    "Sound effects",
    "Ambience",
    "Voices",
    "Mixing",
    "",
    "WRITING",
    "Dialogue",
    "Comic-book scripts",
    "Menus and hints",
    "",
    "PRODUCTION",
    "Producing",
    "Scheduling",
    "Build management",
    "",
    "QUALITY ASSURANCE",
    "Test planning",
    "Play testing",
    "Bug hunting",
    "Performance checks",
    "Compatibility checks",
    "",
    "SPECIAL THANKS",
    "Everyone who played the early builds",
    "Everyone who sent in a bug report",
    "Our families and friends",
    "for their patience",
    "",
    "TOOLS USED",
    "A text editor",
    "A compiler",
    "A paint program",
    "A modelling program",
    "A sound editor",
    "Lots of coffee",
    "",
    "NO ROPES WERE HARMED",
    "IN THE MAKING OF THIS GAME",
    "",
    "The hero's jumps were",
    "tested thousands of times",
    "",
    "The enemies were taught",
    "to look both ways",
    "",
    "The cameras were told",
    "to keep the hero in sight",
    "",
    "The ladders were climbed",
    "more often than anyone can count",
    "",
    "The planks held",
    "",
    "The ledges were narrow",
    "but wide enough",
    "",
    "The bosses grew stronger",
    "with every difficulty level",
    "",
    "The lantern stayed lit",
    "",
    "The credits scrolled",
    "one pixel at a time",
    "",
    "",
    "",
    "Thank you for playing",
    "",
    "",
    "",
    "See you on the rooftops",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "The end",
};

// N when name is exactly "textN" with N from 1 to 140 (no sign, no leading zero), else 0.
S32 creditLineNumber(const char* name) {
  if (!name || dStrncmp(name, "text", 4) != 0)
    return 0;
  const char* digits = name + 4;
  // strtol would skip blanks and accept a sign or leading zeros, so the first digit is checked
  // here; this also turns away plain "text".
  if (*digits < '1' || *digits > '9')
    return 0;
  char* end = nullptr;
  const long n = std::strtol(digits, &end, 10);
  // "text12" gives 12; "text12a" stops at the a and "text141" is past the table, so both give 0. A
  // number too big for long comes back as the largest long and fails the range test too.
  if (*end != '\0' || n > GuiAutoScrollCtrl::CreditLineCount)
    return 0;
  return S32(n);
}
}  // namespace

GuiAutoScrollCtrl::GuiAutoScrollCtrl() { mBounds.extent.set(200, 200); }

void GuiAutoScrollCtrl::initPersistFields() {
  Parent::initPersistFields();
  addField("childMargin", TypePoint2I, Offset(mChildMargin, GuiAutoScrollCtrl));
  addGroup("Scrolling");
  addField("enableScrolling", TypeBool, Offset(mEnableScrolling, GuiAutoScrollCtrl));
  addField("horizontalScroll", TypeBool, Offset(mHorizontalScroll, GuiAutoScrollCtrl));
  addField("horizontalScrollDirection", TypeEnum, Offset(mHorizontalScrollDirection, GuiAutoScrollCtrl), 1,
           &kHorizontalTable);
  addField("verticalScroll", TypeBool, Offset(mVerticalScroll, GuiAutoScrollCtrl));
  addField("verticalScrollDirection", TypeEnum, Offset(mVerticalScrollDirection, GuiAutoScrollCtrl), 1,
           &kVerticalTable);
  addField("scrollInterval", TypeS32, Offset(mScrollInterval, GuiAutoScrollCtrl));
  addField("scrollDelta", TypeS32, Offset(mScrollDelta, GuiAutoScrollCtrl));
  addField("repeatScroll", TypeBool, Offset(mRepeatScroll, GuiAutoScrollCtrl));
  endGroup("Scrolling");
}

// Lines count from 1: 6 gives "GAME DESIGN", while 0 and 141 give an empty string. CreditLineCount
// and the table must change together: extra strings would not compile, and missing ones would
// leave null pointers at the end that this range test lets through.
const char* GuiAutoScrollCtrl::getCreditLine(S32 number) {
  return number >= 1 && number <= CreditLineCount ? kCreditLines[number - 1] : "";
}

// ---- layout -----------------------------------------------------------------------------------------

void GuiAutoScrollCtrl::addObject(SimObject* obj) {
  Parent::addObject(obj);
  // Adding a child starts the scroll over, while resize and childResized keep the content where it
  // has got to on a scrolling axis.
  layoutContent(true);
}

bool GuiAutoScrollCtrl::resize(const Point2I& newPosition, const Point2I& newExtent) {
  Parent::resize(newPosition, newExtent);
  layoutContent(false);
  return false;
}

void GuiAutoScrollCtrl::childResized(GuiControl* child) {
  Parent::childResized(child);
  layoutContent(false);
}

// Looks at child 0 alone: if that is no GuiControl the answer is false even with controls behind
// it, and mContentRect keeps its old value. Children reaching beyond the first one do not lengthen
// the scroll.
bool GuiAutoScrollCtrl::calcChildExtents() {
  GuiControl* first = empty() ? nullptr : dynamic_cast<GuiControl*>(at(0));
  if (!first)
    return false;
  mContentRect = first->getBounds();
  return true;
}

void GuiAutoScrollCtrl::layoutContent(bool restart) {
  // The inner area loses border and margin on both sides: an extent of 200 with border 1 and
  // margin 5 leaves 200 - 10 - 2 = 188, starting at 6. Without a profile the border counts as 1.
  const S32 border = mProfile ? mProfile->mBorderThickness : 1;
  mInnerRect.point.set(border + mChildMargin.x, border + mChildMargin.y);
  mInnerRect.extent.set(mBounds.extent.x - 2 * mChildMargin.x - 2 * border,
                        mBounds.extent.y - 2 * mChildMargin.y - 2 * border);
  setUpdate();
  if (!calcChildExtents())
    return;
  // With the inner area starting at 1 and the first child at -49 the position is 50: that much of
  // the content lies above or left of the view.
  mScrollPos = mInnerRect.point - mContentRect.point;

  // On an axis that does not scroll, content laid out after the inner start moves back to it.
  Point2I back;
  if (!mHorizontalScroll && mContentRect.point.x > mInnerRect.point.x)
    back.x = mContentRect.point.x - mInnerRect.point.x;
  if (!mVerticalScroll && mContentRect.point.y > mInnerRect.point.y)
    back.y = mContentRect.point.y - mInnerRect.point.y;
  // Every child control moves by the same amount, which keeps their spacing: content at 20 with
  // the inner start at 1 moves back by 19. Content that starts before the inner start is left
  // alone.
  if (back.x || back.y) {
    for (SimObject* obj : *this)
      if (GuiControl* child = dynamic_cast<GuiControl*>(obj))
        child->setPosition(child->getPosition() - back);
    mContentRect.point -= back;
  }

  if (!restart)
    return;
  // Upward credits start just below the view, downward ones just above it.
  if (mVerticalScroll)
    scrollToPosition(mScrollPos.x, mVerticalScrollDirection == ScrollUp ? -mInnerRect.extent.y
                                                                          : mContentRect.extent.y);
  // When both axes scroll, this call reads the mScrollPos.y that the vertical one has just set, so
  // the content starts outside the view on both.
  if (mHorizontalScroll)
    scrollToPosition(mHorizontalScrollDirection == ScrollLeft ? -mInnerRect.extent.x : mContentRect.extent.x,
                     mScrollPos.y);
}

// ---- scrolling --------------------------------------------------------------------------------------

void GuiAutoScrollCtrl::scrollToPosition(S32 x, S32 y) {
  if (empty())
    return;
  setUpdate();
  // On a scrolling axis with 198 pixels of inner height and content 600 high, y runs from -198,
  // content just below the view, to 600, content just above it; a request for 700 becomes 600.
  x = getMax(getMin(x, mContentRect.extent.x), -mInnerRect.extent.x);
  y = getMax(getMin(y, mContentRect.extent.y), -mInnerRect.extent.y);
  // Old minus new: going from 10 to 11 gives -1, so the children move up or left by one pixel.
  const Point2I delta(mScrollPos.x - x, mScrollPos.y - y);
  for (SimObject* obj : *this)
    if (GuiControl* child = dynamic_cast<GuiControl*>(obj))
      child->setPosition(child->getPosition() + delta);
  // Moved along with the children, so the rectangle still matches the first child without another
  // calcChildExtents.
  mContentRect.point += delta;
  mScrollPos.set(x, y);
}

// The top is where the content still lies wholly below the view, -198 for an inner height of 198,
// not 0; isScrolledToTop tests against the same value. The four side calls do nothing on an axis
// whose scrolling is off.
void GuiAutoScrollCtrl::scrollToTop() {
  if (mVerticalScroll)
    scrollToPosition(mScrollPos.x, -mInnerRect.extent.y);
}

void GuiAutoScrollCtrl::scrollToBottom() {
  if (mVerticalScroll)
    scrollToPosition(mScrollPos.x, mContentRect.extent.y);
}

void GuiAutoScrollCtrl::scrollToLeftSide() {
  if (mHorizontalScroll)
    scrollToPosition(-mInnerRect.extent.x, mScrollPos.y);
}

void GuiAutoScrollCtrl::scrollToRightSide() {
  if (mHorizontalScroll)
    scrollToPosition(mContentRect.extent.x, mScrollPos.y);
}

void GuiAutoScrollCtrl::onPreRender() {
  if (!mEnableScrolling)
    return;
  // Signed 64 bits: a negative interval steps in every frame.
  const U32 now = Sim::getCurrentTime();
  // More than the interval must have passed: with 50 ms and steady 16 ms frames the differences
  // run 16, 32, 48, 64, so a step comes on every fourth frame.
  if (S64(now) - S64(mLastScrollTime) <= S64(mScrollInterval))
    return;
  // Set to now, not to the last time plus the interval, so a long frame gives one step and no
  // burst to catch up.
  mLastScrollTime = now;
  setUpdate();
  Point2I pos = mScrollPos;
  if (mVerticalScroll)
    pos.y += mVerticalScrollDirection == ScrollUp ? mScrollDelta : -mScrollDelta;
  if (mHorizontalScroll)
    pos.x += mHorizontalScrollDirection == ScrollLeft ? mScrollDelta : -mScrollDelta;
  scrollToPosition(pos.x, pos.y);
  // Without repeat the clamp in scrollToPosition holds the content at its limit. With it, an
  // upward scroll at 599 of 600 with a delta of 4 is clamped to 600 and jumps to -198 in this same
  // call.
  if (!mRepeatScroll)
    return;
  // Content that has left the view comes back in from the opposite edge.
  if (mVerticalScrollDirection == ScrollUp && mScrollPos.y >= mContentRect.extent.y)
    scrollToPosition(mScrollPos.x, -mInnerRect.extent.y);
  else if (mVerticalScrollDirection == ScrollDown && -mScrollPos.y >= mInnerRect.extent.y)
    scrollToPosition(mScrollPos.x, mContentRect.extent.y);
  // Reads mScrollPos.y after any vertical jump, so both axes can wrap in one call.
  if (mHorizontalScrollDirection == ScrollLeft && mScrollPos.x >= mContentRect.extent.x)
    scrollToPosition(-mInnerRect.extent.x, mScrollPos.y);
  else if (mHorizontalScrollDirection == ScrollRight && -mScrollPos.x >= mInnerRect.extent.x)
    scrollToPosition(mContentRect.extent.x, mScrollPos.y);
}

// ---- drawing, wake and input ------------------------------------------------------------------------

void GuiAutoScrollCtrl::onRender(Point2I offset, const RectI& updateRect) {
  // The plain control's fill and border; the children only where the inner area meets the update
  // rectangle (an empty meeting draws none of them).
  RectI inner(offset + mInnerRect.point, mInnerRect.extent);
  inner.intersect(updateRect);
  Parent::onRender(offset, inner);
}

bool GuiAutoScrollCtrl::onWake() {
  if (!Parent::onWake())
    return false;
  mProfileTexture = mProfile ? mProfile->getBitmap() : nullptr;
  if (mProfileTexture)
    mProfile->constructBitmapArray();
  // Each wake starts the scroll over, wherever the last sleep left it.
  layoutContent(true);
  fillCreditLines();
  return true;
}

void GuiAutoScrollCtrl::onSleep() {
  Parent::onSleep();
  mProfileTexture.free();
}

// Goes by name, not by child order: "text6" gets "GAME DESIGN" wherever it stands in the list.
// Texts with other names keep what they have.
void GuiAutoScrollCtrl::fillCreditLines() {
  for (SimObject* obj : *this) {
    auto* text = dynamic_cast<GuiTextCtrl*>(obj);
    if (const S32 n = text ? creditLineNumber(text->getName()) : 0)
      text->setText(kCreditLines[n - 1]);
  }
}

// Reports the wheel as handled while awake and visible, but leaves the scroll position alone.
bool GuiAutoScrollCtrl::onMouseWheelUp(const GuiEvent&) { return mAwake && mVisible; }

bool GuiAutoScrollCtrl::onMouseWheelDown(const GuiEvent&) { return mAwake && mVisible; }

// ---- script interface -------------------------------------------------------------------------------

ConsoleMethod(GuiAutoScrollCtrl, enableScrolling, void, 3, 3, "(enable) - enables or disables scrolling of text.") {
  // The position and last step time stay as they are, so scrolling resumes where it stopped, and
  // after a pause longer than the interval the first frame steps at once.
  object->mEnableScrolling = dAtob(argv[2]);
}

ConsoleMethod(GuiAutoScrollCtrl, repeatScroll, void, 3, 3, "(repeat_flag) - specifies whether to repeat scrolling.") {
  object->mRepeatScroll = dAtob(argv[2]);
}

ConsoleMethod(GuiAutoScrollCtrl, isScrolling, bool, 2, 2, "() - returns true if the scrolling is enabled.") {
  return object->mEnableScrolling;
}

ConsoleMethod(GuiAutoScrollCtrl, isScrolledToTop, bool, 2, 2,
              "() - returns true if the control is scrolled to the top.") {
  return object->isScrolledToTop();
}

ConsoleMethod(GuiAutoScrollCtrl, isScrolledToBottom, bool, 2, 2,
              "() - returns true if the control is scrolled to the bottom.") {
  return object->isScrolledToBottom();
}

ConsoleMethod(GuiAutoScrollCtrl, isScrolledToLeftSide, bool, 2, 2,
              "() - returns true if the control is scrolled to the left side.") {
  return object->isScrolledToLeftSide();
}

ConsoleMethod(GuiAutoScrollCtrl, isScrolledToRightSide, bool, 2, 2,
              "() - returns true if the control is scrolled to the right side.") {
  return object->isScrolledToRightSide();
}

ConsoleMethod(GuiAutoScrollCtrl, enableHorizontalScrolling, void, 3, 3,
              "(enable) - enables or disables horizontal scrolling.") {
  // Only the flag changes here; on an axis switched off, content lying after the inner start is
  // pulled back to it at the next layoutContent.
  object->mHorizontalScroll = dAtob(argv[2]);
}

ConsoleMethod(GuiAutoScrollCtrl, enableVerticalScrolling, void, 3, 3,
              "(enable) - enables or disables vertical scrolling.") {
  object->mVerticalScroll = dAtob(argv[2]);
}

ConsoleMethod(GuiAutoScrollCtrl, setVerticalScrollDirection, void, 3, 3,
              "(direction) - sets the direction of vertical scrolling - 0 scrolls up, 1 scrolls down.") {
  // Has to be 0 or 1: onPreRender steps down for anything but 0, while its wrap tests look for
  // exactly 0 or 1. The content keeps its place and turns round from there.
  object->mVerticalScrollDirection = dAtoi(argv[2]);
}

ConsoleMethod(GuiAutoScrollCtrl, setHorizontalScrollDirection, void, 3, 3,
              "(direction) - sets the direction of horizontal scrolling - 0 scrolls left, 1 scrolls right.") {
  object->mHorizontalScrollDirection = dAtoi(argv[2]);
}

ConsoleMethod(GuiAutoScrollCtrl, setScrollInterval, void, 3, 3,
              "(interval) - sets the interval (in ms) the control scrolls.") {
  object->mScrollInterval = dAtoi(argv[2]);
}

ConsoleMethod(GuiAutoScrollCtrl, setScrollDelta, void, 3, 3,
              "(delta) - sets the number of pixels to scroll the control.") {
  // Sets the speed together with the interval: 1 pixel per more than 50 ms stays below 20 pixels a
  // second, 3 pixels below 60.
  object->mScrollDelta = dAtoi(argv[2]);
}

ConsoleMethod(GuiAutoScrollCtrl, scrollToTop, void, 2, 2,
              "() - scrolls the control to the top of the child content area.") {
  object->scrollToTop();
}

ConsoleMethod(GuiAutoScrollCtrl, scrollToBottom, void, 2, 2,
              "() - scrolls the control to the bottom of the child content area.") {
  object->scrollToBottom();
}

ConsoleMethod(GuiAutoScrollCtrl, scrollToLeftSide, void, 2, 2,
              "() - scrolls the control to the left side of the child content area.") {
  object->scrollToLeftSide();
}

ConsoleMethod(GuiAutoScrollCtrl, scrollToRightSide, void, 2, 2,
              "() - scrolls the control to the right side of the child content area.") {
  object->scrollToRightSide();
}

ConsoleMethod(GuiAutoScrollCtrl, scrollTo, void, 4, 4, "(xpos, ypos) - scrolls the control to the specified position.") {
  // Ignores the horizontal and vertical flags, so it can also move an axis that does not scroll by
  // itself.
  object->scrollToPosition(dAtoi(argv[2]), dAtoi(argv[3]));
}
