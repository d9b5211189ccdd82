// Lens flares: the datablock's stream and texture loading, the object's update and boxes, the
// factor functions, and the two passes drawn through "PlayGui" on the recording device with the
// white-out they leave on the connection.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/bitStream.h"
#include "core/resManager.h"
#include "gfx/primBuilder.h"
#include "math/mathUtils.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/renderInst.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "screenEffects/fxLensFlare.h"
#include "screenEffects/screenEffectsFixture.h"
#include "sim/netState.h"

namespace fs = std::filesystem;

// A client object in the flare's ray mask that every ray hits.
class RayBlocker : public SceneObject {
  typedef SceneObject Parent;

public:
  DECLARE_CONOBJECT(RayBlocker);
  RayBlocker() {
    // Marked as a ghost before registration, so addToScene picks the client's scene, where the
    // flare casts its ray.
    mNetFlags.set(IsGhost);
    mTypeMask |= TerrainObjectType;
  }
  bool onAdd() override {
    if (!Parent::onAdd())
      return false;
    // Set before the object joins the scene, and large enough to enclose the camera at the origin
    // and the flares 100 units away, so their rays reach castRay.
    setObjBox(Box3F(-1000.0f, -1000.0f, -1000.0f, 1000.0f, 1000.0f, 1000.0f));
    addToScene();
    return true;
  }
  void onRemove() override {
    removeFromScene();
    Parent::onRemove();
  }
  bool castRay(const Point3F&, const Point3F&, RayInfo* info) override {
    // Reports a hit halfway along whatever the segment is, so the flare always counts as covered
    // while this object exists.
    info->t = 0.5f;
    info->normal.set(0.0f, 0.0f, 1.0f);
    return true;
  }
};
IMPLEMENT_CONOBJECT(RayBlocker);

namespace {

class LensFlareTest : public ScreenEffectsTest {
protected:
  void SetUp() override {
    ScreenEffectsTest::SetUp();
    // The process id keeps test programs running at the same time out of each other's directory.
    dir = fs::temp_directory_path() / ("lensFlareTest_" + std::to_string(::getpid()));
    fs::create_directories(dir / "flare");
    // Only these three stub images exist, so any other texture name, such as "flare/missing",
    // fails to load.
    for (const char* name : {"glow", "ring", "star"}) std::ofstream(dir / "flare" / (std::string(name) + ".img")) << "IMG 4 4\n";
    ResourceManager->reset();
    ResourceManager->setRoot(dir.string().c_str());
  }
  void TearDown() override {
    ScreenEffectsTest::TearDown();
    // The game goes first, then the resource manager, and the files they read are deleted last.
    ResourceManager->reset();
    fs::remove_all(dir);
  }

  fxLensFlareData* makeData(const char* name, const std::string& body) {
    // Goes through the script, so the field names and their parsing are exercised too. The result
    // is null if the datablock was not created, which callers check where it matters.
    eval(std::string("datablock fxLensFlareData(") + name + ") { " + body + " };");
    fxLensFlareData* data = nullptr;
    Sim::findObject(name, data);
    return data;
  }
  // A flare at pos on that datablock, ghosted to the client: the game must be running.
  fxLensFlare* makeFlare(fxLensFlareData* data, const Point3F& pos, S32 useAzEl = 0) {
    auto* flare = new fxLensFlare;
    // Datablock, angle switch and transform are set before registration, because the object box
    // worked out there depends on the first two and the initial update carries the place.
    flare->setDataBlock(data);
    flare->mUseAzimuthElevation = useAzEl;
    MatrixF at;
    at.setPosition(pos);
    flare->setTransform(at);
    EXPECT_TRUE(flare->registerObject());
    server->sendPacket();
    // The ghost exists only after the packet above. It is kept in the member for drawing, while
    // the server's object is returned for moving.
    ghost = dynamic_cast<fxLensFlare*>(client->resolveGhost(server->getGhostIndex(flare)));
    EXPECT_NE(ghost, nullptr);
    return flare;
  }
  // The camera at the origin looking down +y, "PlayGui" 800 x 600, a 90-degree view: a point at
  // depth 100 is (400 + 4 x, 300 - 4 z) on the screen.
  void startScene(const std::string& dataBody, const Point3F& flarePos, S32 useAzEl = 0) {
    // The datablock is created before the game starts, and the view exists before the flare does,
    // so the first frame finds everything in place. With a 90-degree view, 100 units at depth 100
    // span half the width, 400 pixels, hence 4 pixels a unit.
    data = makeData("FlareData", dataBody);
    ASSERT_NE(data, nullptr);
    startGame();
    view = makeView("PlayGui");
    makeFlare(data, flarePos, useAzEl);
    ASSERT_NE(ghost, nullptr);
  }
  void frame() { renderView(view); }
  // One glow is one primitive, so this counts the layers drawn. Code that bypasses frame() has to
  // clear the device log itself.
  U32 glowDraws() const { return U32(logOf(GFXLogOp::DrawPrimitive).size()); }
  // Centre of the last glow drawn.
  Point3F lastGlowCentre() const {
    // The builder still holds the last quad, so with several layers this sees only the one drawn
    // last; the mean of its four corners is its centre.
    const GFXVertexPCT* v = PrimBuild::getVertices();
    Point3F c(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < 4; i++) c += v[i].point;
    return c * 0.25f;
  }
  ColorI lastGlowColour() const { return PrimBuild::getVertices()[0].color; }

