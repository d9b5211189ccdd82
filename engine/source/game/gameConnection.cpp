/*
 * Ties a client to the object it controls and the one it sees from, and exchanges moves for object
 * state. On the client, collectMove queues moves until writePacket sends them; on the server,
 * readPacket queues them for getNextMove, oldest first. The server answers with the control
 * object's state, the screen flashes and the camera object, which the client looks up among its
 * ghosts. Which half runs depends on isConnectionToServer(), and each reader must take its fields
 * exactly in the writer's order.
 */
#include "game/gameConnection.h"

#include "core/bitStream.h"
#include "game/gameBase.h"
#include "game/moveManager.h"
#include "math/mMathFn.h"
#include "math/mMatrix.h"

IMPLEMENT_CONOBJECT(GameConnection);

GameConnection::GameConnection() = default;

GameConnection::~GameConnection() = default;

void GameConnection::consoleInit() { MoveManager::bindVariables(); }

void GameConnection::onRemove() {
  // Lets go of both objects before the parent removes the connection: the control object forgets
  // this client, and the scope object ends up null.
  setCameraObject(nullptr);
  setControlObject(nullptr);
  Parent::onRemove();
}

GameConnection* GameConnection::getConnectionToServer() {
  return dynamic_cast<GameConnection*>(NetConnection::getConnectionToServer());
}

GameConnection* GameConnection::getLocalClientConnection() {
  return dynamic_cast<GameConnection*>(NetConnection::getLocalClientConnection());
}

// ---- control object ----------------------------------------------------------------------------

GameBase* GameConnection::getControlObject() const { return mControlObject.getObject(); }

GameBase* GameConnection::getCameraObject() const { return mCameraObject.getObject(); }

GameBase* GameConnection::getViewObject() const {
  GameBase* camera = getCameraObject();
  return camera ? camera : getControlObject();
}

void GameConnection::getConnectionObjects(std::vector<NetObject*>* out) {
  if (GameBase* obj = getControlObject())
    out->push_back(obj);
  GameBase* camera = getCameraObject();
  // One object in both roles is listed once.
  if (camera && camera != getControlObject())
    out->push_back(camera);
}

void GameConnection::setCameraObject(GameBase* obj) {
  mCameraObject = obj;
  // Scope follows the view, so clearing the camera object falls back to the control object.
  setScopeObject(getViewObject());
}

void GameConnection::setControlObject(GameBase* obj) {
  GameBase* old = mControlObject.getObject();
  if (old == obj)
    return;
  // The object may already belong to another client, whose claim must not be wiped.
  if (old && old->getControllingClient() == this)
    old->setControllingClient(nullptr);
  if (obj) {
    // Nothing else may control it: its previous client lets go first.
    GameConnection* previous = obj->getControllingClient();
    // Comes back into this method on the previous connection, which clears the object's client and
    // its own scope before this connection is named below. The last test keeps the previous client
    // from losing a different object it controls by now.
    if (previous && previous != this && previous->getControlObject() == obj)
      previous->setControlObject(nullptr);
    obj->setControllingClient(this);
  }
  mControlObject = obj;
  // A set camera object stays what the client sees from.
  setScopeObject(getViewObject());
}

void GameConnection::setFirstPerson(bool firstPerson) {
  // Setting the same value again does not raise the changed flag, so nothing extra is sent.
  if (mFirstPerson == firstPerson)
    return;
  mFirstPerson = firstPerson;
  mFirstPersonChanged = true;
}

bool GameConnection::getControlCameraTransform(F32, MatrixF* mat) {
  // Uses the view object, so a set camera object wins here, whereas the field of view functions
  // below start from the control object.
  GameBase* obj = getViewObject();
  if (!obj)
    return false;
  F32 pos = mFirstPerson ? 0.0f : 1.0f;
  obj->getCameraTransform(&pos, mat);
  return true;
}

