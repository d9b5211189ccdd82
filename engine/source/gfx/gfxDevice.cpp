/*
 * Models a graphics device without drawing: setters update one shared GFXDeviceState, and while
 * logging is on they, the draws and the clears append entries to its log. gfxState() makes that
 * state on first use and resetState replaces it whole, while the id counter and the live texture
 * count stay outside and carry on. Entries pass through log, which stamps them with the active
 * target's texture id, and countDrawsInto later counts by that stamp. beginScene empties the log,
 * so a frame's calls should be read before the next one begins.
 */
#include "gfx/gfxDevice.h"

#include <algorithm>
#include <cstring>

#include "console/console.h"
#include "gfx/gfxDeviceState.h"
#include "platform/platformWindow.h"

namespace {
U32 sLiveTextures = 0;  // counts objects, not state: textures outlive resetState
// Starts at 1 because id 0 means no object, or the back buffer, in the log. Textures, shaders and
// vertex buffers draw from this one counter, and resetState does not rewind it, so an old id is
// not given out again after a reset.
U32 sNextId = 1;
GFXDeviceState* sState = nullptr;
}  // namespace

GFXDeviceState& gfxState() {
  // sState is assigned only once the constructor has returned. Code run by that constructor must
  // not call gfxState(), or it would start building another state.
  if (!sState) sState = new GFXDeviceState();
  return *sState;
}

U32 gfxNextResourceId() { return sNextId++; }

GFXDeviceState::GFXDeviceState() : drawUtil(GFXDevice::getActiveDevice()) {
  window = new GFXWindowTarget();
  active = window.getPointer();
  renderStates[GFXRSZEnable] = 1;
  renderStates[GFXRSFillMode] = GFXFillSolid;
  renderStates[GFXRSZWriteEnable] = 1;
  renderStates[GFXRSSrcBlend] = GFXBlendOne;
  renderStates[GFXRSDestBlend] = GFXBlendZero;
  renderStates[GFXRSCullMode] = GFXCullCCW;
  renderStates[GFXRSZFunc] = GFXCmpLessEqual;
  renderStates[GFXRSAlphaFunc] = GFXCmpAlways;
  for (U32 s = 0; s < GFXDevice::TEXTURE_STAGE_COUNT; s++) {
    // Only stage 0 works at the start, multiplying texture by vertex colour; the later stages are
    // disabled until someone sets them up.
    stageStates[s][GFXTSSColorOp] = s == 0 ? GFXTOPModulate : GFXTOPDisable;
    stageStates[s][GFXTSSColorArg1] = GFXTATTexture;
    stageStates[s][GFXTSSColorArg2] = GFXTATDiffuse;
    stageStates[s][GFXTSSAlphaOp] = s == 0 ? GFXTOPSelectARG1 : GFXTOPDisable;
    // Each stage reads the texture coordinate set of its own number.
    stageStates[s][GFXTSSTexCoordIndex] = S32(s);
    samplerStates[s][GFXSAMPAddressU] = GFXAddressWrap;
    samplerStates[s][GFXSAMPAddressV] = GFXAddressWrap;
    samplerStates[s][GFXSAMPAddressW] = GFXAddressWrap;
    samplerStates[s][GFXSAMPMagFilter] = GFXTextureFilterPoint;
    samplerStates[s][GFXSAMPMinFilter] = GFXTextureFilterPoint;
  }
  const Point2I size = PlatformWindow::get().getClientExtent();
  clipRect.set(0, 0, size.x, size.y);
  viewport = clipRect;
  // The stack always holds at least this one matrix. The world matrix methods use back() without a
  // check, and popWorldMatrix refuses to remove the last entry.
  worldStack.resize(1);
}

// ---- device ----------------------------------------------------------------------------------

GFXDevice* GFXDevice::getActiveDevice() {
  static GFXDevice sDevice;
  return &sDevice;
}

void GFXDevice::resetState() {
  // References and pointers into the old state, such as those from getLog, getClipRect and
  // getD3DDevice, stop being valid here. Textures released during the delete find the new state's
  // file cache in onTextureDestroyed, not the one being destroyed.
  GFXDeviceState* old = sState;
  sState = nullptr;
  gfxState();
  delete old;  // after the new state exists: released resources may call back into the device
}

