/*
 * Drives the device through `gfx` and checks it in three ways: by reading state back, by
 * inspecting the log of calls the device keeps, and by matching the error lines that refused calls
 * print. The log grows until beginScene or clearLog empties it, so `getLog().back()` means the
 * latest logged call and has to be read before another one follows. draws() narrows that log to
 * drawing entries, which is how a test tells an accepted draw from a refused one.
 * Reference-counted handles tie the tests to object lifetime: whatever the device still has bound
 * outlives the local handle.
 */
#include <cmath>
#include <memory>

#include "gfx/gBitmap.h"
#include "gfx/frameAllocator.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTestFixture.h"
#include "gfx/primBuilder.h"

TEST_F(GFXTest, ShaderConstantsLandInTheirRegisters) {
  // Each float holds its own index, so a value read back names the slot it came from: 15 in
  // register 7's w is the last float.
  F32 vars[16];
  for (int i = 0; i < 16; i++) vars[i] = F32(i);
  // The last argument counts registers of four floats, not floats, so 4 consumes all 16 values and
  // fills registers 4 to 7.
  gfx->setVertexShaderConstF(4, vars, 4);
  gfx->setPixelShaderConstF(0, vars, 4);
  // Padded to four floats because even a single register reads a whole group of four.
  const F32 cursor[4] = {12.0f, 34.0f, 0.0f, 0.0f};
  gfx->setVertexShaderConstF(10, cursor, 1);

  EXPECT_EQ(gfx->getVertexShaderConstF(4).x, 0.0f);
  EXPECT_EQ(gfx->getVertexShaderConstF(7).w, 15.0f);
  EXPECT_EQ(gfx->getVertexShaderConstF(5).z, 6.0f);  // variable k sits at 4 + k/4, component k%4
  EXPECT_EQ(gfx->getPixelShaderConstF(1).z, 6.0f);
  EXPECT_EQ(gfx->getPixelShaderConstF(4).x, 0.0f);  // pixel and vertex registers are separate
  EXPECT_EQ(gfx->getVertexShaderConstF(10).y, 34.0f);
  EXPECT_EQ(gfx->getVertexShaderConstF(3).x, 0.0f);

  // Registers past the last are dropped, not written out of bounds.
  gfx->setVertexShaderConstF(GFXDevice::SHADER_CONSTANT_COUNT - 1, vars, 4);
  EXPECT_EQ(gfx->getVertexShaderConstF(GFXDevice::SHADER_CONSTANT_COUNT - 1).x, 0.0f);
  // Reading one past the last register is answered with zero, so the bounds check covers reads as
  // well as writes.
  EXPECT_EQ(gfx->getVertexShaderConstF(GFXDevice::SHADER_CONSTANT_COUNT).x, 0.0f);

  // The log keeps the request as it was made: the first register in `state` and a count of 4,
  // although only one of those registers existed.
  const GFXLogEntry& last = gfx->getLog().back();
  EXPECT_EQ(last.op, GFXLogOp::SetVertexShaderConst);
  EXPECT_EQ(last.state, S32(GFXDevice::SHADER_CONSTANT_COUNT - 1));
  EXPECT_EQ(last.count, 4u);
}

