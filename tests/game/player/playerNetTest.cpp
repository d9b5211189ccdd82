// The player's network state: the layout of its ghost update read back field by field, what the
// quantisation keeps, the control object's packet data, the client's warp, and actions that
// arrive before the ghost is added.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/bitStream.h"
#include "game/player/playerFixture.h"
#include "math/mMathFn.h"
#include "ts/tsShapeInstance.h"

namespace {

// Each test gets a fresh player on the server side and compares what it packs with what is read
// back, either by a hand-written reader or by the player's ghost on the client connection.
// Connections are not started in SetUp, so a test can change the player before a ghost exists; the
// last test depends on that.
class PlayerNetTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    std::vector<Seq> seqs = {{"root", {0, 0, 0}}, {"runFwd", {0, 5, 0}}, {"land", {0, 0, 0}, false},
                             {"look", {0, 0, 0}},  {"wave", {0, 0, 0}, false}, {"Sitting", {0, 0, 0}, false}};
    addCharacterShape("net", seqs);
    data = makePlayerData("NetData", "shapeFile = \"shapes/net.sbt\";");
    ASSERT_NE(data, nullptr);
    scripts.define(nullptr, "PlayerImpact");
    scripts.define(nullptr, "PlayerLanding");
    obj = makePlayer(data, "Runner");
    ASSERT_NE(obj, nullptr);
  }
  // Compares names without regard to case and returns the first match. A missing name gives
  // NullAction, which a caller has to rule out itself where the name matters.
  U32 actionOf(const char* name) const {
    for (S32 i = 0; i < data->actionCount; i++)
      if (!dStricmp(data->actionList[i].name, name))
        return U32(i);
    return Player::NullAction;
  }
  // Where the player's own part of an update starts.
  S32 shapePartBits(U32 mask, NetConnection* conn = nullptr) {
    // A dry run of the base class into a scratch stream: its length is the offset at which the
    // player's own bits begin. That holds only for the same mask, the same connection and an
    // unchanged object, so call it with exactly what packUpdate was given.
    InfiniteBitStream parent;
    obj->ShapeBase::packUpdate(conn, mask, &parent);
    return parent.getBitPosition();
  }
  // The result can be null, so callers assert it before they use it.
  Player* connectAndGhost() {
    startConnections();
    return ghostAfterPackets(obj);
  }

  PlayerData* data = nullptr;
  Player* obj = nullptr;
};

// An independent reading of the player's part of a ghost update.
struct ReadUpdate {
  // The values of -1 cannot come out of an unsigned read, so they mark a field that the update did
  // not carry. Speed, position and the angles default to 0 and need their flags to tell the
  // difference.
  bool impact = false;
  S32 impactSound = -1;
  bool scriptAction = false;
  S32 action = -1;
  bool hold = false, atEnd = false, fsp = false, hasPos = false;
  F32 pos = 0;
  bool arm = false;
  S32 armAction = -1;
  bool controlledHere = false;
  bool move = false;
  S32 state = -1;
  bool recovering = false;
  S32 recoverTicks = -1;
  bool moving = false;
  S32 speed = 0;
  F32 heading = 0, pitch = 0, yaw = 0;
  bool warp = false;
  F32 energy = -1;