GFXAdapterType GFXDevice::getAdapterType() const { return gfxState().adapter; }
void GFXDevice::setAdapterType(GFXAdapterType type) {
  gfxState().adapter = type;
  // Direct3D 9 places pixel centres on whole coordinates, hence the half-pixel offset. This
  // overwrites any value from setFillConventionOffset, so a custom offset has to be set after the
  // adapter type.
  gfxState().fillOffset = type == Direct3D9 ? 0.5f : 0.0f;
}
F32 GFXDevice::getFillConventionOffset() const { return gfxState().fillOffset; }
void GFXDevice::setFillConventionOffset(F32 offset) { gfxState().fillOffset = offset; }
bool GFXDevice::canCurrentlyRender() const { return gfxState().canRender; }
void GFXDevice::setCanCurrentlyRender(bool canRender) { gfxState().canRender = canRender; }

IDirect3DDevice9* GFXDevice::getD3DDevice() {
  GFXDeviceState& st = gfxState();
  // Other adapters get null, which callers must check. Once made, the object is kept in the state,
  // so switching away and back returns the same one with its copy count intact.
  if (st.adapter != Direct3D9) return nullptr;
  if (!st.d3d) st.d3d = std::make_unique<IDirect3DDevice9>();
  return st.d3d.get();
}

GFXDrawUtil* GFXDevice::getDrawUtil() { return &gfxState().drawUtil; }

// ---- creation --------------------------------------------------------------------------------

bool GFXDevice::shouldFail(GFXCreateKind kind) {
  // A positive count fails that many creations and then stops: 2 fails the next two and lets the
  // third through. A negative count is never lowered and fails until it is set again or cleared.
  S32& f = gfxState().failures[U32(kind)];
  if (f == 0) return false;
  if (f > 0) f--;
  return true;
}

void GFXDevice::injectCreationFailure(GFXCreateKind kind, S32 count) {
  gfxState().failures[U32(kind)] = count;
}
void GFXDevice::clearInjectedFailures() {
  for (S32& f : gfxState().failures) f = 0;
}
U32 GFXDevice::getTextureCount() const { return sLiveTextures; }

GFXTextureObject* GFXDevice::createTexture(U32 width, U32 height, GFXFormat format,
                                           GFXTextureProfile* profile, U32 numMips) {
  // The size is tested first, so a request that is refused for its size does not use up an
  // injected failure.
  if (width == 0 || height == 0 || shouldFail(GFXCreateKind::Texture)) {
    Con::errorf("GFXDevice::createTexture: cannot create a %ux%u texture (%s)", width, height,
                profile ? profile->getName() : "no profile");
    return nullptr;
  }
  GFXTextureObject* tex = new GFXTextureObject();
  tex->mId = gfxNextResourceId();
  tex->mWidth = width;
  tex->mHeight = height;
  tex->mFormat = format;
  tex->mProfile = profile;
  // Zero mips counts as one level, the texture itself.
  tex->mMipLevels = numMips == 0 ? 1 : numMips;
  // Balanced by onTextureDestroyed, which takes one off for each texture that goes.
  sLiveTextures++;
  return tex;
}

GFXTextureObject* GFXDevice::createTexture(GBitmap* bmp, GFXTextureProfile* profile, bool deleteBmp) {
  if (!bmp) {
    Con::errorf("GFXDevice::createTexture: no bitmap");
    return nullptr;
  }
  // Size and format are taken from the bitmap, but its pixels reach the texture only when
  // deleteBmp hands the bitmap itself over. Without deleteBmp the caller still owns it, whether or
  // not the texture was made.
  GFXTextureObject* tex = createTexture(bmp->getWidth(), bmp->getHeight(), bmp->getFormat(), profile, 1);
  if (deleteBmp) {
    // Handed over: the texture keeps it, or frees it when it could not be made.
    if (tex)
      tex->mBitmap.reset(bmp);
    else
      delete bmp;
  }
  return tex;
}

GFXCubemap* GFXDevice::createCubemap(U32 size, GFXFormat format) {
  // A cubemap is a square texture object with a flag set, so it is counted as a live texture and
  // an injected Texture failure hits it too.
  GFXTextureObject* tex = createTexture(size, size, format, &GFXDefaultStaticDiffuseProfile, 1);
  if (tex) tex->mCubemap = true;
  return tex;
}