namespace {
// The end of the control chain: the object whose camera the client sees.
GameBase* lastControlled(GameBase* obj) {
  // If A drives B and B drives nothing, the result is B; a null start gives null.
  GameBase* last = nullptr;
  // The chain is short; the bound only guards against a chain that loops.
  for (U32 depth = 0; obj && depth < 64; ++depth) {
    last = obj;
    obj = obj->getControlObject();
  }
  return last;
}
}  // namespace

bool GameConnection::getControlCameraFov(F32* fov) {
  GameBase* obj = lastControlled(getControlObject());
  if (!obj)
    return false;
  *fov = obj->getCameraFov();
  return true;
}

bool GameConnection::setControlCameraFov(F32 fov) {
  GameBase* obj = lastControlled(getControlObject());
  if (!obj)
    return false;
  obj->setCameraFov(fov);
  return true;
}

bool GameConnection::isValidControlCameraFov(F32 fov) {
  GameBase* obj = lastControlled(getControlObject());
  return obj && obj->isValidCameraFov(fov);
}

// ---- moves -------------------------------------------------------------------------------------

Move GameConnection::collectMove() {
  Move move = MoveManager::takeMove();
  mPendingMoves.push_back(move);
  // When packets are not going out, the oldest move is dropped to make room for the newest.
  if (mPendingMoves.size() > MaxMoveQueueSize)
    mPendingMoves.erase(mPendingMoves.begin());
  return move;
}

bool GameConnection::getNextMove(Move* move) {
  // An empty queue leaves the caller's move untouched.
  if (mMoveQueue.empty())
    return false;
  *move = mMoveQueue.front();
  mMoveQueue.pop_front();
  return true;
}

void GameConnection::pushMove(const Move& move) {
  // Added first and trimmed after, so a full queue loses its oldest move, never the new one.
  mMoveQueue.push_back(move);
  if (mMoveQueue.size() > MaxMoveQueueSize)
    mMoveQueue.pop_front();
}

// ---- packets -----------------------------------------------------------------------------------

void GameConnection::writeFirstPerson(BitStream* stream) {
  if (stream->writeFlag(mFirstPersonChanged))
    stream->writeFlag(mFirstPerson);
  // Cleared once written, so the value goes into one packet per change and other packets spend a
  // single false bit.
  mFirstPersonChanged = false;
}

void GameConnection::readFirstPerson(BitStream* stream) {
  // Assigned directly rather than through setFirstPerson, so a received value is not marked as
  // changed and sent back.
  if (stream->readFlag())
    mFirstPerson = stream->readFlag();
}

void GameConnection::writePacket(BitStream* stream) {
  if (isConnectionToServer()) {
    // Each move against the one before it, the first against the null move.
    stream->writeInt(S32(mPendingMoves.size()), MoveCountBits);
    const Move* base = nullptr;
    for (const Move& move : mPendingMoves) {
      // Packing against the previous move means the reader can only decode the moves in sequence.
      // The base pointer stays valid because the queue is not altered until the loop ends.
      move.pack(stream, base);
      base = &move;
    }
    mPendingMoves.clear();
  } else {
    GameBase* obj = getControlObject();
    // An object the client has no ghost for is written as no control object, and the client then
    // clears its own.
    S32 ghostIndex = obj ? getGhostIndex(obj) : -1;
    if (stream->writeFlag(ghostIndex != -1)) {
      stream->writeInt(ghostIndex, GhostIdBitSize);
      obj->writePacketData(this, stream);
      // The flashes ride with the control object's state; white-out is sent in 0..1.5 as 0..1.
      F32 flash = mClampF(mDamageFlash, 0.0f, 1.0f);
      F32 whiteOut = mClampF(mWhiteOut, 0.0f, 1.5f);
      if (stream->writeFlag(flash > 0.0f || whiteOut > 0.0f)) {
        if (stream->writeFlag(flash > 0.0f))
          stream->writeFloat(flash, 7);
        // A white-out of 0.75 is sent as 0.5 in 7 bits and multiplied by 1.5 again by the reader,
        // giving about 0.75.
        if (stream->writeFlag(whiteOut > 0.0f))
          stream->writeFloat(whiteOut / 1.5f, 7);
      }
    }
    writeCameraObject(stream);
  }
  writeFirstPerson(stream);
  Parent::writePacket(stream);
}

