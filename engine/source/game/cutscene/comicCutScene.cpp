/*
 * Registers the script fields of the three comic cut scene datablocks and gives their strings a
 * defined start value. CutScene and Pane add nothing to the datablock stream. Image adds its four
 * placement values, which packData and unpackData handle in the same order and width.
 */
#include "game/cutscene/comicCutScene.h"

#include "core/bitStream.h"
#include "core/stringTable.h"

IMPLEMENT_CO_DATABLOCK_V1(CutScene);
IMPLEMENT_CONSOLETYPE(CutScene);
IMPLEMENT_CO_DATABLOCK_V1(Pane);
IMPLEMENT_CONSOLETYPE(Pane);
IMPLEMENT_CO_DATABLOCK_V1(Image);
IMPLEMENT_CONSOLETYPE(Image);

namespace {
constexpr S32 PlacementBits = 6;
}

CutScene::CutScene() : audioName(EmptyString) {
  // The array elements have no initializer of their own, so without this loop unset slots would
  // hold indeterminate pointers.
  for (StringTableEntry& name : paneNames) name = EmptyString;
}

void CutScene::initPersistFields() {
  Parent::initPersistFields();
  addField("NoOfPanes", TypeF32, Offset(noOfPanes, CutScene));
  // The element count makes this one indexed field, which scripts address as CPaneNames[0] to
  // CPaneNames[49].
  addField("CPaneNames", TypeString, Offset(paneNames, CutScene), MaxPanes);
  addField("CTime", TypeS32, Offset(time, CutScene));
  addField("CAudioName", TypeFilename, Offset(audioName, CutScene));
}

Pane::Pane() : audioName(EmptyString) {
  for (StringTableEntry& name : imageNames) name = EmptyString;
}

void Pane::initPersistFields() {
  Parent::initPersistFields();
  addField("NoOfImages", TypeF32, Offset(noOfImages, Pane));
  addField("PImageNames", TypeString, Offset(imageNames, Pane), MaxImages);
  addField("PTime", TypeS32, Offset(time, Pane));
  addField("PAudioName", TypeFilename, Offset(audioName, Pane));
}

Image::Image() : filename(EmptyString), audioName(EmptyString) {}

void Image::initPersistFields() {
  Parent::initPersistFields();
  addField("filename", TypeFilename, Offset(filename, Image));
  addField("xPosition", TypeF32, Offset(xPosition, Image));
  addField("yPosition", TypeF32, Offset(yPosition, Image));
  addField("xExtent", TypeF32, Offset(xExtent, Image));
  addField("yExtent", TypeF32, Offset(yExtent, Image));
  addField("ImageTime", TypeS32, Offset(imageTime, Image));
  addField("AudioName", TypeFilename, Offset(audioName, Image));
}

void Image::packData(BitStream* stream) {
  Parent::packData(stream);
  // The order in this list is the wire format, so a change here needs the same change in
  // unpackData.
  for (F32 value : {xPosition, yPosition, xExtent, yExtent}) stream->writeFloat(value, PlacementBits);
}

void Image::unpackData(BitStream* stream) {
  Parent::unpackData(stream);
  // Looping over pointers lets each value read land in its member; looping over plain values would
  // fill temporary copies.
  for (F32* value : {&xPosition, &yPosition, &xExtent, &yExtent}) *value = stream->readFloat(PlacementBits);
}
