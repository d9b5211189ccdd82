#pragma once
// The comic-book cut scenes: a CutScene lists its panes, a Pane its pictures, an Image places one
// picture on the screen. They hold data only; the game's scripts and GUI files play them, and the
// names in the lists are plain strings the scripts resolve.

#include "console/consoleTypes.h"
#include "console/sim/simDataBlock.h"

class CutScene : public SimDataBlock {
  typedef SimDataBlock Parent;

 public:
  static constexpr S32 MaxPanes = 50;
  CutScene();
  DECLARE_CONOBJECT(CutScene);
  // The object fields, then "NoOfPanes", "CPaneNames" (50 elements), "CTime", "CAudioName".
  static void initPersistFields();
  // Nothing is sent beyond the datablock's own: a client's copy keeps the defaults.

  F32 noOfPanes = 25.0f;
  StringTableEntry paneNames[MaxPanes];
  S32 time = 0;
  StringTableEntry audioName;
};
DECLARE_CONSOLETYPE(CutScene);

class Pane : public SimDataBlock {
  typedef SimDataBlock Parent;

 public:
  static constexpr S32 MaxImages = 30;
  Pane();
  DECLARE_CONOBJECT(Pane);
  // The object fields, then "NoOfImages", "PImageNames" (30 elements), "PTime", "PAudioName".
  static void initPersistFields();

  F32 noOfImages = 10.0f;
  StringTableEntry imageNames[MaxImages];
  S32 time = 0;
  StringTableEntry audioName;
};
DECLARE_CONSOLETYPE(Pane);

class Image : public SimDataBlock {
  typedef SimDataBlock Parent;

 public:
  Image();
  DECLARE_CONOBJECT(Image);
  // The object fields, then "filename", "xPosition", "yPosition", "xExtent", "yExtent",
  // "ImageTime", "AudioName".
  static void initPersistFields();
  // The placement as four 6-bit fractions; the file, time and sound stay on the server.
  void packData(BitStream* stream) override;
  // Reads the placement back into the fields themselves.
  void unpackData(BitStream* stream) override;

  StringTableEntry filename;
  F32 xPosition = 10.0f;
  F32 yPosition = 10.0f;
  F32 xExtent = 2.0f;
  F32 yExtent = 2.0f;
  S32 imageTime = 0;
  StringTableEntry audioName;
};
DECLARE_CONSOLETYPE(Image);
