#pragma once
// The base of every interface control: a group whose members are its child controls in draw
// order (first drawn first, last on top). It carries layout, profile, wake/sleep, first-responder
// and tab navigation, input defaults, hit testing, script hooks, serialisation, and the members of
// the control effects, hiding panels, render hooks and 3-D views every control inherits.

#include <string>
#include <vector>

#include "console/sim/simSet.h"
#include "game/cameraQuery.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxVertexBuffer.h"
#include "gui/core/guiTypes.h"
#include "materials/shaderData.h"
#include "math/mMatrix.h"

class GuiCanvas;
class GuiCursor;
class LangTable;

class GuiControl : public SimGroup {
  typedef SimGroup Parent;

public:
  enum HorizSizingOptions { horizResizeRight = 0, horizResizeWidth, horizResizeLeft, horizResizeCenter,
                            horizResizeRelative };
  enum VertSizingOptions { vertResizeBottom = 0, vertResizeHeight, vertResizeTop, vertResizeCenter,
                           vertResizeRelative };
  enum HidingOptions { hideNone = 0, hideTop, hideBottom, hideLeft, hideRight };
  static constexpr S32 EffectVarCount = 16;

  // ---- members, by group ------------------------------------------------------------------------
  // Layout
  RectI mBounds{0, 0, 64, 64};
  Point2I mMinExtent{8, 2};
  S32 mHorizSizing = horizResizeRight;
  S32 mVertSizing = vertResizeBottom;
  S32 mLayer = 0;
  // Flags
  bool mVisible = true;
  bool mActive = false;
  bool mAwake = false;
  bool mCanSave = true;
  bool mIsContainer = false;
  // Look
  GuiControlProfile* mProfile = nullptr;
  GuiControlProfile* mTooltipProfile = nullptr;
  // Tooltip
  StringTableEntry mTooltip;
  S32 mTipHoverTime = 1000;
  // Script hooks
  StringTableEntry mConsoleVariable;
  StringTableEntry mConsoleCommand;
  StringTableEntry mAltConsoleCommand;
  StringTableEntry mAcceleratorKey;
  StringTableEntry mLangTableName;
  SimObjectPtr<SimObject> mLangTable;   // the LangTable found for getLangString, until the next wake
  SimObjectPtr<GuiControl> mFirstResponder;
  StringTableEntry mScriptFile;
  SimObjectPtr<SimGroup> mAddGroup;
  // Hover
  U32 mHoverStart = 0;
  Point2I mLastCursorPt;
  // Hiding panel
  S32 mHiding = hideNone;
  F32 mHidingSpeed = 1.0f;
  F32 mGrip = 10.0f;
  RectI mHomeRect;
  Point2I mSlideStart;
  F32 mSlideStartTime = 0.0f;
  bool mMouseInside = false;
  // Control effect
  bool mFxActive = false;
  GFXTexHandle mFxTexture;
  GFXTextureTargetRef mFxTarget;
  GFXTexHandle mFxMap1;
  GFXTexHandle mFxMap2;
  F32 mFxVars[EffectVarCount] = {};
  StringTableEntry mFxStyle;
  SimObjectPtr<ShaderData> mFxShaderData;
  GFXVertexBufferHandle<GFXVertexPT> mFxGrid;
  S32 mGridStep = 10;
  S32 mFxGridBuiltStep = 0;   // the step the grid buffer was built with (0: none yet)
  F32 mFxGenMin = -1.0f;
  F32 mFxGenMax = 1.0f;
  F32 mFxGenPeriod = 1.0f;
  U32 mFxStartTime = 0;
  U32 mFxGenClockStart = 0;
  // 3-D view state
  MatrixF mSaveModelview;
  MatrixF mSaveProjection;
  RectI mSaveViewport;
  CameraQuery mLastCameraQuery;

  GuiControl();
  ~GuiControl() override;
  DECLARE_CONOBJECT(GuiControl);
  static void initPersistFields();

  // ---- base operations ---------------------------------------------------------------------------
  bool processArguments(S32 argc, const char** argv) override;
  bool onAdd() override;
  void onRemove() override;
  // The inspector's edit bracket: an awake control sleeps while its fields change.
  virtual void inspectPreApply();
  void inspectPostApply() override;
  // Appends this control's script text (fields one level deeper, then its children).
  virtual void write(std::string& out, U32 tabStop, U32 flags = 0);
  void addObject(SimObject* obj) override;
  void removeObject(SimObject* obj) override;
  // A profile in use that is deleted is dropped, never left dangling.
  void onDeleteNotify(SimObject* object) override;