GFXTextureTarget* GFXDevice::allocRenderToTextureTarget() {
  if (shouldFail(GFXCreateKind::Target)) {
    Con::errorf("GFXDevice::allocRenderToTextureTarget: cannot create a render target");
    return nullptr;
  }
  return new GFXTextureTarget();
}

GFXShader* GFXDevice::createShader(const char* vertFile, const char* pixFile, F32 pixVersion) {
  if (shouldFail(GFXCreateKind::Shader)) {
    Con::errorf("GFXDevice::createShader: cannot create a shader from '%s' and '%s'",
                vertFile ? vertFile : "", pixFile ? pixFile : "");
    return nullptr;
  }
  GFXShader* shader = new GFXShader();
  shader->mId = gfxNextResourceId();
  // The file names are only remembered; nothing is opened here, so a wrong path does not make the
  // creation fail.
  shader->mVertexFile = vertFile ? vertFile : "";
  shader->mPixelFile = pixFile ? pixFile : "";
  shader->mPixVersion = pixVersion;
  return shader;
}

GFXVertexBuffer* GFXDevice::allocVertexBuffer(U32 numVerts, U32 vertexSize, GFXBufferType type) {
  // The byte size must fit comfortably: a huge request is a caller's fault, not an allocation.
  const U64 bytes = U64(numVerts) * vertexSize;
  // The product is taken in 64 bits, where two 32-bit factors cannot overflow. The limit is 2^28
  // bytes, 256 MiB: with 32-byte vertices, 8,388,608 of them just fit and one more is refused.
  if (numVerts == 0 || vertexSize == 0 || bytes > (U64(1) << 28) || shouldFail(GFXCreateKind::VertexBuffer)) {
    Con::errorf("GFXDevice::allocVertexBuffer: cannot create a buffer of %u vertices", numVerts);
    return nullptr;
  }
  GFXVertexBuffer* vb = new GFXVertexBuffer();
  vb->mId = gfxNextResourceId();
  vb->mNumVerts = numVerts;
  vb->mVertexSize = vertexSize;
  vb->mBufferType = type;
  vb->mData.assign(size_t(bytes), 0);
  return vb;
}

GBitmap* GFXDevice::createBitmap(U32 width, U32 height, GFXFormat format) {
  // Bitmaps of a frame's size are tens of megabytes at most; beyond that it is a caller's fault.
  const U64 bytes = U64(width) * height * GFXFormatBytesPerPixel(format);
  // The limit itself is allowed: 8192 by 8192 at four bytes a pixel is exactly 2^28 bytes and
  // passes.
  if (width == 0 || height == 0 || bytes > (U64(1) << 28) || shouldFail(GFXCreateKind::Bitmap)) {
    Con::errorf("GFXDevice::createBitmap: cannot create a %ux%u bitmap", width, height);
    return nullptr;
  }
  return new GBitmap(width, height, false, format);
}

void GFXDevice::onTextureDestroyed(GFXTextureObject* tex) {
  if (sLiveTextures > 0) sLiveTextures--;
  // Reads sState directly, because gfxState() would build a whole new state just to look in an
  // empty cache.
  if (!sState) return;
  auto& cache = sState->fileTextures;
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->second == tex) {
      // Erasing ends the iterator's life, so the loop has to stop here; at most one entry is
      // dropped per texture.
      cache.erase(it);
      break;
    }
  }
}

// ---- targets ---------------------------------------------------------------------------------

GFXWindowTarget* GFXDevice::getWindowTarget() { return gfxState().window.getPointer(); }
GFXTarget* GFXDevice::getActiveRenderTarget() { return gfxState().active.getPointer(); }

void GFXDevice::setActiveRenderTarget(GFXTarget* target) {
  GFXDeviceState& st = gfxState();
  // Null selects the window, so active always has a target to ask for its size.
  st.active = target ? target : static_cast<GFXTarget*>(st.window.getPointer());
  const Point2I size = st.active->getSize();
  // A new target draws over all of itself until a clip rect says otherwise.
  st.viewport.set(0, 0, size.x, size.y);
  if (logging()) {
    GFXLogEntry e;
    e.op = GFXLogOp::SetActiveTarget;
    e.objectId = getDrawTargetId();
    log(e);
  }
}