TEST_F(GFXTest, InjectedFailuresMakeCreationFailWithAnError) {
  // A row pairs a creation kind with the exact error line it must print and a function that tries
  // the creation and reports success. The object made is released inside that function, so
  // repeated tries leave nothing behind.
  struct Case {
    GFXCreateKind kind;
    const char* line;
    // A plain function pointer suffices because the lambdas capture nothing; the device therefore
    // comes in as an argument.
    bool (*create)(GFXDevice*);
  } cases[] = {
      {GFXCreateKind::Texture, "GFXDevice::createTexture: cannot create a 8x8 texture (GFXDefaultGUIProfile)",
       [](GFXDevice*) { return GFXTexHandle(8, 8, GFXFormatR8G8B8A8, &GFXDefaultGUIProfile).isValid(); }},
      {GFXCreateKind::Target, "GFXDevice::allocRenderToTextureTarget: cannot create a render target",
       [](GFXDevice* d) { return GFXTextureTargetRef(d->allocRenderToTextureTarget()).isValid(); }},
      {GFXCreateKind::Shader, "GFXDevice::createShader: cannot create a shader from 'a.hlsl' and 'b.hlsl'",
       [](GFXDevice* d) { return GFXShaderRef(d->createShader("a.hlsl", "b.hlsl", 2.0f)).isValid(); }},
      {GFXCreateKind::VertexBuffer, "GFXDevice::allocVertexBuffer: cannot create a buffer of 4 vertices",
       [](GFXDevice* d) {
         GFXVertexBufferHandle<GFXVertexPT> vb;
         return vb.set(d, 4, GFXBufferTypeStatic);
       }},
      {GFXCreateKind::Bitmap, "GFXDevice::createBitmap: cannot create a 8x4 bitmap",
       [](GFXDevice* d) { return std::unique_ptr<GBitmap>(d->createBitmap(8, 4, GFXFormatR8G8B8A8)) != nullptr; }},
  };
  for (const Case& c : cases) {
    // The count of exactly two error lines below only holds if the lines of the previous row are
    // gone.
    clearLines();
    // A positive count is used up by failing calls: with 2, the first two tries fail and the third
    // succeeds.
    gfx->injectCreationFailure(c.kind, 2);
    EXPECT_FALSE(c.create(gfx));
    EXPECT_FALSE(c.create(gfx));
    EXPECT_TRUE(c.create(gfx)) << "only the injected count fails";
    EXPECT_EQ(countLines(ConsoleLogEntry::Error, c.line), 2u) << c.line;

    // A count of -1 does not run out. Three tries fail in a row, and creation works again only
    // once the injection is cleared.
    gfx->injectCreationFailure(c.kind, -1);
    for (int i = 0; i < 3; i++) EXPECT_FALSE(c.create(gfx));
    gfx->clearInjectedFailures();
    EXPECT_TRUE(c.create(gfx));
  }
}

TEST_F(GFXTest, VertexBuffersHaveRealMemory) {
  GFXVertexBufferHandle<GFXVertexPT> vb;
  ASSERT_TRUE(vb.set(gfx, 3, GFXBufferTypeStatic));
  // Three floats of position and two of texture coordinates, 5 * 4 = 20 bytes with no padding.
  EXPECT_EQ(vb->getVertexSize(), 20u);
  GFXVertexPT* v = vb.lock();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(vb.lock(), nullptr);  // a second lock is refused
  // Writes to the last of the three vertices, the far end of the memory, so a buffer allocated too
  // small would be overrun here.
  v[2].point.set(1, 2, 3);
  v[2].texCoord.set(0.5f, 0.25f);
  vb.unlock();
  // Read after unlock, which shows that the data written under the lock stays in the buffer.
  EXPECT_EQ(vb.getVertices()[2].point.z, 3.0f);
  EXPECT_EQ(vb.getVertices()[2].texCoord.y, 0.25f);
  // Sizes no device could hold are refused rather than allocated.
  GFXVertexBufferHandle<GFXVertexPT> huge;
  // At 20 bytes a vertex this asks for about 43 GB. In 32 bits the product would wrap to
  // 4294967276, so the size has to be computed wider before it is judged.
  EXPECT_FALSE(huge.set(gfx, 0x7FFFFFFF, GFXBufferTypeStatic));
}

