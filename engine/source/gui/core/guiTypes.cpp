/*
 * Holds what controls share: shortcut key parsing, profiles, the cursor and the editor's
 * selection. A profile counts its users: the first loads font and bitmap, the last lets the bitmap
 * go, and the rects cut from that bitmap are dropped with it. The cut needs the bitmap's pixels,
 * so it comes after the first incRefCount. Scripts name a profile as text, which the console type
 * defined here turns into a pointer. The editor state is one static object reached through get.
 */
#include "gui/core/guiTypes.h"

#include <cstdlib>

#include "console/sim/sim.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"

namespace {
struct NamedKey {
  const char* name;
  U32 code;
};
const NamedKey kNamedKeys[] = {
    {"backspace", KEY_BACKSPACE}, {"tab", KEY_TAB},     {"return", KEY_RETURN}, {"enter", KEY_RETURN},
    {"escape", KEY_ESCAPE},       {"space", KEY_SPACE}, {"left", KEY_LEFT},     {"right", KEY_RIGHT},
    {"up", KEY_UP},               {"down", KEY_DOWN},   {"delete", KEY_DELETE}, {"home", KEY_HOME},
    {"end", KEY_END},
};

struct NamedModifier {
  const char* name;
  U32 bits;
};
const NamedModifier kModifiers[] = {
    {"shift", SI_SHIFT}, {"lshift", SI_LSHIFT}, {"rshift", SI_RSHIFT}, {"ctrl", SI_CTRL}, {"lctrl", SI_LCTRL},
    {"rctrl", SI_RCTRL}, {"alt", SI_ALT},       {"lalt", SI_LALT},     {"ralt", SI_RALT},
};

bool keyFromWord(const char* word, U32& code) {
  // A single letter or digit is its own code in upper case, "s" giving 'S'. This test comes first,
  // so "f" alone is the letter and not a function key.
  if (dStrlen(word) == 1 && dIsalnum(word[0])) {
    code = U32(dToupper(word[0]));
    return true;
  }
  for (const NamedKey& k : kNamedKeys)
    if (!dStricmp(word, k.name)) {
      code = k.code;
      return true;
    }
  if (dTolower(word[0]) == 'f' && dIsdigit(word[1])) {
    const S32 n = dAtoi(word + 1);
    if (n >= 1 && n <= 12) {
      // The function key codes are consecutive: "f5" is KEY_F1 + 4. Numbers outside 1 to 12 are
      // refused.
      code = KEY_F1 + U32(n - 1);
      return true;
    }
  }
  return false;
}
}  // namespace

// Modifiers come first and the key last: "ctrl shift s" gives both modifier bits and 'S'. On
// failure both outputs are cleared, so nothing half read is left.
bool parseAcceleratorKey(const char* text, U32& keyCode, U32& modifier) {
  keyCode = KEY_NULL;
  modifier = 0;
  if (!text || !text[0])
    return false;
  const U32 count = StringUnit::getUnitCount(text, " \t\n");
  char word[32];
  for (U32 i = 0; i < count; ++i) {
    StringUnit::getUnit(text, i, " \t\n", word, sizeof(word));
    bool isModifier = false;
    // The last word is not tried as a modifier, so "ctrl" alone fails because it names no key.
    for (const NamedModifier& m : kModifiers)
      if (i + 1 < count && !dStricmp(word, m.name)) {
        modifier |= m.bits;
        isModifier = true;
      }
    if (isModifier)
      continue;
    // The key is the last word; anything else that is not a modifier spoils the text.
    if (i + 1 != count || !keyFromWord(word, keyCode)) {
      keyCode = KEY_NULL;
      modifier = 0;
      return false;
    }
  }
  return keyCode != KEY_NULL;
}

// ---- GuiControlProfile ----------------------------------------------------------------------------

IMPLEMENT_CONOBJECT(GuiControlProfile);

namespace {
const EnumTable::Enums kJustifyEnums[] = {
    {GuiControlProfile::LeftJustify, "left"},
    {GuiControlProfile::CenterJustify, "center"},
    {GuiControlProfile::RightJustify, "right"},
};
const EnumTable kJustifyTable(3, kJustifyEnums);
}  // namespace

GuiControlProfile::GuiControlProfile() : mFontType(StringTable->insert("Arial")), mBitmapName(EmptyString) {}

