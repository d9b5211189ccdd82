#pragma once
// Lens flares: up to fifteen textured glow layers for a light source, each either a camera-facing
// quad in the world (a 3-D layer) or a screen quad on the line from the flare's screen point
// through the screen centre (a 2-D layer). The flare sits at the object, or with azimuth and
// elevation just inside the visible distance in a fixed direction (a sun). Layers fade near the
// screen border, near the centre and with distance; 2-D layers hide when geometry covers the
// flare, and a flare near the centre can white the view out. Drawn on the client only.

#include "game/gameBase.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mColor.h"

class GameConnection;
class GuiTSCtrl;

class fxLensFlareData : public GameBaseData {
  typedef GameBaseData Parent;

public:
  static constexpr S32 MaxLayers = 15;

  F32 mRadius = 100.0f;
  S32 mBorderAmount = 50;
  S32 mCenterAmount = 50;
  S32 mApplyWhiteout = 0;

  F32 mGlowWidth[MaxLayers] = {};
  F32 mGlowRotate[MaxLayers] = {};
  ColorF mGlowColour[MaxLayers];
  F32 mGlowSize[MaxLayers] = {};
  F32 mGlowOffset[MaxLayers] = {};
  StringTableEntry mGlowTexture[MaxLayers];
  S32 mGlow3D[MaxLayers] = {};
  S32 mGlowBlendMode[MaxLayers];
  S32 mBorderAffectToInScale[MaxLayers] = {};
  S32 mBorderAffectToIntensity[MaxLayers] = {};
  S32 mOffCenterAffectToIntensity[MaxLayers] = {};
  S32 mZAffectToIntensity[MaxLayers] = {};
  S32 mZAffectToScale[MaxLayers] = {};

  GFXTexHandle mTextures[MaxLayers];   // loaded by preload on the client

  fxLensFlareData();
  DECLARE_CONOBJECT(fxLensFlareData);
  // "Radius", "BorderAmount", "CenterAmount", "ApplyWhiteout", then the group "Glows".
  static void initPersistFields();

  bool hasLayer(S32 layer) const { return mGlowTexture[layer] && mGlowTexture[layer][0]; }

  // The four scalars raw, then per layer a flag and, for a layer with a texture, its record.
  void packData(BitStream* stream) override;
  void unpackData(BitStream* stream) override;
  // On the client, the layers' textures; the first that does not load fails it.
  bool preload(bool server, char errorBuffer[256]) override;
};
DECLARE_CONSOLETYPE(fxLensFlareData);

class fxLensFlare : public GameBase {
  typedef GameBase Parent;

public:
  enum LensFlareMasks : U32 { FlareMask = BIT(5) };
  static constexpr U32 OcclusionMask = 0xC04401F;

  S32 mUseAzimuthElevation = 0;
  F32 mAzimuth = 0.0f;     // degrees
  F32 mElevation = 0.0f;   // degrees
  F32 mWhiteoutAdded = 0.0f;   // what this flare last added to the connection's white-out

  fxLensFlare();
  DECLARE_CONOBJECT(fxLensFlare);
  // "UseAzimuthElevation", "Azimuth", "Elevation".
  static void initPersistFields();

  fxLensFlareData* getFlareData() const { return mFlareData; }

  bool onAdd() override;
  void onRemove() override;
  void inspectPostApply() override;
  bool onNewDataBlock(GameBaseData* dptr) override;
  U32 packUpdate(NetConnection* conn, U32 mask, BitStream* stream) override;
  void unpackUpdate(NetConnection* conn, BitStream* stream) override;
  // A 3-D pass among the translucent objects and a 2-D pass after every 3-D bin.
  bool prepRenderImage(SceneState* state, U32 stateKey) override;
  void renderObject(SceneState* state, RenderInst* ri) override;

  // ---- the factors, each 0.1..1 -----------------------------------------------------------------
  // Fades the flare within `amount` pixels of the viewport's edges (w x h).
  static F32 borderFactor(const Point2F& screen, S32 w, S32 h, S32 amount);
  // (amount - d) / amount within `amount` whole pixels of the screen centre, else 1.
  static F32 centreFactor(const Point2F& screen, const Point2I& centre, S32 amount);
  // From the camera distance and the visible distance: 0 very close, 1 at or beyond it.
  static F32 distanceFactor(F32 distance, F32 visibleDistance);
  // Elevations beyond the poles come back over them with the azimuth turned half round.
  static void foldElevation(F32& elevation, F32& azimuth);

private:
  // One pass at flare position pos seen from camera.
  void renderFlare(SceneState* state, bool pass3D, const MatrixF& camera, Point3F pos, GameConnection* con);
  // Takes back the flare's last white-out and adds this frame's (none when `screen` is null).
  void applyWhiteout(GameConnection* con, const Point2F* screen, const Point2I& centre, S32 viewWidth);
  struct GlowFactors {
    F32 border;
    F32 centre;
    F32 distance;
  };
  void drawGlow(S32 layer, bool glow3D, const Point3F& pos, const GlowFactors& f);

  fxLensFlareData* mFlareData = nullptr;
};