void GFXDevice::pushActiveRenderTarget() {
  GFXDeviceState& st = gfxState();
  // Saves the current target but leaves it active; the caller switches afterwards with
  // setActiveRenderTarget. The logged number is the depth after the push.
  st.targetStack.push_back(st.active);
  logState(GFXLogOp::PushActiveTarget, S32(st.targetStack.size()), 0, 0);
}

void GFXDevice::popActiveRenderTarget() {
  GFXDeviceState& st = gfxState();
  if (st.targetStack.empty()) {
    Con::errorf("GFXDevice::popActiveRenderTarget: no target was pushed");
    return;
  }
  // The local copy keeps hold of the target after pop_back has dropped the stack's entry, until
  // active takes it over.
  GFXRef<GFXTarget> top = st.targetStack.back();
  st.targetStack.pop_back();
  st.active = top;
  const Point2I size = st.active->getSize();
  // The viewport is not saved by the push: it comes back as the whole target, and a smaller one
  // has to be set again. The clip rect is left as it was.
  st.viewport.set(0, 0, size.x, size.y);
  logState(GFXLogOp::PopActiveTarget, S32(st.targetStack.size()), 0, 0);
}

U32 GFXDevice::getRenderTargetStackDepth() const { return U32(gfxState().targetStack.size()); }

U32 GFXDevice::getDrawTargetId() {
  // A target without a colour texture gives 0, the same number StretchRect uses for the back
  // buffer, so both kinds of entry can be counted together.
  GFXTarget* t = gfxState().active.getPointer();
  GFXTextureObject* tex = t ? t->getColorTexture() : nullptr;
  return tex ? tex->getId() : 0;
}

// ---- states ----------------------------------------------------------------------------------

void GFXDevice::setRenderState(GFXRenderState state, S32 value) {
  // Values outside the table are dropped without an error or a log entry, and the getter answers 0
  // for them. Accepted calls are logged even when the value does not change.
  if (state < 0 || state >= GFXRenderState_COUNT) return;
  gfxState().renderStates[state] = value;
  logState(GFXLogOp::SetRenderState, state, 0, value);
}
S32 GFXDevice::getRenderState(GFXRenderState state) const {
  return state < 0 || state >= GFXRenderState_COUNT ? 0 : gfxState().renderStates[state];
}

void GFXDevice::setTextureStageState(U32 stage, GFXTextureStageState state, S32 value) {
  if (stage >= TEXTURE_STAGE_COUNT || state < 0 || state >= GFXTSS_COUNT) return;
  gfxState().stageStates[stage][state] = value;
  logState(GFXLogOp::SetTextureStageState, state, S32(stage), value);
}
S32 GFXDevice::getTextureStageState(U32 stage, GFXTextureStageState state) const {
  if (stage >= TEXTURE_STAGE_COUNT || state < 0 || state >= GFXTSS_COUNT) return 0;
  return gfxState().stageStates[stage][state];
}

void GFXDevice::setSamplerState(U32 stage, GFXSamplerState state, S32 value) {
  if (stage >= TEXTURE_STAGE_COUNT || state < 0 || state >= GFXSAMP_COUNT) return;
  gfxState().samplerStates[stage][state] = value;
  logState(GFXLogOp::SetSamplerState, state, S32(stage), value);
}
S32 GFXDevice::getSamplerState(U32 stage, GFXSamplerState state) const {
  if (stage >= TEXTURE_STAGE_COUNT || state < 0 || state >= GFXSAMP_COUNT) return 0;
  return gfxState().samplerStates[stage][state];
}

void GFXDevice::setTexture(U32 stage, GFXTextureObject* texture) {
  if (stage >= TEXTURE_STAGE_COUNT) return;
  // Null empties the stage and is logged with object id 0.
  gfxState().textures[stage] = texture;
  logState(GFXLogOp::SetTexture, 0, S32(stage), 0, texture ? texture->getId() : 0);
}
GFXTextureObject* GFXDevice::getTexture(U32 stage) const {
  return stage < TEXTURE_STAGE_COUNT ? gfxState().textures[stage].getPointer() : nullptr;
}

