#pragma once
// What every control draws and reads with: rectangles, input events, and the profile that gives a
// control its look (colours, font, bitmap) and its focus and hit-test behaviour.

#include <functional>
#include <set>
#include <vector>

#include "console/consoleTypes.h"
#include "console/sim/simObject.h"
#include "gfx/gfxRect.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mColor.h"
#include "math/mPoint2.h"

// Modifier bits of an input event.
enum GuiModifiers : U32 {
  SI_LSHIFT = BIT(0),
  SI_RSHIFT = BIT(1),
  SI_SHIFT = SI_LSHIFT | SI_RSHIFT,
  SI_LCTRL = BIT(2),
  SI_RCTRL = BIT(3),
  SI_CTRL = SI_LCTRL | SI_RCTRL,
  SI_LALT = BIT(4),
  SI_RALT = BIT(5),
  SI_ALT = SI_LALT | SI_RALT,
};

// Key codes of the keys the interface reacts to. Letters and digits use their upper-case ASCII
// codes, so a key's code is also its printable character.
enum GuiKeyCodes : U32 {
  KEY_NULL = 0,
  KEY_BACKSPACE = 8,
  KEY_TAB = 9,
  KEY_RETURN = 13,
  KEY_ESCAPE = 27,
  KEY_SPACE = 32,
  KEY_0 = '0',
  KEY_A = 'A',
  KEY_LEFT = 0x100,
  KEY_RIGHT,
  KEY_UP,
  KEY_DOWN,
  KEY_DELETE,
  KEY_HOME,
  KEY_END,
  KEY_F1,   // F1..F12 follow in order
};

// A mouse or key event as a control receives it. mousePoint is in canvas coordinates.
struct GuiEvent {
  U16 ascii = 0;
  U32 modifier = 0;
  U32 keyCode = KEY_NULL;
  Point2I mousePoint;
  U8 mouseClickCount = 0;
  F32 fval = 0.0f;   // axis and trigger value of a gamepad event
};

// An event straight from the input device, before the canvas routes it.
struct InputEventInfo {
  enum Action { Make = 0, Break, Repeat, Move };
  U32 deviceType = 0;
  U32 objType = 0;
  U32 objInst = 0;
  U32 modifier = 0;
  Action action = Make;
  F32 fValue = 0.0f;
  U16 ascii = 0;
};

// A key and its modifiers parsed from text such as "ctrl n", "shift f1", "escape"; false when the
// text names no key.
bool parseAcceleratorKey(const char* text, U32& keyCode, U32& modifier);

// How a control looks and behaves: shared by every control that names it.
class GFont;

class GuiControlProfile : public SimObject {
  typedef SimObject Parent;

public:
  enum AlignmentType { LeftJustify = 0, RightJustify, CenterJustify };

  GuiControlProfile();
  DECLARE_CONOBJECT(GuiControlProfile);
  static void initPersistFields();

  // Controls hold a reference while awake; the first one loads what the profile draws with.
  void incRefCount();
  void decRefCount();
  S32 getRefCount() const { return mRefCount; }
  // How many times the font and bitmap were (re)loaded by a first reference.
  U32 getLoadCount() const { return mLoadCount; }
  // The font of fontType and fontSize; null until the first reference.
  GFont* getFont() const { return mFont; }
  // The font, loading it now when no control has referenced the profile yet.
  GFont* loadFont();
  // The "bitmap" texture while the profile is referenced (none when it names none or fails).
  GFXTextureObject* getBitmap() const { return mTextureObject; }

  // Cuts the bitmap into the pieces a control draws with (button states, frame corners, ...):
  // the top-left pixel is the separator colour; each band of rows between separator rows at the
  // left edge holds, left to right, one piece per run of non-separator pixels, as tall as its
  // left column runs down. Returns the number of pieces; kept until the bitmap is released.
  // Needs the bitmap's pixels: without them it prints an error and gives 0.
  S32 constructBitmapArray();
  std::vector<RectI> mBitmapArrayRects;

  bool mTabable = false;
  bool mCanKeyFocus = false;
  bool mModal = true;
  bool mOpaque = false;
  ColorI mFillColor{255, 0, 255, 255};
  ColorI mFillColorHL{255, 0, 255, 255};
  ColorI mFillColorNA{255, 0, 255, 255};
  S32 mBorder = 0;   // 0 none; > 0 a border of that style
  S32 mBorderThickness = 1;
  ColorI mBorderColor{255, 0, 255, 255};
  ColorI mBorderColorHL{255, 0, 255, 255};
  ColorI mBorderColorNA{255, 0, 255, 255};
  StringTableEntry mFontType;
  S32 mFontSize = 14;
  ColorI mFontColor{0, 0, 0, 255};
  ColorI mFontColorHL{0, 0, 0, 255};
  ColorI mFontColorNA{0, 0, 0, 255};
  ColorI mFontColorSEL{0, 0, 0, 255};
  S32 mAlignment = LeftJustify;
  Point2I mTextOffset;
  StringTableEntry mBitmapName;
  bool mUseBitmapArray = false;

private:
  GFont* mFont = nullptr;
  GFXTexHandle mTextureObject;
  S32 mRefCount = 0;
  U32 mLoadCount = 0;
};

// Console type of a profile reference: set by name or id (anything else gives none), shown as the
// profile's name.
extern S32 TypeGuiProfile;

// A mouse cursor: a bitmap drawn with its hot spot at the mouse point.
class GuiCursor : public SimObject {
  typedef SimObject Parent;

public:
  GuiCursor();
  DECLARE_CONOBJECT(GuiCursor);
  static void initPersistFields();
  bool onAdd() override;

  void setBitmap(const char* name);
  GFXTextureObject* getBitmap() const { return mTextureObject; }
  const Point2I& getHotSpot() const { return mHotSpot; }
  // The bitmap's size; 0 0 without one.
  Point2I getExtent() const { return mTextureObject.getSize(); }
  // The screen area the cursor covers when the mouse is at pos.
  RectI getArea(const Point2I& pos) const { return RectI(pos - mHotSpot, getExtent()); }
  // Draws the bitmap with the hot spot at pos; nothing without a bitmap.
  void render(const Point2I& pos);

  Point2I mHotSpot;
  StringTableEntry mBitmapName;

private:
  GFXTexHandle mTextureObject;
};

// Flags of GuiControl::write.
enum GuiWriteFlags : U32 {
  // Only the selected controls; an unselected one stands aside for its selected descendants,
  // which go out at its level.
  GuiWriteSelectedOnly = BIT(0),
};

// What the GUI editor shares with the controls it edits: whether it is open, which objects are
// selected in it, and whom to tell when the inspector is about to change a control and has
// changed it.
struct GuiEditorState {
  enum InspectStep { PreApply = 0, PostApply };

  bool open = false;
  std::set<SimObjectId> selected;
  // Called with each inspected control while the editor is open.
  std::function<void(SimObject*, InspectStep)> onInspect;

  static GuiEditorState& get();
  static void reset();

  static void setSelected(SimObject* obj, bool selected);
  static bool isSelected(const SimObject* obj);
  // Tells the editor, when it is open.
  static void notifyInspect(SimObject* obj, InspectStep step);
};