  // The stream has no field markers, so the order and widths here must match the writer bit for
  // bit. Each flag is stored and tested in one expression, because it decides whether the bits
  // that follow exist at all.
  void read(BitStream& s) {
    if ((impact = s.readFlag()))
      impactSound = s.readInt(3);
    if ((scriptAction = s.readFlag())) {
      action = s.readInt(9);
      hold = s.readFlag();
      atEnd = s.readFlag();
      fsp = s.readFlag();
      // When atEnd is set the position flag itself is absent, so the short circuit must keep it
      // from being read. A finished action therefore takes 1 + 9 + 3 bits.
      if (!atEnd && (hasPos = s.readFlag()))
        pos = s.readSignedFloat(6);
    }
    if ((arm = s.readFlag()))
      armAction = s.readInt(9);
    // These two flags are read just to step over them; they are the lone 2 in the expected bit
    // counts.
    s.readFlag();
    s.readFlag();
    // Nothing follows this flag when it is set, so energy stays at -1 and the stream ends here.
    if ((controlledHere = s.readFlag()))
      return;
    if ((move = s.readFlag())) {
      for (S32 i = 0; i < 8; i++)
        s.readFlag();
      state = s.readInt(3);
      // Seven bits hold 0 to 127, which is why longer recoveries have to be cut down by the
      // sender.
      if ((recovering = s.readFlag()))
        recoverTicks = s.readInt(7);
      // The point and the Move below are decoded to get past their bits; their values are dropped.
      // The scale has to match the writer's.
      Point3F p;
      s.readCompressedPoint(&p, 0.01f);
      if ((moving = s.readFlag())) {
        Point3F dir;
        s.readNormalVector(&dir, 10);
        speed = s.readInt(13);
      }
      heading = s.readFloat(7);
      pitch = s.readSignedFloat(6);
      yaw = s.readSignedFloat(6);
      Move m;
      m.unpack(&s);
      warp = s.readFlag();
    }
    energy = s.readFloat(5);
  }
};