TEST_F(GFXTest, DrawPrimitiveChecksTheBoundBuffer) {
  GFXVertexBufferHandle<GFXVertexPT> vb;
  // A strip of n triangles uses n + 2 vertices, so 211 vertices hold exactly 209 triangles, while
  // 210 would need 212.
  ASSERT_TRUE(vb.set(gfx, 211, GFXBufferTypeStatic));
  gfx->setVertexBuffer(vb);
  gfx->drawPrimitive(GFXTriangleStrip, 0, 209);
  gfx->drawPrimitive(GFXTriangleStrip, 0, 210);  // one vertex short
  // Counts whose vertex total passes 32 bits do not wrap around into a small buffer.
  for (GFXPrimitiveType type : {GFXTriangleStrip, GFXTriangleFan, GFXLineStrip, GFXLineList, GFXTriangleList})
    gfx->drawPrimitive(type, 0, 0xFFFFFFFFu);
  // Here the start is the large number: 4294967295 + 3 vertices would wrap to 2 in 32 bits and
  // seem to fit.
  gfx->drawPrimitive(GFXTriangleStrip, 0xFFFFFFFFu, 1);
  // With no buffer bound there is nothing to draw from, so the next call must not reach the log as
  // a draw either.
  gfx->setVertexBuffer(nullptr);
  gfx->drawPrimitive(GFXTriangleList, 0, 1);
  const std::vector<GFXLogEntry> d = draws();
  // Of the nine draw calls above, only the first fits its buffer. Refused calls leave no draw
  // entry, so a test can count entries as real draws.
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].state, GFXTriangleStrip);
  EXPECT_EQ(d[0].count, 209u);
  EXPECT_EQ(d[0].objectId, vb->getId());
  EXPECT_EQ(countLines(ConsoleLogEntry::Error,
                       "GFXDevice::drawPrimitive: 210 primitives from vertex 0 do not fit the vertex buffer"),
            1u);
  // The message names the count and the start vertex but not the primitive type, so the five types
  // produce the same line. The call starting at vertex 4294967295 prints different numbers and is
  // not counted here.
  EXPECT_EQ(countLines(ConsoleLogEntry::Error,
                       "GFXDevice::drawPrimitive: 4294967295 primitives from vertex 0 do not fit the vertex buffer"),
            5u);
}

TEST_F(GFXTest, TheLogStartsAfreshEachFrameAndCanBeSwitchedOff) {
  gfx->beginScene();
  gfx->setRenderState(GFXRSCullMode, GFXCullNone);
  gfx->getDrawUtil()->drawRectFill(RectI(0, 0, 4, 4), ColorI(1, 2, 3));
  gfx->endScene();
  EXPECT_EQ(gfx->getLog().size(), 4u);  // begin, state, draw, end

  gfx->beginScene();
  // beginScene empties the log first and then records itself, which leaves one entry rather than
  // none.
  ASSERT_EQ(gfx->getLog().size(), 1u);
  EXPECT_EQ(gfx->getLog()[0].op, GFXLogOp::BeginScene);
  // The second scene is still open at this point, yet the count already includes it.
  EXPECT_EQ(gfx->getFrameCount(), 2u);
  gfx->clearLog();
  EXPECT_TRUE(gfx->getLog().empty());

  // Off: nothing is logged, but the state is still kept for readers.
  gfx->setLogEnabled(false);
  gfx->setRenderState(GFXRSAlphaBlendEnable, 1);
  gfx->getDrawUtil()->drawRectFill(RectI(0, 0, 4, 4), ColorI(1, 2, 3));
  gfx->setClipRect(RectI(1, 2, 3, 4));
  EXPECT_TRUE(gfx->getLog().empty());
  EXPECT_EQ(gfx->getRenderState(GFXRSAlphaBlendEnable), 1);
  EXPECT_EQ(gfx->getClipRect(), RectI(1, 2, 3, 4));
  gfx->setLogEnabled(true);
  gfx->setRenderState(GFXRSAlphaBlendEnable, 0);
  // Calls made while logging was off are not added later; only the state change after switching it
  // on again appears.
  EXPECT_EQ(gfx->getLog().size(), 1u);
}

