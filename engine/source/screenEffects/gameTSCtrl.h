#pragma once
// The game's main 3-D view. Besides the plain world it offers nineteen full-screen effect modes:
// the scene is drawn into an off-screen texture of the view's size, which then goes back over the
// view as one quad through a script-declared shader. It draws the damage flash and white-out over
// the view, and follows the mouse with a line-test segment.

#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "gui/core/guiTSCtrl.h"
#include "materials/shaderData.h"

class GameTSCtrl : public GuiTSCtrl {
  typedef GuiTSCtrl Parent;

public:
  static constexpr S32 EffectModeCount = 19;

  // The mouse line test, shared by every view.
  struct Globals {
    bool freezeMouseRay = false;
    Point3F lineTestStart;
    Point3F lineTestEnd;
  };
  static Globals& globals();
  static void resetGlobals();

  SimObjectPtr<ShaderData> mEffectShaders[EffectModeCount];  // by mode, mode 1 first
  F32 mQuadColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  GFXTexHandle mEffectTexture;
  GFXTextureTargetRef mTextureTarget;
  S32 mEffectMode = 0;   // 1..19 an effect; anything else the plain view

  GameTSCtrl();
  ~GameTSCtrl() override;
  DECLARE_CONOBJECT(GameTSCtrl);
  // The effect-mode methods of the "GameTSCtrl" namespace.
  static void consoleInit();

  void onRender(Point2I offset, const RectI& updateRect) override;
  void onMouseMove(const GuiEvent& event) override;
  // The game's camera, as every control has it.
  bool processCameraQuery(CameraQuery* query) override;
  void renderWorld(const RectI& updateRect) override;

  // Looks the nineteen shaders up by name, printing a line for each, and goes back to mode 0.
  void initShaders();
  // Script text read as a number and truncated toward zero, kept within the S32 range.
  static S32 effectModeFromText(const char* text);
  // The shader of an effect mode; null outside 1..19 or when initShaders found none.
  ShaderData* getEffectShader(S32 mode) const;

private:
  // The scene through the off-screen texture and the shader; false (nothing drawn) when the
  // texture or its target cannot be had this frame.
  bool renderEffectPass(const RectI& updateRect, GFXShader* shader);
};