void GameConnection::writeCameraObject(BitStream* stream) {
  GameBase* camera = getCameraObject();
  const S32 ghostIndex = camera ? getGhostIndex(camera) : -1;
  if (stream->writeFlag(ghostIndex != -1)) {
    stream->writeInt(ghostIndex, GhostIdBitSize);
    camera->writePacketData(this, stream);
  }
}

bool GameConnection::readCameraObject(BitStream* stream) {
  if (!stream->readFlag()) {
    // An absent camera is an instruction, not a gap: the client returns to seeing from its control
    // object.
    setCameraObject(nullptr);
    return true;
  }
  const S32 ghostIndex = stream->readInt(GhostIdBitSize);
  GameBase* camera = dynamic_cast<GameBase*>(resolveGhost(ghostIndex));
  // The index may name no ghost, a ghost that is not a GameBase, or come from beyond the end of
  // the data. Nothing is assigned in these cases, and reading stops because only the object knows
  // how long its state is.
  if (!camera || !stream->isValid()) {
    setLastError("Invalid packet GameConnection::readPacket() (camera object)");
    return false;
  }
  setCameraObject(camera);
  camera->readPacketData(this, stream);
  return true;
}

void GameConnection::readPacket(BitStream* stream) {
  if (isConnectionToServer()) {
    if (stream->readFlag()) {
      S32 ghostIndex = stream->readInt(GhostIdBitSize);
      GameBase* obj = dynamic_cast<GameBase*>(resolveGhost(ghostIndex));
      if (!obj || !stream->isValid()) {
        setLastError("Invalid packet GameConnection::readPacket() (control object)");
        return;
      }
      setControlObject(obj);
      obj->readPacketData(this, stream);
      // Reset first because a missing flag means zero; otherwise the last flash would stay on
      // screen.
      mDamageFlash = 0.0f;
      mWhiteOut = 0.0f;
      if (stream->readFlag()) {
        if (stream->readFlag())
          mDamageFlash = stream->readFloat(7);
        if (stream->readFlag())
          mWhiteOut = stream->readFloat(7) * 1.5f;
      }
    } else {
      setControlObject(nullptr);
    }
    if (!readCameraObject(stream))
      return;
  } else {
    S32 count = stream->readInt(MoveCountBits);
    Move prev = NullMove;
    for (S32 i = 0; i < count && stream->isValid(); ++i) {
      Move move;
      // The first move is decoded against null and later ones against their predecessor, mirroring
      // writePacket.
      move.unpack(stream, i ? &prev : nullptr);
      // Checked before queueing, so a move cut short by the end of the data is never played.
      if (!stream->isValid())
        break;
      pushMove(move);
      prev = move;
    }
  }
  readFirstPerson(stream);
  // Stops before the parent reads its part, since after an error the stream position can't be
  // relied on.
  if (hasError())
    return;
  Parent::readPacket(stream);
}

// ---- script ------------------------------------------------------------------------------------

ConsoleMethod(GameConnection, setControlObject, bool, 3, 3, "(GameBase object)") {
  GameBase* obj = nullptr;
  // An id that finds no GameBase returns false and leaves the current control object in place.
  if (!Sim::findObject(argv[2], obj))
    return false;
  object->setControlObject(obj);
  return true;
}

ConsoleMethod(GameConnection, setCameraObject, bool, 3, 3, "(GameBase object)") {
  GameBase* obj = nullptr;
  if (!Sim::findObject(argv[2], obj))
    return false;
  object->setCameraObject(obj);
  return true;
}

ConsoleMethod(GameConnection, getControlObject, S32, 2, 2, "()") {
  GameBase* obj = object->getControlObject();
  // Scripts get 0 when nothing is controlled.
  return obj ? S32(obj->getId()) : 0;
}