TEST_F(GFXTest, StatesAreKeptPerStageAndGenericStateResetsTheDrawingOnes) {
  GFXShaderRef shader = gfx->createShader("v", "p", 2.0f);
  // process() makes the shader current on the device, which the reset further down has to undo.
  shader->process();
  EXPECT_EQ(gfx->getShader(), shader.getPointer());
  // These values all differ from what setupGenericState leaves behind, so a state the reset forgot
  // would show up in the checks after it.
  gfx->setRenderState(GFXRSAlphaBlendEnable, 1);
  gfx->setRenderState(GFXRSCullMode, GFXCullCCW);
  gfx->setRenderState(GFXRSLighting, 1);
  gfx->setRenderState(GFXRSZWriteEnable, 0);
  gfx->setTextureStageState(0, GFXTSSColorOp, GFXTOPModulate);
  gfx->setSamplerState(1, GFXSAMPAddressU, GFXAddressClamp);
  gfx->setSamplerState(2, GFXSAMPMagFilter, GFXTextureFilterLinear);
  EXPECT_EQ(gfx->getSamplerState(1, GFXSAMPAddressU), GFXAddressClamp);
  // Stage 2 still reads the default wrap mode: the clamp set on stage 1 does not spill over, and
  // setting one sampler state leaves the others of that stage alone.
  EXPECT_EQ(gfx->getSamplerState(2, GFXSAMPAddressU), GFXAddressWrap);
  EXPECT_EQ(gfx->getSamplerState(2, GFXSAMPMagFilter), GFXTextureFilterLinear);

  gfx->setupGenericState();
  EXPECT_EQ(gfx->getRenderState(GFXRSAlphaBlendEnable), 0);
  EXPECT_EQ(gfx->getRenderState(GFXRSCullMode), GFXCullNone);
  EXPECT_EQ(gfx->getRenderState(GFXRSLighting), 0);
  EXPECT_EQ(gfx->getRenderState(GFXRSZWriteEnable), 1);
  EXPECT_EQ(gfx->getTextureStageState(0, GFXTSSColorOp), GFXTOPDisable);
  EXPECT_EQ(gfx->getShader(), nullptr);
  EXPECT_EQ(gfx->getSamplerState(1, GFXSAMPAddressU), GFXAddressClamp);  // samplers untouched
  EXPECT_EQ(GFXRSAlphaBlendEnable, 13);

  // The reset above already cleared the shader. It is made current again so that the null check
  // below proves something about setupGenericShaders.
  shader->process();
  gfx->setupGenericShaders(GFXDevice::GSModColorTexture);
  EXPECT_EQ(gfx->getShader(), nullptr);  // on Direct3D 9 the generic set-up only disables shaders
  EXPECT_EQ(gfx->getGenericShaderType(), GFXDevice::GSModColorTexture);
  EXPECT_EQ(gfx->getLog().back().state, 2);
}

TEST_F(GFXTest, ClipRectSetsScreenSpaceDrawing) {
  // The viewport and the world matrix are first set to other values, so that the checks show
  // setClipRect replacing them rather than finding them already right.
  gfx->setViewport(RectI(5, 5, 10, 10));
  gfx->pushWorldMatrix();
  MatrixF moved;
  moved.setColumn(3, Point3F(1, 2, 3));
  gfx->setWorldMatrix(moved);
  gfx->setClipRect(RectI(100, 50, 200, 100));
  EXPECT_EQ(gfx->getViewport(), RectI(100, 50, 200, 100));
  // setClipRect puts the world matrix back to no translation, so coordinates given afterwards are
  // plain screen pixels.
  EXPECT_EQ(gfx->getWorldMatrix().getColumn3F(3), Point3F(0, 0, 0));
  // The projection maps the rect's corners onto the unit square, y down.
  Point3F ul(100, 50, 0), lr(300, 150, 0);
  // mulP changes the point in place. For x, (100 - 100) / 200 * 2 - 1 = -1 and (300 - 100) / 200 *
  // 2 - 1 = 1; for y the sign is turned, so 50 gives 1 and 150 gives -1.
  gfx->getProjectionMatrix().mulP(ul);
  gfx->getProjectionMatrix().mulP(lr);
  EXPECT_FLOAT_EQ(ul.x, -1.0f);
  EXPECT_FLOAT_EQ(ul.y, 1.0f);
  EXPECT_FLOAT_EQ(lr.x, 1.0f);
  EXPECT_FLOAT_EQ(lr.y, -1.0f);
  gfx->popWorldMatrix();
  // The depth counts the base matrix, so it is 1 when nothing is pushed. The base cannot be
  // popped: the next pop only prints an error.
  EXPECT_EQ(gfx->getWorldStackDepth(), 1u);
  gfx->popWorldMatrix();
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Error, "GFXDevice::popWorldMatrix: no world matrix was pushed"));
}