TEST_F(PlayerNetTest, GhostUpdateLayout) {
  const U32 wave = actionOf("wave");
  // Every mask bit except NoWarpMask, which makes the packed update a first, complete one.
  const U32 all = 0xffffffffu & ~U32(GameBase::NoWarpMask);
  struct Case {
    const char* what;
    std::function<void()> setUp;
    U32 mask;
    bool conn;           // packed for the controlling client
    S32 ownBits;         // the player's part, -1 to skip the count
    std::function<void(const ReadUpdate&)> check;
  };
  // The counts are summed by hand from the reader's layout. For the table action: impact flag 1,
  // script action flag 1, arm flag and index 10, two skipped flags 2, controlled flag 1, move flag
  // 1, energy 5, which is 21 bits. Cases share one player and run in order, so an action set by
  // one is still there for the next; the loop resets just the control object and the state.
  const Case cases[] = {
      {"a table action sends nothing", [&] { obj->setActionThread(6, true, false, false, false, true); },
       Player::ActionMask, false, 1 + 1 + 10 + 2 + 1 + 1 + 5,
       [&](const ReadUpdate& r) {
         // ActionMask alone is not a first update, so the arm action goes out even though it is
         // the look action.
         EXPECT_FALSE(r.scriptAction);
         EXPECT_TRUE(r.arm);
         EXPECT_EQ(r.armAction, data->lookAction);
       }},
      {"a half-played script action on a first update",
       [&] {
         obj->setActionThread(wave, true, false, true, true, true);
         obj->getShapeInstance()->setPos(obj->getActionAnimation().thread, 0.5f);
       },
       all, false, -1,
       [&](const ReadUpdate& r) {
         EXPECT_FALSE(r.impact);
         ASSERT_TRUE(r.scriptAction);
         EXPECT_EQ(r.action, S32(wave));
         EXPECT_TRUE(r.fsp);
         EXPECT_FALSE(r.atEnd);
         ASSERT_TRUE(r.hasPos);
         // If 63 steps span -1 to 1, one step is 2/63, and 1/63 is half of it.
         EXPECT_NEAR(r.pos, 0.5f, 1.0f / 63);
         // The look action is every copy's own on a first update.
         EXPECT_FALSE(r.arm);
         EXPECT_TRUE(r.move);
       }},
      {"a script action at its end sends no position",
       [&] {
         obj->setActionThread(wave, true, true, true, true, true);
         // The thread must stand at 1 before updateActionThread runs, since that call is what lets
         // the player notice that the action has ended.
         obj->getShapeInstance()->setPos(obj->getActionAnimation().thread, 1.0f);
         obj->updateActionThread();
       },
       Player::ActionMask, false, 1 + (1 + 9 + 3) + (1 + 9) + 2 + 1 + 1 + 5,
       [&](const ReadUpdate& r) {
         EXPECT_TRUE(r.atEnd);
         EXPECT_TRUE(r.hold);
         EXPECT_FALSE(r.hasPos);
       }},
      {"an arm action other than look goes out on a first update",
       [&] { ASSERT_TRUE(obj->setArmThread("wave")); }, all, false, -1,
       [&](const ReadUpdate& r) {
         EXPECT_TRUE(r.arm);
         EXPECT_EQ(r.armAction, S32(wave));
       }},
      {"impact", [&] { obj->setImpactSound(5); }, Player::ImpactMask, false, 1 + 3 + 1 + 1 + 2 + 1 + 1 + 5,
       [&](const ReadUpdate& r) { EXPECT_EQ(r.impactSound, 5); }},
      {"controlled here stops before the move block and the energy", [&] { server->setControlObject(obj); },
       Player::MoveMask, true, 1 + 1 + 1 + 2 + 1, [&](const ReadUpdate& r) { EXPECT_TRUE(r.controlledHere); }},
      {"the controlling client's first update is complete", [&] { server->setControlObject(obj); }, all, true, -1,
       [&](const ReadUpdate& r) {
         // The control object and connection are the same as in the case before; the fuller mask
         // alone keeps the update from stopping early.
         EXPECT_FALSE(r.controlledHere);
         EXPECT_TRUE(r.move);
       }},
      {"recovering with a long reverse clamps its ticks", [&] {
         // One tick takes the 100 down to 99, which still fits in seven bits and arrives
         // unchanged. The cut to 127 is checked after the loop.
         obj->setState(Player::RecoverState, 100);
         obj->processTick(nullptr);
       }, Player::MoveMask, false, -1,
       [&](const ReadUpdate& r) {
         EXPECT_EQ(r.state, Player::RecoverState);
         EXPECT_TRUE(r.recovering);
         EXPECT_EQ(r.recoverTicks, 99);
       }},
  };
  // The lambdas look up the server when they run, not when the table is built, so starting the
  // connections here is early enough.
  startConnections();
  for (const Case& c : cases) {
    c.setUp();
    NetConnection* conn = c.conn ? server : nullptr;
    InfiniteBitStream stream;
    obj->packUpdate(conn, c.mask, &stream);
    // The length has to be taken before the stream is moved back for reading.
    const S32 written = stream.getBitPosition();
    const S32 start = shapePartBits(c.mask, conn);
    stream.setBitPosition(start);
    ReadUpdate r;
    r.read(stream);
    EXPECT_TRUE(stream.isValid()) << c.what;
    // Ending exactly where the writer stopped shows that no field was missed or read at the wrong
    // width, even in cases without a bit count.
    EXPECT_EQ(stream.getBitPosition(), written) << c.what;
    if (c.ownBits >= 0) {
      EXPECT_EQ(written - start, c.ownBits) << c.what;
    }
    c.check(r);
    // Without this the next case would still be packed for a controlled player; the state is reset
    // so that recovery does not leak either.
    server->setControlObject(nullptr);
    obj->setState(Player::MoveState);
  }
  // Recover ticks above 127 are sent as 127.
  obj->setState(Player::RecoverState, 100);
  // After 101 updates the count is not used up but stands at 400, four times the 100 asked for,
  // which is far more than seven bits can hold.
  for (S32 i = 0; i < 101; i++)
    obj->updateState();
  ASSERT_EQ(obj->getRecoverTicks(), 400);
  InfiniteBitStream stream;
  obj->packUpdate(nullptr, Player::MoveMask, &stream);
  stream.setBitPosition(shapePartBits(Player::MoveMask));
  ReadUpdate r;
  r.read(stream);
  EXPECT_EQ(r.recoverTicks, 127);
}

TEST_F(PlayerNetTest, AHalfPlayedActionContinuesWhereTheServerIs) {
  Player* ghost = connectAndGhost();
  ASSERT_NE(ghost, nullptr);
  const U32 wave = actionOf("wave");
  obj->setActionThread(wave, true, false, true, true, true);
  obj->getShapeInstance()->setPos(obj->getActionAnimation().thread, 0.5f);
  // The update skips the packet path: it is packed by hand and given to a ghost that is already
  // added. No packet is sent after the action is set, so the ghost can have it from this stream
  // alone.
  InfiniteBitStream stream;
  obj->packUpdate(server, 0xffffffffu & ~U32(GameBase::NoWarpMask), &stream);
  stream.setBitPosition(0);
  ghost->unpackUpdate(client, &stream);
  EXPECT_FALSE(client->hasError());
  EXPECT_EQ(ghost->getActionAnimation().action, wave);
  EXPECT_NEAR(ghost->getShapeInstance()->getPos(ghost->getActionAnimation().thread), 0.5f, 1.0f / 63);
}

