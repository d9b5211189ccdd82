#pragma once
// The base of every game object and of its datablock. A GameBase lives on the server's or the
// client's process list, ticks every 32 ms (with a move when a client controls it), and sends its
// scale and datablock to its ghost.

#include "console/consoleTypes.h"
#include "console/sim/simDataBlock.h"
#include "math/mPoint3.h"
#include "sceneGraph/sceneObject.h"

class BitStream;
class GameConnection;
class MatrixF;
class ProcessList;
struct Move;

class GameBaseData : public SimDataBlock {
  typedef SimDataBlock Parent;

public:
  GameBaseData();
  DECLARE_CONOBJECT(GameBaseData);
  // "category".
  static void initPersistFields();

  // Clears the received mark once the datablock is complete again.
  bool preload(bool server, char errorBuffer[256]) override;
  // GameBaseData sends nothing of its own; unpacking marks the datablock as received.
  void packData(BitStream* stream) override;
  void unpackData(BitStream* stream) override;

  // The editor category, compared by name by the game ("Interactive", "PlatformObjects").
  StringTableEntry category;
  // Set by unpackData, cleared by preload: until then references in the datablock are still ids.
  bool received = false;
};
DECLARE_CONSOLETYPE(GameBaseData);

class GameBase : public SceneObject {
  typedef SceneObject Parent;

public:
  enum GameBaseMasks : U32 {
    ScaleMask = BIT(0),
    InitialUpdateMask = BIT(1),
    DataBlockMask = BIT(2),
    NoWarpMask = BIT(7),
  };

  GameBase();
  ~GameBase() override;
  DECLARE_CONOBJECT(GameBase);
  // "nameTag" and "dataBlock".
  static void initPersistFields();

  // Needs a datablock. A server object takes it through onNewDataBlock; a ghost got it from its
  // first update. Joins the server or the client process list.
  bool onAdd() override;
  void onRemove() override;

  // ---- datablock ------------------------------------------------------------------------------
  GameBaseData* getDataBlock() const { return mDataBlock; }
  bool usesDataBlock(const SimDataBlock* block) const override;
  // Before the object is added (and not a ghost) the datablock is only stored; afterwards a new
  // one goes through onNewDataBlock. False when that refuses it.
  bool setDataBlock(GameBaseData* dptr);
  // Takes the datablock and marks it for the ghosts; false for none. Subclasses extend it and
  // call scriptOnNewDataBlock themselves once they are done.
  virtual bool onNewDataBlock(GameBaseData* dptr);
  // The datablock's script methods, with this object's id; server objects only.
  void scriptOnAdd();
  void scriptOnNewDataBlock();
  void scriptOnRemove();

  StringTableEntry getNameTag() const { return mNameTag; }

  // ---- scale ----------------------------------------------------------------------------------
  // On a server object a change marks ScaleMask.
  void setScale(const Point3F& scale) override;

  // ---- network --------------------------------------------------------------------------------
  // Scale (three raw floats) and the datablock id (ranged 3..1026), each behind a flag.
  U32 packUpdate(NetConnection* conn, U32 mask, BitStream* stream) override;
  // An unknown datablock id ends the connection.
  void unpackUpdate(NetConnection* conn, BitStream* stream) override;
  F32 getUpdatePriority(CameraScopeQuery* focus, U32 updateMask, S32 updateSkips) override;
  // The control object's full state, sent only to the client that controls it, first in a packet.
  virtual void writePacketData(GameConnection* conn, BitStream* stream);
  virtual void readPacketData(GameConnection* conn, BitStream* stream);

  // ---- ticks ----------------------------------------------------------------------------------
  // Every 32 ms: with the move of the controlling client, or none.
  virtual void processTick(const Move* move);
  // Client, every frame: delta is how far back from the last tick the frame lies (0..1).
  virtual void interpolateTick(F32 delta);
  // Client, every frame: dt seconds since the last frame.
  virtual void advanceTime(F32 dt);

  // Tick after obj on the same list. One link is kept, the last set; a link to this object
  // itself clears it, and a link that would close a loop drops the link that led back here.
  void processAfter(GameBase* obj);
  void clearProcessAfter();
  GameBase* getProcessAfter() const { return mAfterObject; }
  // An object that another drives does not tick on its own.
  void setProcessTick(bool tick) { mProcessTick = tick; }
  bool isProcessingTick() const { return mProcessTick; }
  ProcessList* getProcessList() const { return mProcessList; }

  // ---- control --------------------------------------------------------------------------------
  GameConnection* getControllingClient() const;
  virtual void setControllingClient(GameConnection* client);
  // The object that drives this one; while set, this object is ticked by it and ticks after it.
  GameBase* getControllingObject() const { return mControllingObject; }
  void setControllingObject(GameBase* obj);
  // The object this one drives; none by default.
  virtual GameBase* getControlObject() { return nullptr; }

  // ---- camera ---------------------------------------------------------------------------------
  // What a connection views through when this is its control object. Degrees.
  virtual F32 getDefaultCameraFov() { return 90.0f; }
  virtual F32 getCameraFov() { return 90.0f; }
  virtual void setCameraFov(F32) {}
  virtual bool isValidCameraFov(F32) { return true; }
  // pos 0 is first person, 1 third person. A bare GameBase has no place: the identity.
  virtual void getCameraTransform(F32* pos, MatrixF* mat);

  // ---- editor ---------------------------------------------------------------------------------
  // The mission editor opening and closing; nothing by default.
  virtual void onEditorEnable() {}
  virtual void onEditorDisable() {}

private:
  friend class ProcessList;
  // dataBlock writes after registration go through setDataBlock.
  static bool setDataBlockProperty(ConsoleObject* obj, const char* data);

  SimObjectPtr<GameBaseData> mDataBlock;
  StringTableEntry mNameTag;
  ProcessList* mProcessList = nullptr;
  SimObjectPtr<GameBase> mAfterObject;
  bool mProcessTick = true;
  SimObjectPtr<GameConnection> mControllingClient;
  SimObjectPtr<GameBase> mControllingObject;
};