TEST_F(GFXTest, DeviceKindDecidesThePixelOffsetAndTheD3D9Device) {
  EXPECT_EQ(gfx->getAdapterType(), Direct3D9);
  // Direct3D 9 places pixel centres half a pixel away from texel centres, which 2D drawing has to
  // make up for; OpenGL needs no such shift.
  EXPECT_EQ(gfx->getFillConventionOffset(), 0.5f);
  EXPECT_NE(gfx->getD3DDevice(), nullptr);
  gfx->setAdapterType(OpenGL);
  EXPECT_EQ(gfx->getFillConventionOffset(), 0.0f);
  EXPECT_EQ(gfx->getD3DDevice(), nullptr);
  // An offset set by hand takes precedence over the one that follows from the adapter type, until
  // resetState restores the default.
  gfx->setFillConventionOffset(0.25f);
  EXPECT_EQ(gfx->getFillConventionOffset(), 0.25f);
  gfx->setCanCurrentlyRender(false);
  EXPECT_FALSE(gfx->canCurrentlyRender());
  // The reset works on the same device object, so the pointer taken in SetUp remains usable after
  // it.
  GFXDevice::resetState();
  EXPECT_TRUE(gfx->canCurrentlyRender());
  EXPECT_EQ(gfx->getFillConventionOffset(), 0.5f);
  FrameAllocator::setWaterMark(12);
  EXPECT_EQ(FrameAllocator::getWaterMark(), 12u);
}

TEST_F(GFXTest, PrimitiveBuilderFillsABufferWithColourAndTexCoords) {
  // Colour and texture coordinates are current values that a vertex call copies into the new
  // vertex. They must be set before the vertex they belong to, and the colour set here carries
  // over to all four.
  PrimitiveBuilder::color4f(1.0f, 0.5f, 0.0f, 1.0f);
  PrimitiveBuilder::begin(GFXTriangleFan, 4);
  PrimitiveBuilder::texCoord2f(0, 1);
  PrimitiveBuilder::vertex3f(-1, -1, 0);
  PrimitiveBuilder::texCoord2f(0, 0);
  PrimitiveBuilder::vertex3f(-1, 1, 0);
  PrimitiveBuilder::texCoord2f(1, 0);
  PrimitiveBuilder::vertex3f(1, 1, 0);
  PrimitiveBuilder::texCoord2f(1, 1);
  const F32 last[3] = {1, -1, 0};
  PrimitiveBuilder::vertex3fv(last);
  U32 prims = 0;
  GFXVertexBufferRef vb = PrimitiveBuilder::endToBuffer(prims);
  ASSERT_TRUE(vb.isValid());
  // A fan of n vertices makes n - 2 triangles, so 4 vertices give 2.
  EXPECT_EQ(prims, 2u);
  ASSERT_EQ(vb->getNumVerts(), 4u);
  // The buffer reference is untyped, so this cast is right only while the builder lays out its
  // vertices as GFXVertexPCT.
  const GFXVertexPCT* v = reinterpret_cast<const GFXVertexPCT*>(vb->getData());
  EXPECT_EQ(v[3].point, Point3F(1, -1, 0));
  EXPECT_EQ(v[3].texCoord.x, 1.0f);
  EXPECT_EQ(v[0].texCoord.y, 1.0f);
  // Colour components are rounded, not cut off: 0.5 * 255 = 127.5 becomes 128.
  EXPECT_EQ(v[0].color, ColorI(255, 128, 0, 255));
  EXPECT_TRUE(draws().empty()) << "endToBuffer does not draw";

  PrimitiveBuilder::color3f(0, 0, 1);
  PrimitiveBuilder::begin(GFXTriangleStrip, 4);
  // Sends five vertices although begin announced four. The announced number is no limit: the strip
  // ends up with 5 - 2 = 3 triangles.
  for (int i = 0; i < 5; i++) PrimitiveBuilder::vertex3f(F32(i), 0, 0);
  PrimitiveBuilder::end();
  const std::vector<GFXLogEntry> d = draws();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].state, GFXTriangleStrip);
  EXPECT_EQ(d[0].count, 3u);
  EXPECT_EQ(gfx->getGenericShaderType(), GFXDevice::GSModColorTexture);

  // Too few vertices for one primitive: nothing built, nothing drawn.
  PrimitiveBuilder::begin(GFXTriangleList, 3);
  PrimitiveBuilder::vertex3f(0, 0, 0);
  // `prims` still holds 2 from the fan, so the zero below shows that a failed build overwrites the
  // count as well.
  EXPECT_EQ(PrimitiveBuilder::endToBuffer(prims), nullptr);
  EXPECT_EQ(prims, 0u);
}

