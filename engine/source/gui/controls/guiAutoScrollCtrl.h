#pragma once
// A container that scrolls its children by itself: every scrollInterval ms of simulation time it
// moves them scrollDelta pixels, and once the content has left the view it starts again from the
// opposite edge. Only the first child's rectangle counts as the content. The credits screen uses
// it: on every wake the direct text children named "text1" to "text140" get the credit lines.

#include "gfx/gfxTextureHandle.h"
#include "gui/core/guiControl.h"

class GuiAutoScrollCtrl : public GuiControl {
  typedef GuiControl Parent;

public:
  enum HorizontalDirection { ScrollLeft = 0, ScrollRight = 1 };
  enum VerticalDirection { ScrollUp = 0, ScrollDown = 1 };
  static constexpr S32 CreditLineCount = 140;

  GuiAutoScrollCtrl();
  DECLARE_CONOBJECT(GuiAutoScrollCtrl);
  // Fields "childMargin"; group "Scrolling": "enableScrolling", "horizontalScroll",
  // "horizontalScrollDirection", "verticalScroll", "verticalScrollDirection", "scrollInterval",
  // "scrollDelta", "repeatScroll". Methods enableScrolling, repeatScroll, isScrolling,
  // isScrolledToTop/Bottom/LeftSide/RightSide, enableHorizontalScrolling,
  // enableVerticalScrolling, setVerticalScrollDirection, setHorizontalScrollDirection,
  // setScrollInterval, setScrollDelta, scrollToTop/Bottom/LeftSide/RightSide, scrollTo.
  static void initPersistFields();

  void addObject(SimObject* obj) override;
  bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
  void childResized(GuiControl* child) override;
  void onRender(Point2I offset, const RectI& updateRect) override;
  bool onWake() override;
  void onSleep() override;
  void onPreRender() override;
  bool onMouseWheelUp(const GuiEvent& event) override;
  bool onMouseWheelDown(const GuiEvent& event) override;
  // The content rectangle becomes the first child's; false without children.
  virtual bool calcChildExtents();

  // Clamped to -(inner extent) .. content extent per axis; nothing happens without children.
  void scrollToPosition(S32 x, S32 y);
  void scrollToTop();
  void scrollToBottom();
  void scrollToLeftSide();
  void scrollToRightSide();
  bool isScrolledToTop() const { return -mScrollPos.y >= mInnerRect.extent.y; }
  bool isScrolledToBottom() const { return mScrollPos.y >= mContentRect.extent.y; }
  bool isScrolledToLeftSide() const { return -mScrollPos.x >= mInnerRect.extent.x; }
  bool isScrolledToRightSide() const { return mScrollPos.x >= mContentRect.extent.x; }
  const Point2I& getScrollPosition() const { return mScrollPos; }
  const RectI& getInnerRect() const { return mInnerRect; }
  const RectI& getContentRect() const { return mContentRect; }
  static const char* getCreditLine(S32 number);

  Point2I mChildMargin;
  bool mEnableScrolling = true;
  bool mHorizontalScroll = false;
  S32 mHorizontalScrollDirection = ScrollLeft;
  bool mVerticalScroll = true;
  S32 mVerticalScrollDirection = ScrollUp;
  S32 mScrollInterval = 50;
  S32 mScrollDelta = 1;
  bool mRepeatScroll = true;

private:
  // restart: start over from the edge the scroll directions begin at.
  void layoutContent(bool restart);
  void fillCreditLines();

  RectI mInnerRect;
  RectI mContentRect;
  Point2I mScrollPos;
  U32 mLastScrollTime = 0;   // never reset on wake: the first frame after the first wake steps
  GFXTexHandle mProfileTexture;
};
