#pragma once
// The game's connection between the server half and the client half. The server side owns the
// control object of the client and sends its full state first in every packet; the client side
// builds a move every tick from the scripts' input, predicts its control object with it and
// sends it to the server, where the control object ticks with it.

#include <deque>
#include <vector>

#include "game/move.h"
#include "sim/netConnection.h"

class GameBase;
class MatrixF;

class GameConnection : public NetConnection {
  typedef NetConnection Parent;

public:
  // Moves waiting to be sent or to be ticked; older ones are dropped beyond this.
  static constexpr U32 MaxMoveQueueSize = 63;
  static constexpr S32 MoveCountBits = 6;

  GameConnection();
  ~GameConnection() override;
  DECLARE_CONOBJECT(GameConnection);
  // Binds the $move:: input variables.
  static void consoleInit();

  void onRemove() override;

  static GameConnection* getConnectionToServer();
  static GameConnection* getLocalClientConnection();

  // ---- control object -------------------------------------------------------------------------
  // Takes obj from the client that controlled it before, makes this connection its controlling
  // client and views the world through it. On the client side the packets set it.
  void setControlObject(GameBase* obj);
  GameBase* getControlObject() const;
  // The object the client views through in place of the control object (none: the control
  // object). It is the scope object while set. On the client side the packets set it.
  void setCameraObject(GameBase* obj);
  GameBase* getCameraObject() const;
  // The control object and the camera object reach their client whatever their class: the
  // client predicts and views through them.
  void getConnectionObjects(std::vector<NetObject*>* out) override;
  // First person or third; a change travels to the other side with the next packet.
  void setFirstPerson(bool firstPerson);
  bool isFirstPerson() const { return mFirstPerson; }

  // The camera of the camera object, else of the control object: false without either.
  bool getControlCameraTransform(F32 dt, MatrixF* mat);
  // What the client views through: the camera object, else the control object.
  GameBase* getViewObject() const;
  // Degrees, from the last object in the control chain.
  bool getControlCameraFov(F32* fov);
  bool setControlCameraFov(F32 fov);
  bool isValidControlCameraFov(F32 fov);

  // ---- screen flashes -------------------------------------------------------------------------
  // Damage flash (0..1) and white-out (0..1.5) come from the server with the control object's
  // state and replace the client's values; blackout (0..1) stays on its side.
  F32 getDamageFlash() const { return mDamageFlash; }
  void setDamageFlash(F32 flash) { mDamageFlash = flash; }
  F32 getWhiteOut() const { return mWhiteOut; }
  void setWhiteOut(F32 whiteOut) { mWhiteOut = whiteOut; }
  F32 getBlackOut() const { return mBlackOut; }
  void setBlackOut(F32 blackOut) { mBlackOut = blackOut; }

  // ---- AI -------------------------------------------------------------------------------------
  // A server-side connection without a client: whatever drives it pushes its moves.
  void setAIControlled(bool ai) { mAIControlled = ai; }
  bool isAIControlled() const { return mAIControlled; }

  // ---- moves ----------------------------------------------------------------------------------
  // Client side, once per tick: the move from the scripts' input, kept for the next packet.
  Move collectMove();
  // Server side: the oldest move received and not yet ticked; false when there is none.
  virtual bool getNextMove(Move* move);
  // Server side: a move to tick, as the packets deliver them (AI connections get theirs here).
  void pushMove(const Move& move);
  U32 getMoveQueueSize() const { return U32(mMoveQueue.size()); }
  U32 getPendingMoveCount() const { return U32(mPendingMoves.size()); }

  // ---- packets --------------------------------------------------------------------------------
  // Server side first writes the control object (its ghost index and packet data) with the
  // flashes; client side first writes its moves. Both then the first-person flag when it changed.
  void writePacket(BitStream* stream) override;
  void readPacket(BitStream* stream) override;

private:
  void writeFirstPerson(BitStream* stream);
  void readFirstPerson(BitStream* stream);
  // The camera object's ghost index and packet data, after the control object's.
  void writeCameraObject(BitStream* stream);
  bool readCameraObject(BitStream* stream);

  SimObjectPtr<GameBase> mControlObject;
  SimObjectPtr<GameBase> mCameraObject;
  bool mFirstPerson = false;
  bool mFirstPersonChanged = false;
  F32 mDamageFlash = 0.0f;
  F32 mWhiteOut = 0.0f;
  F32 mBlackOut = 0.0f;
  bool mAIControlled = false;
  std::deque<Move> mMoveQueue;      // server side: received, not yet ticked
  std::vector<Move> mPendingMoves;  // client side: built, not yet sent
};