TEST_F(GFXTest, ClearsAreLoggedWithTheirValuesIntoTheActiveTarget) {
  GFXTexHandle tex(32, 16, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile);
  GFXTextureTargetRef target = gfx->allocRenderToTextureTarget();
  // The texture is attached before the target is activated, because the viewport set on activation
  // takes its size from it.
  target->attachTexture(GFXTextureTarget::Color0, tex);
  gfx->setActiveRenderTarget(target);
  EXPECT_EQ(gfx->getViewport(), RectI(0, 0, 32, 16));  // a new target draws over all of itself
  gfx->clear(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 0), 1.0f, 0);
  const GFXLogEntry& e = gfx->getLog().back();
  EXPECT_EQ(e.op, GFXLogOp::Clear);
  // An entry identifies its target by the id of the colour texture, not by an id of the target
  // object.
  EXPECT_EQ(e.target, tex->getId());
  EXPECT_EQ(e.state, S32(GFXClearTarget | GFXClearZBuffer | GFXClearStencil));
  EXPECT_EQ(e.depth, 1.0f);
  EXPECT_EQ(e.rect, RectI(0, 0, 32, 16));
  // A clear does not count as a draw, so draws() leaves it out.
  EXPECT_FALSE(e.isDraw());
  gfx->setActiveRenderTarget(nullptr);
}

TEST_F(GFXTest, ResetStateLetsGoOfEverythingTheDeviceHeld) {
  // Counts are compared with this starting value, so the test does not depend on textures that
  // exist already.
  const U32 before = gfx->getTextureCount();
  {
    // The local handles die at the end of this block. From then on `a` lives only through texture
    // stage 3, and `b` only through the target that is both active and on the stack.
    GFXTexHandle a(8, 8, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile);
    GFXTexHandle b(8, 8, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile);
    GFXTextureTargetRef target = gfx->allocRenderToTextureTarget();
    target->attachTexture(GFXTextureTarget::Color0, b);
    gfx->setTexture(3, a);
    gfx->setActiveRenderTarget(target);
    gfx->pushActiveRenderTarget();
    GFXVertexBufferHandle<GFXVertexPT> vb;
    vb.set(gfx, 4, GFXBufferTypeStatic);
    gfx->setVertexBuffer(vb);
  }
  EXPECT_EQ(gfx->getTextureCount(), before + 2);
  GFXDevice::resetState();
  EXPECT_EQ(gfx->getTextureCount(), before);
  EXPECT_EQ(gfx->getTexture(3), nullptr);
  EXPECT_EQ(gfx->getVertexBuffer(), nullptr);
  // Unlike the world matrix stack, this one has no base entry and is 0 when empty.
  EXPECT_EQ(gfx->getRenderTargetStackDepth(), 0u);
  EXPECT_EQ(gfx->getActiveRenderTarget(), gfx->getWindowTarget());
}