  // ---- declared operations, in slot order -------------------------------------------------------
  virtual const Point2I& getMinExtent() const { return mMinExtent; }
  virtual void setMinExtent(const Point2I& newMinExtent) { mMinExtent = newMinExtent; }
  virtual void setVisible(bool value);
  virtual void getScrollLineSizes(U32* rowHeight, U32* columnWidth);
  virtual void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastGuiEvent);
  virtual bool resize(const Point2I& newPosition, const Point2I& newExtent);
  virtual bool setPosition(const Point2I& newPosition);
  virtual bool setExtent(const Point2I& newExtent);
  virtual bool setBounds(const RectI& newBounds);
  virtual bool setLeft(S32 newLeft);
  virtual bool setTop(S32 newTop);
  virtual bool setWidth(S32 newWidth);
  virtual bool setHeight(S32 newHeight);
  virtual void childResized(GuiControl* child);
  virtual void parentResized(const RectI& oldParentRect, const RectI& newParentRect);
  virtual void onRender(Point2I offset, const RectI& updateRect);
  // True when it drew a tooltip; tipText null means the control's own `tooltip`.
  virtual bool renderTooltip(Point2I hoverPos, const char* tipText = nullptr);
  virtual void setUpdate();
  virtual bool onWake();
  virtual void onSleep();
  virtual void onPreRender() {}
  virtual void onChildRemoved(GuiControl* /*child*/) {}
  virtual void onChildAdded(GuiControl* /*child*/) {}
  virtual const char* getScriptValue() { return nullptr; }
  virtual void setScriptValue(const char* /*value*/) {}
  // parentCoordPoint is in the parent's coordinates.
  virtual bool pointInControl(const Point2I& parentCoordPoint);
  // pt in this control's coordinates; initialLayer < 0 means no layer limit.
  virtual GuiControl* findHitControl(const Point2I& pt, S32 initialLayer = -1);
  virtual bool onInputEvent(const InputEventInfo& /*event*/) { return false; }
  virtual void onMouseUp(const GuiEvent& /*event*/) {}
  virtual void onMouseDown(const GuiEvent& /*event*/) {}
  virtual void onMouseMove(const GuiEvent& event);
  virtual void onMouseDragged(const GuiEvent& /*event*/) {}
  virtual void onMouseEnter(const GuiEvent& event);
  virtual void onMouseLeave(const GuiEvent& event);
  virtual bool onMouseWheelUp(const GuiEvent& event);
  virtual bool onMouseWheelDown(const GuiEvent& event);
  virtual void onRightMouseDown(const GuiEvent& /*event*/) {}
  virtual void onRightMouseUp(const GuiEvent& /*event*/) {}
  virtual void onRightMouseDragged(const GuiEvent& /*event*/) {}
  virtual void onMiddleMouseDown(const GuiEvent& /*event*/) {}
  virtual void onMiddleMouseUp(const GuiEvent& /*event*/) {}
  virtual void onMiddleMouseDragged(const GuiEvent& /*event*/) {}
  virtual bool onGamepadButtonDown(const GuiEvent& event);
  virtual bool onGamepadButtonUp(const GuiEvent& event);
  virtual bool onGamepadAxisUp(const GuiEvent& event);
  virtual bool onGamepadAxisDown(const GuiEvent& event);
  virtual bool onGamepadAxisLeft(const GuiEvent& event);
  virtual bool onGamepadAxisRight(const GuiEvent& event);
  virtual bool onGamepadTrigger(const GuiEvent& event);
  // GUI editor hooks; a control that handles an editor click itself returns true.
  virtual bool onMouseUpEditor(const GuiEvent& /*event*/, Point2I /*offset*/) { return false; }
  virtual bool onMouseDraggedEditor(const GuiEvent& /*event*/, Point2I /*offset*/) { return false; }
  virtual bool onRightMouseDownEditor(const GuiEvent& /*event*/, Point2I /*offset*/) { return false; }
  virtual bool onMouseDownEditor(const GuiEvent& /*event*/, Point2I /*offset*/) { return false; }
  virtual GuiControl* findFirstTabable();
  virtual GuiControl* findLastTabable(bool firstCall = true);
  virtual GuiControl* findPrevTabable(GuiControl* curResponder, bool firstCall = true);
  virtual GuiControl* findNextTabable(GuiControl* curResponder, bool firstCall = true);
  // child is this control or one of its descendants.
  virtual bool controlIsChild(GuiControl* child);
  // Records firstResponder here and in every ancestor (the canvas then gives it the keyboard).
  virtual void setFirstResponder(GuiControl* firstResponder);
  // Offers this control's recorded first responder to its ancestors.
  virtual void propagateFirstResponder();
  virtual void makeFirstResponder(bool value);
  virtual void onLoseFirstResponder();
  virtual void buildAcceleratorMap();
  virtual void acceleratorKeyPress(U32 index);
  virtual void acceleratorKeyRelease(U32 /*index*/) {}
  virtual bool onKeyDown(const GuiEvent& event);
  virtual bool onKeyUp(const GuiEvent& event);
  virtual bool onKeyRepeat(const GuiEvent& event);
  virtual void onAction();
  virtual void onMessage(GuiControl* /*sender*/, S32 /*msg*/) {}
  virtual void onDialogPush();
  virtual void onDialogPop();
  virtual bool processCameraQuery(CameraQuery* query);
  virtual void renderWorld(const RectI& /*updateRect*/) {}

  // ---- helpers ----------------------------------------------------------------------------------
  // Makes this control the keyboard's when awake, visible and its profile can take focus.
  void setFirstResponder();
  bool isFirstResponder();
  // Drops this control wherever an ancestor (or the canvas) records it as first responder.
  void clearFirstResponder();

  GuiCanvas* getRoot() const;
  GuiControl* getParent() const;
  const Point2I& getPosition() const { return mBounds.point; }
  const Point2I& getExtent() const { return mBounds.extent; }
  const RectI& getBounds() const { return mBounds; }
  Point2I localToGlobalCoord(const Point2I& src) const;
  Point2I globalToLocalCoord(const Point2I& src) const;

  // pos and ext are in this control's coordinates.
  void setUpdateRegion(Point2I pos, Point2I ext);

  bool isAwake() const { return mAwake; }
  bool isVisible() const { return mVisible; }
  bool isActive() const { return mActive; }
  void setActive(bool value);
  bool getCanSave() const { return mCanSave; }
  void setCanSave(bool value) { mCanSave = value; }
  bool isContainer() const { return mIsContainer; }
  S32 getLayer() const { return mLayer; }
  GuiControl* getFirstResponder() const { return mFirstResponder; }
  StringTableEntry getScriptFile() const { return mScriptFile; }

  void awaken();
  void sleep();
  void preRender();

  void mouseLock();
  void mouseUnlock();
  bool isMouseLocked();

  const char* execConsoleCallback();
  const char* execAltConsoleCallback();

  void setVariable(const char* value);
  void setIntVariable(S32 value);
  void setFloatVariable(F32 value);
  const char* getVariable();
  S32 getIntVariable();
  F32 getFloatVariable();

  void messageSiblings(S32 message);
  // String `id` of the language table named by this control or its nearest ancestor; null when
  // there is none.
  const char* getLangString(S32 id);
  // The text in the profile's font, justified by the profile and centred vertically in the box.
  void renderJustifiedText(Point2I offset, Point2I extent, const char* text);
  void setControlProfile(GuiControlProfile* prof);
  GuiControlProfile* getControlProfile() const { return mProfile; }

  // The render hooks run around every control the frame draws, and the children's drawing.
  void preRenderEffects(Point2I offset, const RectI& updateRect);
  void postRenderEffects(Point2I offset, const RectI& updateRect);
  void renderChildControls(Point2I offset, const RectI& updateRect);

  // Part of the accelerator map: this control's own key, registered with the canvas.
  void addAcceleratorKey();
  // ---- control effect --------------------------------------------------------------------------
  // Grid cells per side are kept within this range: the vertex count grows with its square.
  static constexpr S32 MaxGridStep = 256;
  // Looks the ShaderData up by name (null keeps the stored name).
  void setFxStyle(const char* name);
  void setFxActive(bool active);
  void buildFxGrid();
  void renderFx();
  // The canvas an effect is captured for: the root, or this control when it is the canvas.
  GuiCanvas* getFxCanvas();

  // One frame of the hiding panel's slide toward its edge (mouse outside) or home (inside).
  void hidingSlideStep();

