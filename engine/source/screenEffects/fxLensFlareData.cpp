/*
 * Carries the flare's settings from script to the client's screen. Script fills the fields
 * registered in initPersistFields, packData writes them to the stream, unpackData reads them back,
 * and preload loads the textures that drawGlow binds. hasLayer decides which layers are sent and
 * loaded, so an unused one costs a single flag. packData and unpackData must handle the same
 * values in the same order and types, because the stream carries no names to match them by.
 */
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/bitStream.h"
#include "core/stringTable.h"
#include "gfx/gfxTextureProfile.h"
#include "screenEffects/fxLensFlare.h"

IMPLEMENT_CO_DATABLOCK_V1(fxLensFlareData);
IMPLEMENT_CONSOLETYPE(fxLensFlareData);

// Texture names and blend modes have no initialiser in the class. hasLayer follows the name
// pointer, so it must be set before packData or preload can run.
fxLensFlareData::fxLensFlareData() {
  for (S32 i = 0; i < MaxLayers; i++) {
    mGlowColour[i].set(1.0f, 1.0f, 1.0f, 1.0f);
    mGlowTexture[i] = StringTable->insert("");
    mGlowBlendMode[i] = 1;
  }
}

void fxLensFlareData::initPersistFields() {
  Parent::initPersistFields();
  addField("Radius", TypeF32, Offset(mRadius, fxLensFlareData));
  addField("BorderAmount", TypeS32, Offset(mBorderAmount, fxLensFlareData));
  addField("CenterAmount", TypeS32, Offset(mCenterAmount, fxLensFlareData));
  addField("ApplyWhiteout", TypeS32, Offset(mApplyWhiteout, fxLensFlareData));
  addGroup("Glows");
  // The MaxLayers argument makes this an array field, indexed 0 to 14 from script.
  addField("GlowWidth", TypeF32, Offset(mGlowWidth, fxLensFlareData), MaxLayers);
  addField("GlowRotate", TypeF32, Offset(mGlowRotate, fxLensFlareData), MaxLayers);
  addField("GlowColour", TypeColorF, Offset(mGlowColour, fxLensFlareData), MaxLayers);
  addField("GlowSize", TypeF32, Offset(mGlowSize, fxLensFlareData), MaxLayers);
  addField("GlowOffset", TypeF32, Offset(mGlowOffset, fxLensFlareData), MaxLayers);
  addField("GlowTexture", TypeFilename, Offset(mGlowTexture, fxLensFlareData), MaxLayers);
  addField("Glow3D", TypeS32, Offset(mGlow3D, fxLensFlareData), MaxLayers);
  addField("GlowBlendMode", TypeS32, Offset(mGlowBlendMode, fxLensFlareData), MaxLayers);
  addField("BorderAffectToInScale", TypeS32, Offset(mBorderAffectToInScale, fxLensFlareData), MaxLayers);
  addField("BorderAffectToIntensity", TypeS32, Offset(mBorderAffectToIntensity, fxLensFlareData), MaxLayers);
  addField("OffCenterAffectToIntensity", TypeS32, Offset(mOffCenterAffectToIntensity, fxLensFlareData), MaxLayers);
  addField("ZAffectToIntensity", TypeS32, Offset(mZAffectToIntensity, fxLensFlareData), MaxLayers);
  addField("ZAffectToScale", TypeS32, Offset(mZAffectToScale, fxLensFlareData), MaxLayers);
  endGroup("Glows");
}

void fxLensFlareData::packData(BitStream* stream) {
  Parent::packData(stream);
  stream->write(mRadius);
  stream->write(mBorderAmount);
  stream->write(mCenterAmount);
  stream->write(mApplyWhiteout);
  for (S32 i = 0; i < MaxLayers; i++) {
    if (!stream->writeFlag(hasLayer(i)))
      continue;
    stream->writeString(mGlowTexture[i]);
    stream->write(mGlowWidth[i]);
    // Colours travel as one byte per channel, so the receiver gets one of 256 steps and not the
    // exact float.
    const ColorI colour = mGlowColour[i];
    stream->write(colour.red);
    stream->write(colour.green);
    stream->write(colour.blue);
    stream->write(colour.alpha);
    stream->write(mGlowSize[i]);
    stream->write(mGlowOffset[i]);
    stream->write(mGlowRotate[i]);
    stream->write(mGlow3D[i]);
    stream->write(mGlowBlendMode[i]);
    stream->write(mBorderAffectToInScale[i]);
    stream->write(mBorderAffectToIntensity[i]);
    stream->write(mOffCenterAffectToIntensity[i]);
    stream->write(mZAffectToIntensity[i]);
    stream->write(mZAffectToScale[i]);
  }
}

void fxLensFlareData::unpackData(BitStream* stream) {
  Parent::unpackData(stream);
  stream->read(&mRadius);
  stream->read(&mBorderAmount);
  stream->read(&mCenterAmount);
  stream->read(&mApplyWhiteout);
  // A layer sent without its record keeps what this datablock already holds.
  for (S32 i = 0; i < MaxLayers; i++) {
    if (!stream->readFlag())
      continue;
    // readSTString returns a string table entry, so the pointer stays valid after the stream is
    // gone.
    mGlowTexture[i] = stream->readSTString();
    stream->read(&mGlowWidth[i]);
    ColorI colour;
    stream->read(&colour.red);
    stream->read(&colour.green);
    stream->read(&colour.blue);
    stream->read(&colour.alpha);
    mGlowColour[i] = colour;
    stream->read(&mGlowSize[i]);
    stream->read(&mGlowOffset[i]);
    // Rotation is read after size and offset, unlike its place in the field list, to match
    // packData.
    stream->read(&mGlowRotate[i]);
    stream->read(&mGlow3D[i]);
    stream->read(&mGlowBlendMode[i]);
    stream->read(&mBorderAffectToInScale[i]);
    stream->read(&mBorderAffectToIntensity[i]);
    stream->read(&mOffCenterAffectToIntensity[i]);
    stream->read(&mZAffectToIntensity[i]);
    stream->read(&mZAffectToScale[i]);
  }
}

// Layers load in index order. On a failure the earlier ones keep their textures, the later ones
// are not tried, and the file name goes to the console, not to errorBuffer.
bool fxLensFlareData::preload(bool server, char errorBuffer[256]) {
  if (!Parent::preload(server, errorBuffer))
    return false;
  // Only the client draws.
  if (server)
    return true;
  for (S32 i = 0; i < MaxLayers; i++) {
    if (!hasLayer(i))
      continue;
    if (!mTextures[i].set(mGlowTexture[i], &GFXDefaultStaticDiffuseProfile)) {
      Con::printf("fxLensFlare: Error loading %s", mGlowTexture[i]);
      return false;
    }
  }
  return true;
}