void GFXDevice::setVertexBuffer(GFXVertexBuffer* buffer) {
  gfxState().vertexBuffer = buffer;
  logState(GFXLogOp::SetVertexBuffer, 0, 0, 0, buffer ? buffer->getId() : 0);
}
GFXVertexBuffer* GFXDevice::getVertexBuffer() const { return gfxState().vertexBuffer.getPointer(); }

void GFXDevice::setupGenericState() {
  GFXDeviceState& st = gfxState();
  // The tables are written directly instead of through setRenderState, so the log shows one
  // SetupGenericState entry rather than one per state. States not named here keep their values.
  st.renderStates[GFXRSAlphaBlendEnable] = 0;
  st.renderStates[GFXRSCullMode] = GFXCullNone;
  st.renderStates[GFXRSLighting] = 0;
  st.renderStates[GFXRSZWriteEnable] = 1;
  // With stage 0 disabled no texture takes part in the colour; a caller who wants one has to set
  // the colour operation again after this call.
  st.stageStates[0][GFXTSSColorOp] = GFXTOPDisable;
  st.shader.free();
  logState(GFXLogOp::SetupGenericState, 0, 0, 0);
}

void GFXDevice::setupGenericShaders(GenericShaderType type) {
  GFXDeviceState& st = gfxState();
  st.genericShader = type;
  // On Direct3D 9 the generic shaders replace a bound shader, so getShader then answers null; on
  // other adapters the bound one stays.
  if (st.adapter == Direct3D9) st.shader.free();
  logState(GFXLogOp::SetupGenericShaders, type, 0, 0);
}
GFXDevice::GenericShaderType GFXDevice::getGenericShaderType() const { return gfxState().genericShader; }

// ---- shaders ---------------------------------------------------------------------------------

void GFXDevice::setShader(GFXShader* shader) {
  gfxState().shader = shader;
  logState(GFXLogOp::SetShader, 0, 0, 0, shader ? shader->getId() : 0);
}
GFXShader* GFXDevice::getShader() const { return gfxState().shader.getPointer(); }
void GFXDevice::disableShaders() {
  gfxState().shader.free();
  logState(GFXLogOp::DisableShaders, 0, 0, 0);
}

namespace {
// Each register takes four floats, so data must hold four for every register stored. Registers
// past the end of the table are cut off: a start two below the limit stores two, however many were
// asked for.
void storeConsts(Point4F* regs, U32 start, const F32* data, U32 count) {
  if (!data) return;
  for (U32 i = 0; i < count && start + i < GFXDevice::SHADER_CONSTANT_COUNT; i++)
    regs[start + i].set(data[i * 4], data[i * 4 + 1], data[i * 4 + 2], data[i * 4 + 3]);
}
}  // namespace

void GFXDevice::setVertexShaderConstF(U32 startRegister, const F32* data, U32 numRegisters) {
  storeConsts(gfxState().vertexConsts, startRegister, data, numRegisters);
  if (logging()) {
    GFXLogEntry e;
    e.op = GFXLogOp::SetVertexShaderConst;
    e.state = S32(startRegister);
    // The count logged is the one asked for, even when storeConsts cut it short or data was null.
    e.count = numRegisters;
    log(e);
  }
}
void GFXDevice::setPixelShaderConstF(U32 startRegister, const F32* data, U32 numRegisters) {
  storeConsts(gfxState().pixelConsts, startRegister, data, numRegisters);
  if (logging()) {
    GFXLogEntry e;
    e.op = GFXLogOp::SetPixelShaderConst;
    e.state = S32(startRegister);
    e.count = numRegisters;
    log(e);
  }
}
Point4F GFXDevice::getVertexShaderConstF(U32 reg) const {
  // A register outside the table reads as a default Point4F instead of touching memory past the
  // end.
  return reg < SHADER_CONSTANT_COUNT ? gfxState().vertexConsts[reg] : Point4F();
}
Point4F GFXDevice::getPixelShaderConstF(U32 reg) const {
  return reg < SHADER_CONSTANT_COUNT ? gfxState().pixelConsts[reg] : Point4F();
}

// ---- clip, viewport, matrices ------------------------------------------------------------------