protected:
  // Raises a script callback with the object alone, only when the namespace defines it.
  void callbackIfDefined(const char* name);
  static bool setProfileProt(ConsoleObject* obj, const char* data);
  static bool setVisibleProt(ConsoleObject* obj, const char* data);
  static bool setTooltipProfileProt(ConsoleObject* obj, const char* data);
  static bool setIgnoredProt(ConsoleObject*, const char*) { return false; }
  static const char* getIgnoredProt(ConsoleObject*, const char*) { return ""; }

  // True while the hiding-panel slide moves the control: such moves keep the home rect.
  bool mSlideMove = false;

private:
  // Wakes the children, deleting the failed ones after the loop, then this control; false when
  // this control's own wake failed (its caller deletes it).
  bool awakenTree();
  bool isTabable(bool requireActive) const;
  // Points `slot` at prof, keeping exactly one delete notification per profile in use.
  void assignProfile(GuiControlProfile*& slot, GuiControlProfile* prof);
  // Visible descendants in child order, each before its own children.
  void collectTabOrder(std::vector<GuiControl*>& out);

  // Backs the "accepted and ignored" fields: never written, always shown empty.
  StringTableEntry mIgnoredField;
  bool mInspectSleeping = false;
  // The pre-render hook pushed a render target that the post-render hook must pop.
  bool mFxPushed = false;
};