void GuiControlProfile::initPersistFields() {
  Parent::initPersistFields();
  addField("tab", TypeBool, Offset(mTabable, GuiControlProfile));
  addField("canKeyFocus", TypeBool, Offset(mCanKeyFocus, GuiControlProfile));
  addField("modal", TypeBool, Offset(mModal, GuiControlProfile));
  addField("opaque", TypeBool, Offset(mOpaque, GuiControlProfile));
  addField("fillColor", TypeColorI, Offset(mFillColor, GuiControlProfile));
  addField("fillColorHL", TypeColorI, Offset(mFillColorHL, GuiControlProfile));
  addField("fillColorNA", TypeColorI, Offset(mFillColorNA, GuiControlProfile));
  addField("border", TypeS32, Offset(mBorder, GuiControlProfile));
  addField("borderThickness", TypeS32, Offset(mBorderThickness, GuiControlProfile));
  addField("borderColor", TypeColorI, Offset(mBorderColor, GuiControlProfile));
  addField("borderColorHL", TypeColorI, Offset(mBorderColorHL, GuiControlProfile));
  addField("borderColorNA", TypeColorI, Offset(mBorderColorNA, GuiControlProfile));
  addField("fontType", TypeString, Offset(mFontType, GuiControlProfile));
  addField("fontSize", TypeS32, Offset(mFontSize, GuiControlProfile));
  addField("fontColor", TypeColorI, Offset(mFontColor, GuiControlProfile));
  addField("fontColorHL", TypeColorI, Offset(mFontColorHL, GuiControlProfile));
  addField("fontColorNA", TypeColorI, Offset(mFontColorNA, GuiControlProfile));
  addField("fontColorSEL", TypeColorI, Offset(mFontColorSEL, GuiControlProfile));
  addField("justify", TypeEnum, Offset(mAlignment, GuiControlProfile), 1, &kJustifyTable);
  addField("textOffset", TypePoint2I, Offset(mTextOffset, GuiControlProfile));
  addField("bitmap", TypeFilename, Offset(mBitmapName, GuiControlProfile));
  addField("hasBitmapArray", TypeBool, Offset(mUseBitmapArray, GuiControlProfile));
}

// The old count is tested, so only the step from 0 to 1 loads. Each call needs its own
// decRefCount.
void GuiControlProfile::incRefCount() {
  if (mRefCount++ > 0)
    return;
  // Font and bitmap are looked up afresh for the first user, so edits between uses show.
  ++mLoadCount;
  mFont = GFont::create(mFontType, U32(getMax(mFontSize, 1)));
  if (mBitmapName && mBitmapName[0])
    mTextureObject.set(mBitmapName, &GFXDefaultGUIProfile);
}

// Gives a font before the profile has a user, without counting one.
GFont* GuiControlProfile::loadFont() {
  if (!mFont)
    mFont = GFont::create(mFontType, U32(getMax(mFontSize, 1)));
  return mFont;
}

// A call at 0 is ignored, so the count cannot go negative. The font is kept.
void GuiControlProfile::decRefCount() {
  if (mRefCount > 0 && --mRefCount == 0) {
    mTextureObject.free();
    // The next first user may load a different bitmap.
    mBitmapArrayRects.clear();
  }
}

// The top left pixel sets the separator colour. In a 6 by 4 image with rows 0 and 3 all separator
// and a separator at x = 2 between them, the band starts at y = 1 and gives two rects, 2 by 2 at
// 0, 1 and 3 by 2 at 3, 1. A found result is cached; an empty one is worked out again at the next
// call.
S32 GuiControlProfile::constructBitmapArray() {
  if (!mBitmapArrayRects.empty())
    return S32(mBitmapArrayRects.size());
  const GBitmap* bmp = mTextureObject ? mTextureObject->getBitmap() : nullptr;
  ColorI sep;
  if (!bmp || !bmp->getColor(0, 0, sep)) {
    Con::errorf("GuiControlProfile::constructBitmapArray: no bitmap pixels for profile '%s'",
                getName() ? getName() : "");
    return 0;
  }
  const U32 w = bmp->getWidth();
  const U32 h = bmp->getHeight();
  auto isSep = [&](U32 x, U32 y) {
    ColorI c;
    return bmp->getColor(x, y, c) && c == sep;
  };
  U32 y = 0;
  while (y < h) {
    // Bands are found on the left edge alone, so a left column made up entirely of separator
    // yields no rects.
    if (isSep(0, y)) {
      ++y;
      continue;
    }
    // A band starts here: cut its row into runs.
    U32 x = 0;
    while (x < w) {
      if (isSep(x, y)) {
        ++x;
        continue;
      }
      const U32 startX = x;
      while (x < w && !isSep(x, y))
        ++x;
      U32 endY = y;
      while (endY < h && !isSep(startX, endY))
        ++endY;
      mBitmapArrayRects.push_back(RectI(S32(startX), S32(y), S32(x - startX), S32(endY - y)));
    }
    // The band ends at the next separator row on the left edge.
    while (y < h && !isSep(0, y))
      ++y;
  }
  return S32(mBitmapArrayRects.size());
}