TEST_F(PlayerNetTest, QuantisationKeepsValuesInTheirEncodings) {
  Player* ghost = connectAndGhost();
  ASSERT_NE(ghost, nullptr);
  // One server packet carries each change; the ghost is checked right after it.
  auto send = [&] { server->sendPacket(); };

  // Speed travels as a 13-bit count of 1/32 units, so it tops out at 8191 / 32, about 255.97. A
  // speed of 300 would need 9600 and is held at the top.
  obj->setVelocity(Point3F(300, 0, 0));
  send();
  EXPECT_NEAR(ghost->getVelocity().x, 8191.0f / 32.0f, 0.05f);
  // At 1/32 per unit, 0.01 is about a third of one unit and arrives as exactly zero.
  obj->setVelocity(Point3F(0, 0.01f, 0));
  send();
  EXPECT_EQ(ghost->getVelocity(), Point3F(0, 0, 0));

  // A negative heading comes back as the same direction.
  obj->setTransform(MatrixF(EulerF(0, 0, -1.0f)));
  send();
  // Minus 1 comes back as about 5.28. Seven bits give 127 steps to a full turn, so one step is
  // about 0.05 radians.
  EXPECT_NEAR(ghost->getRotation().z, M_2PI_F - 1.0f, M_2PI_F / 127.0f);
  EXPECT_NEAR(ghost->getTransform().getForwardVector().x, std::sin(-1.0f), 0.06f);
  obj->setTransform(MatrixF(EulerF(0, 0, 7.0f)));
  send();
  EXPECT_NEAR(ghost->getRotation().z, 7.0f - M_2PI_F, M_2PI_F / 127.0f);

  // First person narrows the look limit: a pitch beyond it saturates instead of wrapping.
  data->maxLookAngle = 0.5f;
  obj->setHead(Point3F(-1.4f, 0, 2.0f));
  // The zero velocity changes nothing in the motion; it marks the player as moved so that the next
  // packet carries the head. The same call is repeated below, also after datablock edits, which do
  // not touch the player at all.
  obj->setVelocity(Point3F(0, 0, 0));
  send();
  EXPECT_NEAR(ghost->getHead().x, -0.5f, 1e-5f);
  EXPECT_NEAR(ghost->getHead().z, 0.5f, 1e-5f);
  obj->setHead(Point3F(0.2f, 0, -0.1f));
  obj->setVelocity(Point3F(0, 0, 0));
  send();
  EXPECT_NEAR(ghost->getHead().x, 0.2f, 0.5f / 31);
  EXPECT_NEAR(ghost->getHead().z, -0.1f, 0.5f / 31);
  // The server's head still holds 0.2 here. Dividing it by a limit of zero would give infinity, so
  // the ghost is expected to read exactly 0.
  data->maxLookAngle = 0.0f;
  obj->setVelocity(Point3F(0, 0, 0));
  send();
  EXPECT_EQ(ghost->getHead().x, 0.0f);

  // Energy within one step; without a maximum it is 0 rather than NaN.
  obj->setEnergyLevel(25.0f);
  obj->setVelocity(Point3F(0, 0, 0));
  send();
  // Five bits give 31 steps across the maximum.
  EXPECT_NEAR(ghost->getEnergyLevel(), 25.0f, data->maxEnergy / 31.0f);
  data->maxEnergy = 0.0f;
  obj->setVelocity(Point3F(0, 0, 0));
  send();
  EXPECT_EQ(ghost->getEnergyLevel(), 0.0f);
  EXPECT_FALSE(client->hasError());
}

