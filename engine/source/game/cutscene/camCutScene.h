#pragma once
// A camera-node cut scene: up to ten nodes that the scripts play one per call. Each node writes
// the cut-scene drive's console variables, which the advanced camera follows frame by frame.

#include "console/consoleTypes.h"
#include "console/sim/simDataBlock.h"

class AdvancedCamera;
class CSCharacter;
class cameranode;

// The node and cue indices are shared by every cut scene.
struct CutSceneState {
  S32 nodeIndex = 0;  // the node the next playcutscene plays
  S32 cueIndex = 0;   // the cue the next playanimation plays
  S32 delayTime = 0;  // $delayTime: the delay x 100 of the cue last handed to the scripts

  static CutSceneState& get();
  static void reset();
};

class camcutscene : public SimDataBlock {
  typedef SimDataBlock Parent;

 public:
  static constexpr S32 MaxNodes = 10;

  camcutscene() = default;
  DECLARE_CONOBJECT(camcutscene);
  // The object fields, then "Cutscenecam", "NumberOfNodes", "Camnode1".."Camnode10".
  static void initPersistFields();
  // Binds $delayTime.
  static void consoleInit();

  // Plays the next node, or ends the cut scene past the last one (or without a camera).
  void playCutScene();
  // Ends the cut scene: "rollback", node index 0, NumberOfNodes 0.
  void stopCutScene();
  // The next cue of the node played last, on the current animated object; the cue index cycles
  // through the node's cues. Nothing before a node has been played.
  void playAnimation();
  // The actor of the last cue the nodes examined.
  CSCharacter* getCurrentAnimated() const;

  // The camera reference, NumberOfNodes in 9 bits and the node references.
  void packData(BitStream* stream) override;
  // Fills the received copy only: the declared fields and references stay as they are.
  void unpackData(BitStream* stream) override;

  struct Received {
    SimObjectId cutsceneCam = 0;
    S32 numberOfNodes = 0;
    SimObjectId camNodes[MaxNodes] = {};
  };
  const Received& getReceived() const { return mReceived; }

  AdvancedCamera* getCamera() const;
  // Node slot 0..9 as a cameranode, else none.
  cameranode* getNode(S32 slot) const;

  SimObjectPtr<SimObject> cutsceneCam;
  S32 numberOfNodes = 0;
  SimObjectPtr<SimObject> camNodes[MaxNodes];

 private:
  // The drive's variables from the node; the first node and cut nodes jump to the target.
  void startNode(AdvancedCamera* camera, const cameranode* node, bool firstNode);
  // Each cue with an actor plays at once, goes to the scripts ("delayanimate") or plays nothing.
  void startCues(const cameranode* node);

  // Clears itself when the actor goes; read through getCurrentAnimated().
  SimObjectPtr<SimObject> mCurrentAnimated;

  Received mReceived;
};
DECLARE_CONSOLETYPE(camcutscene);