void GFXDevice::setClipRect(const RectI& rect) {
  // Sets up 2-D drawing in pixels and so replaces the projection, the view and the top world
  // matrix. A caller drawing in 3-D must set its own matrices after this call, or save and restore
  // them around it.
  GFXDeviceState& st = gfxState();
  st.clipRect = rect;
  st.viewport = rect;
  // Orthographic over the rect: x from left to right maps to -1..1, y from top to bottom to 1..-1.
  MatrixF ortho;
  // An empty rect divides by 1 instead of by zero.
  const F32 w = rect.extent.x != 0 ? F32(rect.extent.x) : 1.0f;
  const F32 h = rect.extent.y != 0 ? F32(rect.extent.y) : 1.0f;
  ortho(0, 0) = 2.0f / w;
  // For a rect at x 100 and 200 wide, the scale is 0.01 and the shift -2, so x 100 maps to -1 and
  // x 300 to 1.
  ortho(0, 3) = -1.0f - 2.0f * F32(rect.point.x) / w;
  ortho(1, 1) = -2.0f / h;
  ortho(1, 3) = 1.0f + 2.0f * F32(rect.point.y) / h;
  st.projection = ortho;
  st.view.identity();
  st.worldStack.back().identity();
  if (logging()) {
    GFXLogEntry e;
    e.op = GFXLogOp::SetClipRect;
    e.rect = rect;
    log(e);
  }
}
const RectI& GFXDevice::getClipRect() const { return gfxState().clipRect; }

void GFXDevice::setViewport(const RectI& rect) {
  // Unlike setClipRect, this leaves the clip rect and the matrices alone.
  gfxState().viewport = rect;
  if (logging()) {
    GFXLogEntry e;
    e.op = GFXLogOp::SetViewport;
    e.rect = rect;
    log(e);
  }
}
const RectI& GFXDevice::getViewport() const { return gfxState().viewport; }

void GFXDevice::setProjectionMatrix(const MatrixF& mat) {
  gfxState().projection = mat;
  logState(GFXLogOp::SetProjectionMatrix, 0, 0, 0);
}
const MatrixF& GFXDevice::getProjectionMatrix() const { return gfxState().projection; }

namespace {
// Zero spans (a view of no width) make a zero row rather than a division by zero.
F32 invSpan(F32 a, F32 b) { return a != b ? 1.0f / (a - b) : 0.0f; }
}  // namespace

void GFXDevice::setFrustum(F32 left, F32 right, F32 bottom, F32 top, F32 nearDist, F32 farDist) {
  const F32 w = invSpan(right, left);
  const F32 h = invSpan(top, bottom);
  const F32 d = invSpan(farDist, nearDist);
  // Clip x = (2n x - (r + l) y) / (r - l), clip y likewise from z, clip w = y (the depth).
  MatrixF m;
  m(0, 0) = 2.0f * nearDist * w;
  m(0, 1) = -(right + left) * w;
  m(1, 1) = -(top + bottom) * h;
  m(1, 2) = 2.0f * nearDist * h;
  // Depth runs from 0 at the near plane to 1 at the far one after dividing by w. With near 1 and
  // far 101 the factor is 1.01 and the shift -1.01: y 1 gives 0, and y 101 gives 101, which over w
  // 101 is 1.
  m(2, 1) = farDist * d;
  m(2, 2) = 0.0f;
  m(2, 3) = -nearDist * farDist * d;
  m(3, 1) = 1.0f;
  m(3, 3) = 0.0f;
  GFXDeviceState& st = gfxState();
  st.projection = m;
  // The arguments are kept beside the matrix so getFrustum can return them; the last value is
  // false here and true in setOrtho. setProjectionMatrix does not update this record.
  st.frustum = {left, right, bottom, top, nearDist, farDist, false};
  logState(GFXLogOp::SetFrustum, 0, 0, 0);
}