// ---- TypeGuiProfile ---------------------------------------------------------------------------------

namespace {
class GuiProfileType : public ConsoleBaseType {
public:
  GuiProfileType() : ConsoleBaseType(-1, sizeof(GuiControlProfile*), "TypeGuiProfile") {}
  void setData(void* dptr, S32 argc, const char** argv, const EnumTable*) const override {
    GuiControlProfile*& target = *static_cast<GuiControlProfile**>(dptr);
    // Cleared first, so an unknown name leaves null and not the former profile.
    target = nullptr;
    if (argc > 0 && argv[0][0])
      Sim::findObject(argv[0], target);
  }
  const char* getData(void* dptr, const EnumTable*) const override {
    return Con::objectRefText(*static_cast<GuiControlProfile**>(dptr));
  }
};
GuiProfileType sGuiProfileType;
}  // namespace

// Relies on the type object above being constructed first, which holds because such statics in one
// source file are initialised in order.
S32 TypeGuiProfile = sGuiProfileType.getTypeID();

// ---- GuiCursor ----------------------------------------------------------------------------------

IMPLEMENT_CONOBJECT(GuiCursor);

GuiCursor::GuiCursor() : mBitmapName(EmptyString) {}

void GuiCursor::initPersistFields() {
  Parent::initPersistFields();
  addField("hotSpot", TypePoint2I, Offset(mHotSpot, GuiCursor));
  addField("bitmapName", TypeFilename, Offset(mBitmapName, GuiCursor));
}

bool GuiCursor::onAdd() {
  if (!Parent::onAdd())
    return false;
  setBitmap(mBitmapName);
  return true;
}

// Null counts as an empty name. The old texture is freed in either case, so an empty name leaves a
// cursor that draws nothing.
void GuiCursor::setBitmap(const char* name) {
  mBitmapName = StringTable->insert(name ? name : "", true);
  mTextureObject.free();
  if (mBitmapName[0])
    mTextureObject.set(mBitmapName, &GFXDefaultGUIProfile);
}

void GuiCursor::render(const Point2I& pos) {
  // The hot spot lands on pos: with a hot spot of 4, 2 and pos 100, 100 the bitmap starts at 96,
  // 98.
  if (mTextureObject)
    GFX->getDrawUtil()->drawBitmap(mTextureObject, pos - mHotSpot);
}

// ---- GuiEditorState -----------------------------------------------------------------------------

GuiEditorState& GuiEditorState::get() {
  static GuiEditorState state;
  return state;
}

// Assigns into the one object, so references from get stay valid while the selection, the open
// flag and the handler return to their defaults.
void GuiEditorState::reset() { get() = GuiEditorState(); }

// Ids are stored, not pointers, so a deleted object leaves no dangling entry.
void GuiEditorState::setSelected(SimObject* obj, bool selected) {
  if (!obj)
    return;
  if (selected)
    get().selected.insert(obj->getId());
  else
    get().selected.erase(obj->getId());
}

bool GuiEditorState::isSelected(const SimObject* obj) { return obj && get().selected.count(obj->getId()) != 0; }

void GuiEditorState::notifyInspect(SimObject* obj, InspectStep step) {
  GuiEditorState& st = get();
  // Nothing is reported while the editor is closed or has no handler.
  if (st.open && st.onInspect)
    st.onInspect(obj, step);
}