TEST_F(PlayerNetTest, PacketDataOfTheControlObject) {
  Player* ghost = connectAndGhost();
  ASSERT_NE(ghost, nullptr);
  Player* ridden = makePlayer(data, "Ridden");
  ASSERT_NE(ridden, nullptr);
  // The ridden player needs a ghost before it can be controlled below, as packet data names it by
  // ghost index.
  Player* riddenGhost = ghostAfterPackets(ridden);
  ASSERT_NE(riddenGhost, nullptr);

  struct Case {
    S32 contact;
    S32 sent;
  };
  // Contacts outside 0 to 15 arrive as 15, whether too large or negative; 7 passes unchanged.
  for (const Case& c : {Case{40, 15}, Case{-3, 15}, Case{7, 7}}) {
    obj->setJumpSurfaceLastContact(c.contact);
    InfiniteBitStream stream;
    obj->writePacketData(server, &stream);
    stream.setBitPosition(0);
    ghost->readPacketData(client, &stream);
    EXPECT_EQ(ghost->getJumpSurfaceLastContact(), c.sent) << c.contact;
  }

  obj->setState(Player::RecoverState, 9);
  obj->setJumpDelay(12);
  obj->setTransform(MatrixF(EulerF(0, 0, 0.5f), Point3F(3, 4, 5)));
  obj->setVelocity(Point3F(1, 2, 3));
  obj->setHead(Point3F(0.25f, 0, -0.75f));
  ridden->setEnergyLevel(33.0f);
  ASSERT_TRUE(obj->setControlObject(ridden));
  InfiniteBitStream stream;
  obj->writePacketData(server, &stream);
  stream.setBitPosition(0);
  ghost->readPacketData(client, &stream);
  EXPECT_FALSE(client->hasError());
  EXPECT_EQ(ghost->getState(), Player::RecoverState);
  EXPECT_EQ(ghost->getJumpDelay(), 12);
  // Packet data carries position and velocity unrounded, unlike a ghost update, so these compare
  // exactly.
  EXPECT_EQ(ghost->getPosition(), Point3F(3, 4, 5));
  EXPECT_EQ(ghost->getVelocity(), Point3F(1, 2, 3));
  EXPECT_FLOAT_EQ(ghost->getRotation().z, 0.5f);
  EXPECT_FLOAT_EQ(ghost->getHead().x, 0.25f);
  EXPECT_FLOAT_EQ(ghost->getHead().z, -0.75f);
  // The interpolation state has to move along with the position, or rendering would start from the
  // old place.
  EXPECT_EQ(ghost->getDelta().pos, Point3F(3, 4, 5));
  // The control object arrives by its ghost index and reads its own state.
  EXPECT_EQ(ghost->getControlObject(), riddenGhost);
  EXPECT_FLOAT_EQ(riddenGhost->getEnergyLevel(), 33.0f);

  // Without the flag the link is cleared.
  obj->setControlObject(nullptr);
  InfiniteBitStream clearStream;
  obj->writePacketData(server, &clearStream);
  clearStream.setBitPosition(0);
  ghost->readPacketData(client, &clearStream);
  EXPECT_EQ(ghost->getControlObject(), nullptr);

  // Mounted, the position stays where the client has it.
  ShapeBaseData* seatData = makeShapeData("SeatData", "");
  ShapeBaseProbe* seat = makeShape(seatData);
  ASSERT_TRUE(seat->mountObject(obj, 0));
  // A place the server's player is not at, so an overwritten position would show.
  ghost->setPosition(Point3F(9, 9, 9), Point3F(0, 0, 0));
  InfiniteBitStream mounted;
  obj->writePacketData(server, &mounted);
  mounted.setBitPosition(0);
  ghost->readPacketData(client, &mounted);
  EXPECT_EQ(ghost->getPosition(), Point3F(9, 9, 9));
  EXPECT_FALSE(client->hasError());
}