// Like setFrustum, y is the depth axis and z points up, but w no longer depends on depth, so sizes
// stay the same at any distance.
void GFXDevice::setOrtho(F32 left, F32 right, F32 bottom, F32 top, F32 nearDist, F32 farDist) {
  const F32 w = invSpan(right, left);
  const F32 h = invSpan(top, bottom);
  const F32 d = invSpan(farDist, nearDist);
  MatrixF m;
  m(0, 0) = 2.0f * w;
  m(0, 3) = -(right + left) * w;
  m(1, 1) = 0.0f;
  m(1, 2) = 2.0f * h;
  m(1, 3) = -(top + bottom) * h;
  // Depth is (y - near) / (far - near): with near 10 and far 110, y 60 gives 0.5.
  m(2, 1) = d;
  m(2, 2) = 0.0f;
  m(2, 3) = -nearDist * d;
  GFXDeviceState& st = gfxState();
  st.projection = m;
  st.frustum = {left, right, bottom, top, nearDist, farDist, true};
  logState(GFXLogOp::SetFrustum, 1, 0, 0);
}

const GFXFrustum& GFXDevice::getFrustum() const { return gfxState().frustum; }
void GFXDevice::setViewMatrix(const MatrixF& mat) {
  gfxState().view = mat;
  logState(GFXLogOp::SetViewMatrix, 0, 0, 0);
}
const MatrixF& GFXDevice::getViewMatrix() const { return gfxState().view; }

void GFXDevice::pushWorldMatrix() {
  GFXDeviceState& st = gfxState();
  // A refused push adds nothing, so popping for it would take off an outer caller's matrix.
  if (st.worldStack.size() >= WORLD_STACK_MAX) {
    Con::errorf("GFXDevice::pushWorldMatrix: the world matrix stack is full");
    return;
  }
  // The new top starts as a copy, so multWorld can build on the parent's matrix and a pop brings
  // the parent's back unchanged.
  st.worldStack.push_back(st.worldStack.back());
  logState(GFXLogOp::PushWorldMatrix, S32(st.worldStack.size()), 0, 0);
}
void GFXDevice::popWorldMatrix() {
  GFXDeviceState& st = gfxState();
  if (st.worldStack.size() <= 1) {
    Con::errorf("GFXDevice::popWorldMatrix: no world matrix was pushed");
    return;
  }
  st.worldStack.pop_back();
  logState(GFXLogOp::PopWorldMatrix, S32(st.worldStack.size()), 0, 0);
}
void GFXDevice::setWorldMatrix(const MatrixF& mat) {
  // Changes only the top entry; matrices pushed earlier stay as they are.
  gfxState().worldStack.back() = mat;
  logState(GFXLogOp::SetWorldMatrix, 0, 0, 0);
}
void GFXDevice::multWorld(const MatrixF& mat) {
  MatrixF& top = gfxState().worldStack.back();
  top.mul(mat);
  // Logged as SetWorldMatrix too, so the log does not tell a multiplied matrix from one set
  // outright.
  logState(GFXLogOp::SetWorldMatrix, 0, 0, 0);
}
// The reference is to the top entry itself. Copy the matrix to keep it across a push, a pop or
// resetState.
const MatrixF& GFXDevice::getWorldMatrix() const { return gfxState().worldStack.back(); }
U32 GFXDevice::getWorldStackDepth() const { return U32(gfxState().worldStack.size()); }

// ---- frame and drawing -----------------------------------------------------------------------

void GFXDevice::beginScene() {
  GFXDeviceState& st = gfxState();
  // Cleared before the BeginScene entry is added, which makes that entry the first of the frame;
  // states set earlier keep their values but lose their entries.
  st.log.clear();
  st.inScene = true;
  st.frameCount++;
  logState(GFXLogOp::BeginScene, 0, 0, 0);
}
void GFXDevice::endScene() {
  gfxState().inScene = false;
  logState(GFXLogOp::EndScene, 0, 0, 0);
}
bool GFXDevice::isInScene() const { return gfxState().inScene; }
U32 GFXDevice::getFrameCount() const { return gfxState().frameCount; }

void GFXDevice::clear(U32 flags, ColorI color, F32 z, U32 stencil) {
  // No pixels are kept, so a clear exists only as a log entry. Its rect is the whole active
  // target, not the clip rect.
  if (logging()) {
    GFXLogEntry e;
    e.op = GFXLogOp::Clear;
    e.state = S32(flags);
    e.value = S32(stencil);
    e.depth = z;
    e.color = color;
    const Point2I size = gfxState().active->getSize();
    e.rect.set(0, 0, size.x, size.y);
    log(e);
  }
}