TEST_F(GFXTest, FrustumAndOrthographicProjectionsMapTheViewBoxCornersAndKeepItsPlanes) {
  // Camera space: x right, y forward (the depth), z up.
  struct Case {
    bool ortho;
    // The box spans x from -1 to 2, so its centre line is x = 0.5 at the near plane. In the
    // frustum it moves outwards with depth: 50 at depth 100, 25 at depth 50.
    Point3F point;
    Point3F ndc;   // after the divide by w
  } cases[] = {
      {false, {2.0f, 1.0f, 0.75f}, {1.0f, 1.0f, 0.0f}},      // right top corner at the near plane
      {false, {-1.0f, 1.0f, -0.75f}, {-1.0f, -1.0f, 0.0f}},  // left bottom corner
      {false, {50.0f, 100.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},   // the far plane, off-centre box
      {false, {25.0f, 50.0f, 0.0f}, {0.0f, 0.0f, 0.98f / 0.99f}},
      {true, {2.0f, 1.0f, 0.75f}, {1.0f, 1.0f, 0.0f}},
      {true, {-1.0f, 100.0f, -0.75f}, {-1.0f, -1.0f, 1.0f}},
      {true, {0.5f, 50.5f, 0.0f}, {0.0f, 0.0f, 0.5f}},
  };
  for (const Case& c : cases) {
    if (c.ortho)
      gfx->setOrtho(-1.0f, 2.0f, -0.75f, 0.75f, 1.0f, 100.0f);
    else
      gfx->setFrustum(-1.0f, 2.0f, -0.75f, 0.75f, 1.0f, 100.0f);
    // Depth runs from 0 at the near plane to 1 at the far one. The frustum gives (1 - 1/50) / (1 -
    // 1/100) = 0.98 / 0.99 at depth 50; the orthographic box is linear, so depth 50.5 gives 49.5 /
    // 99 = 0.5.
    Point4F p(c.point, 1.0f);
    gfx->getProjectionMatrix().mul(p);
    ASSERT_NE(p.w, 0.0f);
    EXPECT_NEAR(p.x / p.w, c.ndc.x, 1e-5f) << c.ortho;
    EXPECT_NEAR(p.y / p.w, c.ndc.y, 1e-5f) << c.ortho;
    EXPECT_NEAR(p.z / p.w, c.ndc.z, 1e-5f) << c.ortho;
    const GFXFrustum& f = gfx->getFrustum();
    EXPECT_EQ(f.ortho, c.ortho);
    EXPECT_EQ(f.left, -1.0f);
    EXPECT_EQ(f.right, 2.0f);
    EXPECT_EQ(f.bottom, -0.75f);
    EXPECT_EQ(f.top, 0.75f);
    EXPECT_EQ(f.nearDist, 1.0f);
    EXPECT_EQ(f.farDist, 100.0f);
    // Stops the test here if the log is empty, as back() on an empty container is undefined.
    ASSERT_FALSE(gfx->getLog().empty());
    EXPECT_EQ(gfx->getLog().back().op, GFXLogOp::SetFrustum);
    EXPECT_EQ(gfx->getLog().back().state, c.ortho ? 1 : 0);
  }
  // A box of no width makes a degenerate matrix, never a division by zero.
  gfx->setFrustum(1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
  // Width, height and depth of the box above are all zero, so each of the three divisors has to be
  // guarded.
  for (F32 v : gfx->getProjectionMatrix().m) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(GFXTest, BitmapsComeBlankAndRefuseSizesNoFrameHas) {
  std::unique_ptr<GBitmap> bmp(gfx->createBitmap(3, 2, GFXFormatR8G8B8A8));
  ASSERT_NE(bmp, nullptr);
  // 3 * 2 pixels at 4 bytes each.
  EXPECT_EQ(bmp->getByteSize(), 24u);
  for (U32 i = 0; i < bmp->getByteSize(); i++) EXPECT_EQ(bmp->getBits()[i], 0);
  EXPECT_EQ(gfx->createBitmap(0, 2, GFXFormatR8G8B8A8), nullptr);
  // Needs 40 000 000 000 bytes. Wrapped to 32 bits that would be 1345294336, a size that might
  // well be allocated, so the check must not work on the wrapped value.
  EXPECT_EQ(gfx->createBitmap(100000, 100000, GFXFormatR8G8B8A8), nullptr);
  EXPECT_EQ(linesAt(ConsoleLogEntry::Error).size(), 2u);
}