TEST_F(PlayerNetTest, PacketsThatNameNothingOrCarryNoNumberFail) {
  Player* ghost = connectAndGhost();
  ASSERT_NE(ghost, nullptr);
  // A ghosted object that is not a shape, used at the end for an index that is valid but names the
  // wrong kind of object.
  GameBaseData* plainData = makeData("PlainData");
  TestGameObject* plain = makeObject("Plain", plainData);
  ASSERT_NE(plain, nullptr);
  server->sendPacket();
  ASSERT_NE(ghostOf(plain), nullptr);
  const F32 nan = std::numeric_limits<F32>::quiet_NaN();

  // Packet data naming a control object by a ghost index.
  auto controlData = [&](S32 index) {
    auto stream = std::make_unique<InfiniteBitStream>();
    obj->setControlObject(nullptr);
    obj->writePacketData(server, stream.get());
    // The trailing clear flag becomes a control object.
    stream->setBitPosition(stream->getBitPosition() - 1);
    stream->writeFlag(true);
    stream->writeInt(index, 12);
    stream->write(1.0f);
    stream->setBitPosition(0);
    return stream;
  };
  struct Case {
    const char* what;
    // Each case gets its own connection, so an error raised by one cannot make the next one pass.
    std::function<void(GameConnection*)> read;
  };
  const Case cases[] = {
      {"an unused ghost index", [&](GameConnection* conn) { ghost->readPacketData(conn, controlData(4000).get()); }},
      {"a raw velocity that is no number",
       [&](GameConnection* conn) {
         obj->setVelocity(Point3F(nan, 0, 0));
         InfiniteBitStream stream;
         obj->writePacketData(server, &stream);
         stream.setBitPosition(0);
         ghost->readPacketData(conn, &stream);
         EXPECT_EQ(ghost->getVelocity(), Point3F(0, 0, 0));
         // The player is put back because the next case packs it again, and a leftover NaN
         // velocity could cause the error in place of the position.
         obj->setVelocity(Point3F(0, 0, 0));
       }},
      {"a compressed position that is no number",
       [&](GameConnection* conn) {
         obj->setPosition(Point3F(nan, 0, 0), Point3F(0, 0, 0));
         InfiniteBitStream update;
         obj->packUpdate(server, Player::MoveMask, &update);
         update.setBitPosition(0);
         ghost->unpackUpdate(conn, &update);
         // The last check packs this player once more, so the NaN must be gone by then.
         obj->setPosition(Point3F(0, 0, 0), Point3F(0, 0, 0));
       }},
  };
  for (const Case& c : cases) {
    auto* conn = new GameConnection;
    ASSERT_TRUE(conn->registerObject());
    c.read(conn);
    EXPECT_TRUE(conn->hasError()) << c.what;
    conn->deleteObject();
  }
  // The real client must still be without error here, or the check below would prove nothing.
  EXPECT_FALSE(client->hasError());

  // A ghost index of an object that is no shape, on the real client.
  ghost->readPacketData(client, controlData(server->getGhostIndex(plain)).get());
  EXPECT_TRUE(client->hasError());
  EXPECT_EQ(ghost->getControlObject(), nullptr);
}