  fs::path dir;
  // The ghost draws from this same datablock, so a test can change a field here and see it in the
  // next frame.
  fxLensFlareData* data = nullptr;
  fxLensFlare* ghost = nullptr;
  GameTSCtrl* view = nullptr;
};

// Layer 0 belongs to the 2-D pass and layer 1 to the 3-D pass, so a fully visible flare makes two
// draws and an occluded one makes one.
const char* const kTwoPasses =
    "GlowTexture[0] = \"flare/glow\"; GlowSize[0] = 0.5; "
    "GlowTexture[1] = \"flare/ring\"; GlowSize[1] = 0.2; Glow3D[1] = 1;";

// ---- the datablock -------------------------------------------------------------------------------

TEST_F(LensFlareTest, TheDatablockSendsItsScalarsThenOnlyTheLayersThatHaveATexture) {
  // Layer 3 gets a different value in most fields so that a swapped order would show. Layer 5 has
  // a size but no texture, so nothing but its clear flag may be sent.
  fxLensFlareData* sent = makeData("Sent", "Radius = 12.5; BorderAmount = 30; CenterAmount = 70; ApplyWhiteout = 1;"
                                           "GlowTexture[3] = \"flare/star\"; GlowWidth[3] = 1.5; GlowColour[3] = \"0.5 1 0 0.25\";"
                                           "GlowSize[3] = 2; GlowOffset[3] = -0.5; GlowRotate[3] = 45; Glow3D[3] = 1;"
                                           "GlowBlendMode[3] = 2; BorderAffectToInScale[3] = 3; BorderAffectToIntensity[3] = 4;"
                                           "OffCenterAffectToIntensity[3] = 5; ZAffectToIntensity[3] = 6; ZAffectToScale[3] = 7;"
                                           "GlowSize[5] = 9;");
  ASSERT_NE(sent, nullptr);
  InfiniteBitStream stream;
  sent->packData(&stream);
  stream.setBitPosition(0);
  F32 f = 0;
  S32 i = 0;
  stream.read(&f);
  EXPECT_EQ(f, 12.5f);
  for (S32 expected : {30, 70, 1}) {
    stream.read(&i);
    EXPECT_EQ(i, expected);
  }
  // Every layer costs one flag, and its values follow only when the flag is set.
  for (int layer = 0; layer < 3; layer++) EXPECT_FALSE(stream.readFlag()) << layer;
  ASSERT_TRUE(stream.readFlag());
  char text[256];
  stream.readString(text);
  EXPECT_STREQ(text, "flare/star");
  stream.read(&f);
  EXPECT_EQ(f, 1.5f);
  U8 c[4];
  for (U8& b : c) stream.read(&b);
  // Each channel is one byte, rounded to the nearest: 0.5 x 255 = 127.5 becomes 128 and 0.25 x 255
  // = 63.75 becomes 64.
  EXPECT_EQ(ColorI(c[0], c[1], c[2], c[3]), ColorI(128, 255, 0, 64));
  for (F32 expected : {2.0f, -0.5f, 45.0f}) {
    stream.read(&f);
    EXPECT_EQ(f, expected);
  }
  for (S32 expected : {1, 2, 3, 4, 5, 6, 7}) {
    stream.read(&i);
    EXPECT_EQ(i, expected);
  }
  for (int layer = 4; layer < 15; layer++) EXPECT_FALSE(stream.readFlag()) << layer;
  // The stream size is in whole bytes, so the unused bits of the last byte are subtracted. At
  // position 13 in two bytes that is 16 - 3 = 13; the outer remainder makes the padding 0 when the
  // position is a multiple of 8.
  EXPECT_EQ(stream.getBitPosition(), S32(stream.getStreamSize() * 8) - (8 - stream.getBitPosition() % 8) % 8);

  // Read into a datablock that already has values: the layers sent change, the others stay.
  fxLensFlareData* got = makeData("Got", "GlowSize[3] = 1; GlowSize[5] = 4; GlowTexture[6] = \"flare/glow\"; Glow3D[6] = 1;");
  ASSERT_NE(got, nullptr);
  stream.setBitPosition(0);
  got->unpackData(&stream);
  EXPECT_EQ(got->mRadius, 12.5f);
  EXPECT_STREQ(got->mGlowTexture[3], "flare/star");
  EXPECT_EQ(got->mGlowSize[3], 2.0f);
  EXPECT_EQ(got->mZAffectToScale[3], 7);
  EXPECT_NEAR(got->mGlowColour[3].red, 128.0f / 255.0f, 1e-6f) << "colours travel in 8 bits";
  EXPECT_NEAR(got->mGlowColour[3].alpha, 64.0f / 255.0f, 1e-6f);
  EXPECT_EQ(got->mGlowSize[5], 4.0f);
  EXPECT_STREQ(got->mGlowTexture[6], "flare/glow");
  EXPECT_EQ(got->mGlow3D[6], 1);
}

TEST_F(LensFlareTest, PreloadLoadsTheLayerTexturesOnTheClientAndStopsAtTheFirstMissing) {
  fxLensFlareData* db = makeData("Partial", "GlowTexture[0] = \"flare/glow\"; GlowTexture[2] = \"flare/missing\";"
                                            "GlowTexture[3] = \"flare/ring\";");
  ASSERT_NE(db, nullptr);
  EXPECT_TRUE(db->mTextures[0].isNull()) << "the server loads nothing";
  char error[256] = "";
  // Drops earlier console output so that the count below covers this preload alone.
  clearLines();
  // False asks for the client's side, where textures are loaded. Layer 1 has no texture and is
  // passed over; layer 2 is the failure that ends the loop.
  EXPECT_FALSE(db->preload(false, error));
  EXPECT_TRUE(db->mTextures[0].isValid());
  EXPECT_EQ(db->mTextures[0]->getPath(), (dir / "flare/glow.img").string());
  EXPECT_TRUE(db->mTextures[3].isNull()) << "layers after the failing one are not loaded";
  EXPECT_EQ(countLines(ConsoleLogEntry::Normal, "fxLensFlare: Error loading flare/missing"), 1u);

  // Layer 14 is the last of the 15, and the thirteen empty layers between do not make the preload
  // fail.
  fxLensFlareData* whole = makeData("Whole", "GlowTexture[0] = \"flare/glow\"; GlowTexture[14] = \"flare/star\";");
  EXPECT_TRUE(whole->preload(false, error));
  EXPECT_TRUE(whole->mTextures[14].isValid());
}

// ---- the object ----------------------------------------------------------------------------------

TEST_F(LensFlareTest, TheUpdateCarriesPlaceAndAnglesOnlyUnderItsMaskBit) {
  fxLensFlareData* db = makeData("Plain", "");
  auto* flare = new fxLensFlare;
  flare->setDataBlock(db);
  ASSERT_TRUE(flare->registerObject());
  MatrixF at(EulerF(0.0f, 0.0f, 1.0f), Point3F(4.0f, 5.0f, 6.0f));
  flare->setTransform(at);
  // Both angles are set on the sender throughout, so the zeros expected in the copy without the
  // flag show that they were not sent.
  flare->mAzimuth = 33.0f;
  flare->mElevation = -12.0f;

  InfiniteBitStream quiet;
  flare->packUpdate(nullptr, 0, &quiet);
  EXPECT_EQ(quiet.getBitPosition(), 3) << "the GameBase flags and one clear flag";

  S32 bits[2];
  // The switch value doubles as the index into bits, so the two lengths can be compared after the
  // loop.
  for (S32 useAzEl : {0, 1}) {
    flare->mUseAzimuthElevation = useAzEl;
    InfiniteBitStream stream;
    flare->packUpdate(nullptr, fxLensFlare::FlareMask, &stream);
    bits[useAzEl] = stream.getBitPosition();
    stream.setBitPosition(0);
    fxLensFlare copy;   // unregistered: only stores what it reads
    copy.unpackUpdate(nullptr, &stream);
    EXPECT_NEAR((copy.getPosition() - at.getPosition()).len(), 0.0f, 1e-3f);
    EXPECT_EQ(copy.mUseAzimuthElevation, useAzEl);
    EXPECT_EQ(copy.mAzimuth, useAzEl ? 33.0f : 0.0f);
    EXPECT_EQ(copy.mElevation, useAzEl ? -12.0f : 0.0f);
  }
  // Two 32-bit floats make the 64 bits of difference.
  EXPECT_EQ(bits[1] - bits[0], 64) << "azimuth and elevation, raw, only with the flag";
}

TEST_F(LensFlareTest, TheInspectorsApplyResendsThePlace) {
  startScene(kTwoPasses, Point3F(0.0f, 100.0f, 0.0f));
  fxLensFlare* flare = dynamic_cast<fxLensFlare*>(ghost->getServerObject());
  ASSERT_NE(flare, nullptr);
  MatrixF moved;
  moved.setPosition(Point3F(7.0f, 8.0f, 9.0f));
  // Moving the server's object does not set its update mask, so the next packet carries nothing
  // about it. Tests that move a flare therefore call inspectPostApply before they send.
  flare->setTransform(moved);
  server->sendPacket();
  EXPECT_EQ(ghost->getPosition(), Point3F(0.0f, 100.0f, 0.0f)) << "nothing marked the move";
  flare->inspectPostApply();
  server->sendPacket();
  EXPECT_NEAR((ghost->getPosition() - Point3F(7.0f, 8.0f, 9.0f)).len(), 0.0f, 1e-3f);
}

// Only layer 0 decides the size: without a texture there the default half unit stays, even when
// layer 1 has one. The last two cases share one datablock body, so the azimuth switch alone turns
// 40 into 100000.
TEST_F(LensFlareTest, TheBoxCoversTheFirstLayerOrTheWholeSkyForASun) {
  struct Case {
    const char* body;
    S32 useAzEl;
    F32 half;
  } cases[] = {
      {"", 0, 0.5f},
      {"GlowSize[0] = 2; GlowTexture[1] = \"flare/glow\"; GlowSize[1] = 8;", 0, 0.5f},
      {"Radius = 40; GlowTexture[0] = \"flare/glow\"; GlowSize[0] = 2;", 0, 40.0f},
      {"Radius = 40; GlowTexture[0] = \"flare/glow\"; GlowSize[0] = 2;", 1, 100000.0f},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A running number gives each case a datablock name of its own.
    fxLensFlareData* db = makeData(("BoxData" + std::to_string(n++)).c_str(), c.body);
    auto* flare = new fxLensFlare;
    flare->setDataBlock(db);
    flare->mUseAzimuthElevation = c.useAzEl;
    ASSERT_TRUE(flare->registerObject()) << c.body;
    EXPECT_EQ(flare->getObjBox(), Box3F(-c.half, -c.half, -c.half, c.half, c.half, c.half)) << c.body;
    EXPECT_EQ(flare->getSceneManager(), gServerSceneGraph);
    const U32 want = StaticObjectType | StaticTSObjectType | StaticRenderedObjectType;
    // Masked before comparing, so other type bits the object carries do not matter.
    EXPECT_EQ(flare->getTypeMask() & want, want);
  }
  auto* wrong = new fxLensFlare;
  wrong->setDataBlock(makeData("NotAFlare", ""));
  GameBaseData* other = new GameBaseData;
  ASSERT_TRUE(other->registerObject("OtherData"));
  // Replaces the valid datablock with a plain GameBaseData, so the class is the only thing left
  // for registration to refuse.
  wrong->setDataBlock(other);
  EXPECT_FALSE(wrong->registerObject()) << "a datablock of another class";
  // Registration failed, so the object is deleted directly and not through deleteObject.
  delete wrong;
}

// ---- the factors ---------------------------------------------------------------------------------

TEST_F(LensFlareTest, BorderFactorFadesWithinTheBorderOnEverySide) {
  // Inside the border the factor is the distance to the edge over the border width: 25 / 50 = 0.5.
  // In a corner both sides multiply, so (25, 25) gives 0.25, while (10, 10) would give 0.04 and is
  // held at the floor of 0.1. Points off the screen, such as x = -5 or 801, get 1; x = 800 still
  // counts as on it.
  struct Case {
    Point2F s;
    F32 b;
  } cases[] = {{{50, 300}, 1.0f},   {{25, 300}, 0.5f},  {{0, 300}, 0.1f},   {{-5, 300}, 1.0f},
               {{775, 300}, 0.5f},  {{750, 300}, 1.0f}, {{800, 300}, 0.1f}, {{801, 300}, 1.0f},
               {{400, 15}, 0.3f},   {{400, 585}, 0.3f}, {{25, 25}, 0.25f},  {{10, 10}, 0.1f}};
  for (const Case& c : cases)
    EXPECT_NEAR(fxLensFlare::borderFactor(c.s, 800, 600, 50), c.b, 1e-6f) << c.s.x << " " << c.s.y;
  // A border of zero width must not lead to a division by zero, even for a point right on the
  // edge.
  EXPECT_EQ(fxLensFlare::borderFactor(Point2F(0, 0), 800, 600, 0), 1.0f) << "no border";
}

TEST_F(LensFlareTest, CentreFactorFallsTowardTheZoneEdgeInWholePixels) {
  // The factor is 1 - distance / amount with the distance in whole pixels: 49.9 counts as 49, and
  // 0.02 is raised to the floor of 0.1; an offset of (0.7, 10.2) counts as 10 and gives 0.8. At
  // the zone's edge or beyond it is 1, as for (30, 40), which is 50 away. The 1e30 case checks
  // that a huge coordinate does not upset the integer step.
  struct Case {
    Point2F s;
    S32 amount;
    F32 c;
  } cases[] = {{{400, 300}, 50, 1.0f},    {{425, 300}, 50, 0.5f},   {{449.9f, 300}, 50, 0.1f},
               {{450, 300}, 50, 1.0f},    {{400.7f, 310.2f}, 50, 0.8f}, {{430, 340}, 50, 1.0f},
               {{1e30f, 300}, 50, 1.0f},  {{400, 300}, 0, 1.0f}};
  for (const Case& c : cases)
    EXPECT_NEAR(fxLensFlare::centreFactor(c.s, Point2I(400, 300), c.amount), c.c, 1e-6f) << c.s.x << " " << c.s.y;
}

TEST_F(LensFlareTest, DistanceFactorIsZeroVeryCloseAndOneAtTheVisibleDistance) {
  // The expected values follow 1.01 x (1 - d / 1000): 500 gives 0.505 and 10 gives 0.9999. At 9.8
  // the result passes 1 and becomes 0, and at 950 the 0.0505 is raised to 0.1. From the visible
  // distance outward the factor is 1.
  struct Case {
    F32 d;
    F32 z;
  } cases[] = {{1000, 1.0f}, {2000, 1.0f}, {500, 0.505f}, {9.8f, 0.0f}, {10, 0.9999f}, {950, 0.1f}, {999.9f, 0.1f}};
  for (const Case& c : cases) EXPECT_NEAR(fxLensFlare::distanceFactor(c.d, 1000.0f), c.z, 1e-5f) << c.d;
}

TEST_F(LensFlareTest, ElevationsBeyondThePolesFoldBackKeepingTheDirection) {
  // Past a pole the elevation is mirrored and the azimuth turns by 180: 100 becomes 80 and 30
  // becomes 210. An azimuth of 200 would reach 380 and wraps to 20. Exactly -90 is the pole itself
  // and stays.
  struct Case {
    F32 el, az;
    F32 foldedEl, foldedAz;
  } cases[] = {{100, 30, 80, 210}, {-100, 30, -80, 210}, {100, 200, 80, 20}, {45, 200, 45, 200}, {-90, 10, -90, 10}};
  for (const Case& c : cases) {
    F32 el = c.el, az = c.az;
    // Changes both angles in place; the vectors below confirm that the old and new pairs point the
    // same way.
    fxLensFlare::foldElevation(el, az);
    EXPECT_FLOAT_EQ(el, c.foldedEl);
    EXPECT_FLOAT_EQ(az, c.foldedAz);
    VectorF before, after;
    MathUtils::getVectorFromAngles(before, mDegToRad(c.az), mDegToRad(c.el));
    MathUtils::getVectorFromAngles(after, mDegToRad(az), mDegToRad(el));
    EXPECT_NEAR((before - after).len(), 0.0f, 1e-5f) << c.el << " " << c.az;
  }
}

// ---- the passes ----------------------------------------------------------------------------------

TEST_F(LensFlareTest, TwoDGlowsLieOnTheLineThroughTheScreenCentre) {
  // The flare projects to (400 + 4 x 50, 300 - 4 x 25) = (600, 200). The offset moves the glow
  // from there toward the centre (400, 300): 0.5 is halfway, 1 is the centre and 2 is the mirrored
  // point.
  startScene("GlowTexture[0] = \"flare/glow\"; GlowSize[0] = 0.5;", Point3F(50.0f, 100.0f, 25.0f));
  struct Case {
    F32 offset;
    Point2F centre;
  } cases[] = {{0.0f, {600, 200}}, {1.0f, {400, 300}}, {2.0f, {200, 400}}, {0.5f, {500, 250}}};
  for (const Case& c : cases) {
    data->mGlowOffset[0] = c.offset;
    frame();
    ASSERT_EQ(glowDraws(), 1u) << c.offset;
    const Point3F at = lastGlowCentre();
    EXPECT_NEAR(at.x, c.centre.x, 1e-2f) << c.offset;
    EXPECT_NEAR(at.y, c.centre.y, 1e-2f) << c.offset;
  }
  // The 2-D pass draws screen-space quads half GlowSize x Radius each way.
  const GFXVertexPCT* v = PrimBuild::getVertices();
  // Corners 0 and 1 span the full width, 25 pixels each side of the centre.
  EXPECT_NEAR(v[1].point.x - v[0].point.x, 50.0f, 1e-3f);
  EXPECT_EQ(v[0].texCoord, Point2F(0, 0));
  EXPECT_EQ(v[2].texCoord, Point2F(1, 1));
  // The request types: the 3-D pass among the translucent objects, the 2-D pass after.
  std::vector<U32> types;
  for (const RenderRecord& r : gRenderInstManager.getRenderLog())
    if (r.objectId == ghost->getId()) types.push_back(r.type);
  // Both requests are made, in this order, although this datablock has no 3-D layer to draw.
  EXPECT_EQ(types, (std::vector<U32>{RenderInst::ObjectTranslucent, RenderInst::Translucent}));
}

TEST_F(LensFlareTest, AnOccludedFlareKeepsOnlyItsThreeDLayers) {
  startScene(kTwoPasses, Point3F(0.0f, 100.0f, 0.0f));
  // A frame without the blocker first shows that both layers draw, so the later drop to one comes
  // from the occlusion.
  frame();
  EXPECT_EQ(glowDraws(), 2u);
  auto* blocker = new RayBlocker;
  ASSERT_TRUE(blocker->registerObject());
  frame();
  EXPECT_EQ(glowDraws(), 1u);
  EXPECT_EQ(lastGlowCentre(), Point3F(0.0f, 0.0f, 0.0f)) << "the 3-D layer, built around its own origin";
  blocker->deleteObject();
}

TEST_F(LensFlareTest, NothingIsDrawnBehindTheCameraWithoutAConnectionOrWithoutPlayGui) {
  startScene(kTwoPasses, Point3F(0.0f, -100.0f, 0.0f));
  frame();
  EXPECT_EQ(glowDraws(), 0u) << "behind the camera";

  fxLensFlare* flare = dynamic_cast<fxLensFlare*>(ghost->getServerObject());
  MatrixF ahead;
  ahead.setPosition(Point3F(0.0f, 100.0f, 0.0f));
  flare->setTransform(ahead);
  flare->inspectPostApply();
  server->sendPacket();
  frame();
  // The flare draws again once it is in front, so the zeros before and after this come from the
  // condition under test.
  EXPECT_EQ(glowDraws(), 2u);

  // The flare looks its view up by name, so renaming the control is enough to hide it while the
  // same view goes on rendering.
  view->assignName("OtherView");
  frame();
  EXPECT_EQ(glowDraws(), 0u) << "no PlayGui";
  view->assignName("PlayGui");

  // Straight to the flare's render, as the scene would call it, with no connection to the server.
  SceneState state(gClientSceneGraph, Point3F(0, 0, 0), 1000.0f, 500.0f, ColorF());
  RenderInst ri;
  ri.type = RenderInst::ObjectTranslucent;
  NetConnection* con = NetState::get().connectionToServer;
  // Cleared for this one call and restored before the check, so the rest of the test and the
  // tear-down see the real connection.
  NetState::get().connectionToServer = nullptr;
  gfx->clearLog();
  ghost->renderObject(&state, &ri);
  NetState::get().connectionToServer = con;
  EXPECT_EQ(glowDraws(), 0u) << "no connection";
  gfx->clearLog();
  // The same call with the connection back. The request covers the 3-D pass alone, so one layer is
  // drawn, not two.
  ghost->renderObject(&state, &ri);
  EXPECT_EQ(glowDraws(), 1u);
}

TEST_F(LensFlareTest, AFailedProjectionEndsTheTwoDPassAndTheThreeDPassUsesNoScreenFactors) {
  startScene(std::string(kTwoPasses) +
                 "ApplyWhiteout = 1; GlowColour[1] = \"0.6 0.4 0.2 1\"; BorderAffectToIntensity[1] = 1;"
                 "OffCenterAffectToIntensity[1] = 1;",
             Point3F(50.0f, 0.0f, 0.0f));   // on the camera's own plane: no screen point
  // Sets up the state an earlier frame would leave: 0.3 of the 0.5 came from this flare, so taking
  // it back must leave 0.2.
  client->setWhiteOut(0.5f);
  ghost->mWhiteoutAdded = 0.3f;
  frame();
  ASSERT_EQ(glowDraws(), 1u) << "the 3-D layer only";
  // The layer asks for both screen factors, but without a screen point they count as 1 and the
  // colour stays 0.6, 0.4, 0.2 times 255.
  EXPECT_EQ(lastGlowColour(), ColorI(153, 102, 51, 255)) << "border and centre factors of 1";
  EXPECT_FLOAT_EQ(client->getWhiteOut(), 0.2f) << "its last contribution taken back, nothing added";
  EXPECT_EQ(ghost->mWhiteoutAdded, 0.0f);
}

TEST_F(LensFlareTest, WhiteOutIsCappedNeverBuildsUpAndNeverGoesBelowZero) {
  startScene(std::string(kTwoPasses) + "ApplyWhiteout = 1;", Point3F(0.0f, 100.0f, 0.0f));
  // Each frame takes back what the last one added before it adds again, so the amount stays at the
  // cap of 0.9.
  for (int i = 0; i < 3; i++) {
    frame();
    EXPECT_FLOAT_EQ(client->getWhiteOut(), 0.9f) << "frame " << i;
  }
  // An occluded frame: the 3-D pass still adds its white-out, the 2-D pass ends before its own.
  auto* blocker = new RayBlocker;
  ASSERT_TRUE(blocker->registerObject());
  // The flare still remembers adding 0.9, more than is left now. The subtraction stops at zero,
  // and the 3-D pass then adds up to the cap again.
  client->setWhiteOut(0.2f);   // the server's packet replaced the amount
  frame();
  EXPECT_FLOAT_EQ(client->getWhiteOut(), 0.9f);
  blocker->deleteObject();

  // Half the zone's radius (80 pixels) from the centre: half the white-out.
  fxLensFlare* flare = dynamic_cast<fxLensFlare*>(ghost->getServerObject());
  MatrixF at;
  // x = 10 projects to pixel 440, 40 from the centre, so the factor is 1 - 40 / 80 = 0.5.
  at.setPosition(Point3F(10.0f, 100.0f, 0.0f));
  flare->setTransform(at);
  flare->inspectPostApply();
  server->sendPacket();
  frame();
  EXPECT_NEAR(client->getWhiteOut(), 0.5f, 1e-5f);
  EXPECT_NEAR(ghost->mWhiteoutAdded, 0.5f, 1e-5f);

  // Out of the zone, after the server lowered the amount below what the flare had added.
  at.setPosition(Point3F(50.0f, 100.0f, 0.0f));
  flare->setTransform(at);
  flare->inspectPostApply();
  server->sendPacket();
  // Set after the packet, because a packet can itself replace the amount. Taking back the
  // remembered 0.5 from 0.2 would give -0.3, which must end as 0.
  client->setWhiteOut(0.2f);
  frame();
  EXPECT_EQ(client->getWhiteOut(), 0.0f);
  EXPECT_EQ(ghost->mWhiteoutAdded, 0.0f);

  // A viewport of no width has no zone: nothing added, no NaN.
  at.setPosition(Point3F(0.0f, 100.0f, 0.0f));
  flare->setTransform(at);
  flare->inspectPostApply();
  server->sendPacket();
  // The flare's remembered share is 0 by now, so there is nothing to take back and 0.4 must come
  // through exactly.
  client->setWhiteOut(0.4f);
  SceneState state(gClientSceneGraph, Point3F(0, 0, 0), 1000.0f, 500.0f, ColorF());
  RenderInst ri;
  ri.type = RenderInst::Translucent;
  // Set just before a direct call to the 2-D pass, since a full frame would go through the view
  // and its own size.
  gfx->setViewport(RectI(0, 0, 0, 600));
  ghost->renderObject(&state, &ri);
  EXPECT_EQ(client->getWhiteOut(), 0.4f);
}

TEST_F(LensFlareTest, ASunSitsJustInsideTheVisibleDistanceAndIgnoresTheDistanceFactor) {
  startScene("GlowTexture[0] = \"flare/glow\"; GlowSize[0] = 0.5; ZAffectToIntensity[0] = 1; ZAffectToScale[0] = 1;"
             "GlowColour[0] = \"1 0.5 0.25 1\";",
             Point3F(0.0f, 0.0f, 0.0f), 1);
  // The angles are written on the ghost directly, so no packet is needed for the next frame to use
  // them.
  ghost->mElevation = 100.0f;
  ghost->mAzimuth = 0.0f;
  frame();
  EXPECT_FLOAT_EQ(ghost->mElevation, 80.0f) << "written back folded";
  EXPECT_FLOAT_EQ(ghost->mAzimuth, 180.0f);
  // Yaw 180 and pitch 80 from the origin look down -y: behind this camera.
  EXPECT_EQ(glowDraws(), 0u);

  // Ten degrees off the horizon at azimuth 0 lies ahead of the camera and inside its view.
  ghost->mElevation = -10.0f;
  ghost->mAzimuth = 0.0f;
  frame();
  ASSERT_EQ(glowDraws(), 1u);
  // Just inside the visible distance the ordinary distance factor would be 0.1 and dim this colour
  // to a tenth. The full values show that a sun skips it although ZAffectToIntensity is on.
  EXPECT_EQ(lastGlowColour(), ColorI(255, 128, 64, 255)) << "distance factor 1";
}

TEST_F(LensFlareTest, AnUnknownBlendModeIsReportedEachTimeItsLayerIsDrawn) {
  // Mode 5 is unknown and mode 2 is valid, so only layer 0 may report.
  startScene("GlowTexture[0] = \"flare/glow\"; GlowBlendMode[0] = 5; GlowTexture[1] = \"flare/ring\"; GlowBlendMode[1] = 2;",
             Point3F(0.0f, 100.0f, 0.0f));
  clearLines();
  frame();
  frame();
  EXPECT_EQ(countLines(ConsoleLogEntry::Normal, "fxLensFlare: Invalid Blend Mode Selected!"), 2u);
  // Two frames give two lines in all, so the valid layer logged nothing and the message is not
  // limited to the first time.
  EXPECT_EQ(lines().size(), 2u);
  EXPECT_EQ(gfx->getRenderState(GFXRSAlphaBlendEnable), 0) << "blending is off again after a glow";
  EXPECT_EQ(gfx->getRenderState(GFXRSCullMode), S32(GFXCullCCW));
}

}  // namespace
