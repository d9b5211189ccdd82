/*
 * Declares an animation cue's script fields and sends the cue as actor reference, name and delay.
 * The received values go into a record of their own, so getActor still looks at the declared
 * reference.
 */
#include "game/cutscene/cutAnimObject.h"

#include "core/bitStream.h"
#include "core/stringTable.h"
#include "game/cutscene/csCharacter.h"
#include "game/cutscene/cutSceneFields.h"

IMPLEMENT_CO_DATABLOCK_V1(cutanimobject);
IMPLEMENT_CONSOLETYPE(cutanimobject);

using namespace CutSceneFields;

// Starts as an interned string and not as null, so packData has text to write even when no script
// set the name.
cutanimobject::cutanimobject() : animationName(StringTable->insert("0")) {}

void cutanimobject::initPersistFields() {
  Parent::initPersistFields();
  addField("animationobject", TypeSimObjectPtr, Offset(animationObject, cutanimobject));
  addField("animationname", TypeString, Offset(animationName, cutanimobject));
  addField("delay", TypeS32, Offset(delay, cutanimobject));
}

CSCharacter* cutanimobject::getActor() const { return dynamic_cast<CSCharacter*>(animationObject.getObject()); }

void cutanimobject::packData(BitStream* stream) {
  Parent::packData(stream);
  writeReference(stream, animationObject.getObject());
  stream->writeString(animationName);
  stream->writeInt(delay, IntegerBits);
}

void cutanimobject::unpackData(BitStream* stream) {
  Parent::unpackData(stream);
  Received r;
  r.animationObject = readReference(stream);
  // The name comes back as a string table entry, so the stored pointer stays valid after the
  // stream is gone.
  r.animationName = stream->readSTString(true);
  r.delay = stream->readInt(IntegerBits);
  mReceived = r;
}
