// The comic-book cut-scene datablocks: their fields as the scripts see them, and what of them
// reaches a client (only an Image's placement, on a 6-bit grid).

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "core/bitStream.h"
#include "game/cutscene/comicCutScene.h"
#include "game/gameTestObjects.h"

namespace {

class ComicCutSceneTest : public LoopbackTest {
 protected:
  const char* eval(const std::string& script) { return Con::evaluate(script.c_str()); }
  // Bits a datablock packs beyond the plain datablock's.
  static S32 ownBits(SimDataBlock* block) {
    U8 buffer[64] = {};
    BitStream base(buffer, sizeof(buffer));
    block->SimDataBlock::packData(&base);
    BitStream full(buffer, sizeof(buffer));
    block->packData(&full);
    return full.getBitPosition() - base.getBitPosition();
  }
};

TEST_F(ComicCutSceneTest, NewDatablocksReadTheirDefaultsAndFillTheirNameArrays) {
  eval("datablock CutScene(Intro) {}; datablock Pane(First) {}; datablock Image(Face) {};");
  EXPECT_STREQ(eval("return Intro.NoOfPanes SPC Intro.CTime SPC \"[\" @ Intro.CAudioName @ \"]\";"), "25 0 []");
  EXPECT_STREQ(eval("return First.NoOfImages SPC First.PTime SPC \"[\" @ First.PAudioName @ \"]\";"), "10 0 []");
  EXPECT_STREQ(eval("return Face.xPosition SPC Face.yPosition SPC Face.xExtent SPC Face.yExtent SPC Face.ImageTime;"),
               "10 10 2 2 0");
  EXPECT_STREQ(eval("return \"[\" @ Face.filename @ Face.AudioName @ \"]\";"), "[]");
  for (const char* element : {"Intro.CPaneNames[0]", "Intro.CPaneNames[49]", "First.PImageNames[0]",
                              "First.PImageNames[29]"}) {
    SCOPED_TRACE(element);
    EXPECT_STREQ(eval(std::string("return ") + element + ";"), "");
  }

  // The last element of each array holds its own name; the counts stay numbers the scripts set.
  eval("Intro.CPaneNames[49] = \"Finale\"; First.PImageNames[29] = \"Moon\"; Intro.NoOfPanes = 2.5;");
  CutScene* intro = nullptr;
  Pane* first = nullptr;
  ASSERT_TRUE(Sim::findObject("Intro", intro));
  ASSERT_TRUE(Sim::findObject("First", first));
  EXPECT_STREQ(intro->paneNames[49], "Finale");
  EXPECT_STREQ(intro->paneNames[48], "");
  EXPECT_STREQ(first->imageNames[29], "Moon");
  EXPECT_EQ(intro->noOfPanes, 2.5f);
  EXPECT_STREQ(eval("return Intro.CPaneNames[49] SPC First.PImageNames[29] SPC Intro.NoOfPanes;"), "Finale Moon 2.5");
}

TEST_F(ComicCutSceneTest, OnlyTheImagePlacementIsSentAndItArrivesOnTheSixBitGrid) {
  eval("datablock CutScene(Intro) { NoOfPanes = 3; CTime = 40; };"
       "datablock Pane(First) { NoOfImages = 4; PTime = 9; };"
       "datablock Image(Face) { filename = \"face.png\"; ImageTime = 7; };"
       "datablock Image(Placed) { xPosition = 0.5; yPosition = 1.0; xExtent = 10.0; yExtent = 2.0; };");
  CutScene* intro = nullptr;
  Pane* first = nullptr;
  Image* face = nullptr;
  Image* placed = nullptr;
  ASSERT_TRUE(Sim::findObject("Intro", intro));
  ASSERT_TRUE(Sim::findObject("First", first));
  ASSERT_TRUE(Sim::findObject("Face", face));
  ASSERT_TRUE(Sim::findObject("Placed", placed));
  EXPECT_EQ(ownBits(intro), 0);
  EXPECT_EQ(ownBits(first), 0);
  EXPECT_EQ(ownBits(face), 4 * 6);

  // A client's own copy gets the placement and keeps its defaults for the rest.
  U8 buffer[64] = {};
  BitStream stream(buffer, sizeof(buffer));
  face->packData(&stream);
  stream.setBitPosition(0);
  Image copy;
  copy.imageTime = 3;
  copy.unpackData(&stream);
  EXPECT_EQ(copy.imageTime, 3);
  EXPECT_STREQ(copy.filename, "");

  // In the one process the transmission lands in the declared objects themselves.
  startConnections();
  server->sendPacket();
  // 0.5, 1.0, 10.0 and 2.0 as declared on Placed; Face keeps the defaults 10, 10, 2, 2.
  struct Row {
    const char* field;
    F32 Image::*member;
    F32 placedArrives;
    F32 defaultArrives;
  };
  const Row rows[] = {
      {"xPosition", &Image::xPosition, 31.0f / 63.0f, 54.0f / 63.0f},
      {"yPosition", &Image::yPosition, 1.0f, 54.0f / 63.0f},
      {"xExtent", &Image::xExtent, 54.0f / 63.0f, 62.0f / 63.0f},
      {"yExtent", &Image::yExtent, 62.0f / 63.0f, 62.0f / 63.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.field);
    EXPECT_FLOAT_EQ(placed->*r.member, r.placedArrives);
    EXPECT_FLOAT_EQ(face->*r.member, r.defaultArrives);
  }
  EXPECT_STREQ(eval("return Face.ImageTime SPC Intro.NoOfPanes SPC Intro.CTime SPC First.PTime;"), "7 3 40 9");
}

}  // namespace