void GFXDevice::drawPrimitive(GFXPrimitiveType type, U32 startVertex, U32 primitiveCount) {
  GFXDeviceState& st = gfxState();
  GFXVertexBuffer* vb = st.vertexBuffer.getPointer();
  // Two strip triangles from vertex 4 need 4 + 4 = 8 vertices, so a buffer of 8 is enough; as a
  // list they need 4 + 6 = 10 and the draw is refused. Refused draws leave an error line and no
  // log entry.
  const U64 needed = U64(startVertex) + GFXVertexCountForPrimitives(type, primitiveCount);
  if (!vb || needed > vb->getNumVerts()) {
    Con::errorf("GFXDevice::drawPrimitive: %u primitives from vertex %u do not fit the vertex buffer",
                primitiveCount, startVertex);
    return;
  }
  if (logging()) {
    GFXLogEntry e;
    e.op = GFXLogOp::DrawPrimitive;
    e.state = type;
    e.start = startVertex;
    e.count = primitiveCount;
    e.objectId = vb->getId();
    e.rect = st.clipRect;
    log(e);
  }
}

// ---- the log ---------------------------------------------------------------------------------

const std::vector<GFXLogEntry>& GFXDevice::getLog() const { return gfxState().log; }
void GFXDevice::clearLog() { gfxState().log.clear(); }
void GFXDevice::setLogEnabled(bool enabled) { gfxState().logEnabled = enabled; }
bool GFXDevice::isLogEnabled() const { return gfxState().logEnabled; }
bool GFXDevice::logging() const { return gfxState().logEnabled; }

// Uses the target active at this moment, so setters that switch targets change the state first and
// log second.
void GFXDevice::log(const GFXLogEntry& entry) { logInto(entry, getDrawTargetId()); }

void GFXDevice::logInto(const GFXLogEntry& entry, U32 target) {
  GFXDeviceState& st = gfxState();
  // Callers that test logging() beforehand only save the work of filling an entry; this check is
  // the one that keeps a disabled log from growing.
  if (!st.logEnabled) return;
  st.log.push_back(entry);
  // The stamp overrides whatever target the entry carried.
  st.log.back().target = target;
}

void GFXDevice::logState(GFXLogOp op, S32 state, S32 stage, S32 value, U32 objectId) {
  if (!logging()) return;
  GFXLogEntry e;
  e.op = op;
  e.state = state;
  e.stage = stage;
  e.value = value;
  e.objectId = objectId;
  log(e);
}

// Covers only entries still in the log, so beginScene and clearLog start the count again. Target 0
// counts the draws that went to no texture.
U32 GFXDevice::countDrawsInto(U32 target) const {
  U32 n = 0;
  for (const GFXLogEntry& e : gfxState().log)
    if (e.isDraw() && e.target == target) n++;
  return n;
}

// ---- small helpers ---------------------------------------------------------------------------

U32 GFXFormatBytesPerPixel(GFXFormat format) {
  switch (format) {
    case GFXFormatR8G8B8:
      return 3;
    case GFXFormatR5G6B5:
      return 2;
    case GFXFormatA8:
    case GFXFormatL8:
      return 1;
    case GFXFormatD24S8:
      // Gives a GBitmap of this format no bytes at all, so its getAddress answers null for every
      // pixel.
      return 0;
    case GFXFormatR8G8B8A8:
    case GFXFormatR8G8B8X8:
      return 4;
    default:
      return 4;
  }
}

// In 64 bits: a count near the top of U32 must not wrap into a small vertex total.
U64 GFXVertexCountForPrimitives(GFXPrimitiveType type, U32 primitiveCount) {
  const U64 n = primitiveCount;
  // No primitives need no vertices; without this, a strip of none would ask for one or two.
  if (n == 0) return 0;
  switch (type) {
    case GFXPointList:
      return n;
    case GFXLineList:
      return n * 2;
    case GFXLineStrip:
      return n + 1;
    case GFXTriangleList:
      return n * 3;
    case GFXTriangleStrip:
    case GFXTriangleFan:
      // The first triangle takes three vertices and each further one adds one: 4 triangles need 6.
      return n + 2;
  }
  return n;
}