TEST_F(PlayerNetTest, TheClientWarpsTowardTheServer) {
  Player* ghost = connectAndGhost();
  ASSERT_NE(ghost, nullptr);
  const F32 deg = M_PI_F / 180.0f;
  struct Case {
    const char* what;
    F32 speed;          // before and after
    F32 offset;         // along x
    F32 turn;           // heading change, radians
    S32 maxWarpTicks;
    S32 warpTicks;      // expected
    F32 turnPerTick;
  };
  // The tick figures in the names are offset over distance per tick: at speed 10 a tick covers
  // 0.32, so 0.13 is 0.4 ticks, 0.51 is 1.6 and 3.2 is 10. The expected count is the nearest whole
  // number, held to maxWarpTicks. Standing still gives no distance to divide by, so the maximum is
  // used.
  const Case cases[] = {
      {"ticks 0.4: reached within the tick", 10, 0.13f, 0, 3, 0, 0},
      {"ticks 1.6: two steps", 10, 0.51f, 0, 3, 2, 0},
      {"ticks 10: at most three", 10, 3.2f, 0, 3, 3, 0},
      {"standing still: the longest warp", 0, 0.5f, 0, 3, 3, 0},
      {"no warp allowed by script", 10, 3.2f, 0, 0, 0, 0},
      {"a 350 degree turn is a 10 degree turn back", 10, 0.51f, 350 * deg, 3, 2, -5 * deg},
  };
  for (const Case& c : cases) {
    // Set for every case, since the console variable keeps its value and one case turns warping
    // off.
    Con::setIntVariable("Player::maxWarpTicks", c.maxWarpTicks);
    const Point3F start(1, 1, 0);
    const Point3F vel(0, c.speed, 0);
    // Placed without a warp first, then moved on the server.
    obj->setTransform(MatrixF(EulerF(0, 0, 0.2f), start));
    obj->setVelocity(vel);
    server->sendPacket();
    // The previous case may have left the ghost far away; it must jump to the start in one go, or
    // the offset measured next would be wrong.
    ASSERT_EQ(ghost->getDelta().warpTicks, 0) << c.what;
    ASSERT_NEAR(ghost->getPosition().x, start.x, 0.01f) << c.what;
    const Point3F target = start + Point3F(c.offset, 0, 0);
    // Moving with setPosition lets the client warp, where setTransform above made it jump.
    obj->setPosition(target, Point3F(0, 0, 0.2f + c.turn));
    obj->setVelocity(vel);
    server->sendPacket();
    EXPECT_EQ(ghost->getDelta().warpTicks, c.warpTicks) << c.what;
    if (c.warpTicks == 0) {
      EXPECT_NEAR(ghost->getPosition().x, target.x, 0.006f) << c.what;
      continue;
    }
    // The gap is split evenly: 0.51 over two ticks is 0.255 each. The 350 degree turn is taken the
    // short way, as -10 degrees, hence -5 per tick.
    EXPECT_NEAR(ghost->getDelta().warpOffset.x, c.offset / F32(c.warpTicks), 0.006f) << c.what;
    EXPECT_NEAR(ghost->getDelta().rotOffset.z, c.turnPerTick, 0.03f) << c.what;
    // One share per tick, and the tick ends there.
    ghost->processTick(nullptr);
    EXPECT_EQ(ghost->getDelta().warpTicks, c.warpTicks - 1) << c.what;
    EXPECT_NEAR(ghost->getPosition().x, start.x + c.offset / F32(c.warpTicks), 0.01f) << c.what;
    // posVec points from the new position back to the old one, so its sign is opposite to the
    // step.
    EXPECT_NEAR(ghost->getDelta().posVec.x, -c.offset / F32(c.warpTicks), 0.01f) << c.what;
    // Starts at 1 because one share has already been used.
    for (S32 i = 1; i < c.warpTicks; i++)
      ghost->processTick(nullptr);
    EXPECT_NEAR(ghost->getPosition().x, target.x, 0.01f) << c.what;
  }
}

TEST_F(PlayerNetTest, ActionsBeforeTheGhostIsAddedPlayOnceItIs) {
  const U32 sitting = actionOf("Sitting");
  // Two missing names would both give NullAction and compare equal, so the lookup is checked
  // first.
  ASSERT_NE(sitting, Player::NullAction);
  // Set from script while no connection exists, so the ghost can learn both actions just from its
  // first update.
  Con::evaluate("Runner.setActionThread(\"Sitting\", true); Runner.setArmThread(\"wave\");");
  ASSERT_EQ(obj->getActionAnimation().action, sitting);
  obj->getShapeInstance()->setPos(obj->getActionAnimation().thread, 1.0f);
  obj->updateActionThread();
  ASSERT_TRUE(obj->getActionAnimation().atEnd);

  Player* ghost = connectAndGhost();
  ASSERT_NE(ghost, nullptr);
  const Player::ActionAnimationState& aa = ghost->getActionAnimation();
  EXPECT_EQ(aa.action, sitting);
  EXPECT_TRUE(aa.holdAtEnd);
  EXPECT_TRUE(aa.atEnd);
  // The ghost takes up the finished pose at once: it neither plays the action from the start nor
  // blends into it.
  EXPECT_FLOAT_EQ(ghost->getShapeInstance()->getPos(aa.thread), 1.0f);
  EXPECT_FALSE(aa.thread->isInTransition());
  EXPECT_EQ(ghost->getMountPendingTicks(), Player::SittingPendingTicks);
  EXPECT_EQ(ghost->getArmAnimation().action, actionOf("wave"));
  // The server's own copy was never held by a mount.
  EXPECT_EQ(obj->getMountPendingTicks(), 0);
}

}  // namespace
