/*
 * Resets process-wide player state around a test and builds the characters it runs on. A shape
 * comes first, then a datablock evaluated from script text that names it, then a player registered
 * on that datablock. For the client's side, packets are sent until the player's ghost resolves.
 * The random generator and camera effects are reset in SetUp only, the other shared state in
 * TearDown as well.
 */
#include "game/player/playerFixture.h"

#include "console/console.h"
#include "game/cms.h"
#include "game/fx/cameraFXMgr.h"
#include "game/fx/effectRecord.h"
#include "game/missionEditing.h"
#include "platform/platformRandom.h"
#include "sceneGraph/objectTypes.h"
#include "ts/tsShapeBuilder.h"

IMPLEMENT_CONOBJECT(AIPlayerProbe);

// ORed in, so the type bits the Player constructor set are kept.
AIPlayerProbe::AIPlayerProbe() { mTypeMask |= AIObjectType; }

void PlayerTest::SetUp() {
  ShapeBaseTest::SetUp();
  Player::resetGlobals();
  CMS::reset();
  EffectRecord::reset();
  Platform::resetRandom();
  MissionEditing::reset();
  gCamFXMgr.clear();
}

// The base teardown runs before the resets, so whatever it still changes in the shared state does
// not reach the next test.
void PlayerTest::TearDown() {
  ShapeBaseTest::TearDown();
  Player::resetGlobals();
  MissionEditing::reset();
  CMS::reset();
  EffectRecord::reset();
}

void PlayerTest::addCharacterShape(const std::string& name, const std::vector<Seq>& sequences) {
  // The list is captured by value, so the builder function does not depend on the caller's vector
  // staying alive.
  addShape(name, [sequences](TSShapeBuilder& b) {
    const S32 root = b.addNode("Bip01", -1);
    const S32 pelvis = b.addNode("Bip01 Pelvis", root, Point3F(0, 0, 1));
    const S32 spine = b.addNode("Bip01 Spine", pelvis, Point3F(0, 0, 0.1f));
    const S32 head = b.addNode("Bip01 Head", spine, Point3F(0, 0, 0.5f));
    b.addNode("eye", head, Point3F(0, 0.1f, 0.1f));
    b.addBoxMesh(b.addObject("body", root), b.addDetail("detail0", 0), Box3F(-0.4f, -0.4f, 0, 0.4f, 0.4f, 2));
    for (const Seq& s : sequences) {
      const S32 seq = b.addSequence(s.name.c_str(), s.duration, s.cyclic);
      if (s.ground.len() > 0.0f)
        b.setGroundMotion(seq, s.ground);
    }
  });
}

// The search for "attack" is case-sensitive, so PistolAttack and BrickAttack have to be matched by
// their full names.
void PlayerTest::addFullShape(const std::string& name) {
  std::vector<Seq> seqs;
  for (const PlayerData::ActionAnimationDef& def : PlayerData::ActionAnimationList) {
    Seq s{def.name, Point3F(0, 0, 0)};
    const std::string n = def.name;
    if (n == "runFwd" || n == "runBack" || n == "strafeLeft" || n == "strafeRight")
      s.ground = def.dir * 5.0f;
    // Attacks, blocks, pick-ups and landings play once.
    if (n.find("attack") != std::string::npos || n.find("atk") != std::string::npos || n == "block" ||
        n == "pickup" || n == "land" || n == "PistolAttack" || n == "BrickAttack" || n == "death")
      s.cyclic = false;
    seqs.push_back(s);
  }
  for (const char* extra : {"look", "head", "headside", "light_recoil", "medium_recoil", "heavy_recoil"})
    seqs.push_back(Seq{extra, Point3F(0, 0, 0)});
  seqs.push_back(Seq{"wave", Point3F(0, 0, 0), false});
  seqs.push_back(Seq{"bow", Point3F(0, 0, 0), false});
  addCharacterShape(name, seqs);
}

PlayerData* PlayerTest::makePlayerData(const char* name, const char* body) {
  std::string script = std::string("datablock PlayerData(") + name + ") { " + body + " };";
  Con::evaluate(script.c_str());
  PlayerData* data = nullptr;
  Sim::findObject(name, data);
  return data;
}

Player* PlayerTest::makePlayer(PlayerData* data, const char* name) {
  return registerInRoot(new Player, data, name);
}

Player* PlayerTest::ghostOfPlayer(Player* obj) const {
  // A negative index means the server has no ghost for the player; the cast also gives null for a
  // ghost of another class.
  const S32 index = server->getGhostIndex(obj);
  return index < 0 ? nullptr : dynamic_cast<Player*>(client->resolveGhost(index));
}

Player* PlayerTest::ghostAfterPackets(Player* obj) {
  // Sends three packets at most, and none if the ghost is already there; the lookup after the loop
  // covers the third.
  for (S32 i = 0; i < 3 && !ghostOfPlayer(obj); i++)
    server->sendPacket();
  return ghostOfPlayer(obj);
}

std::vector<std::string> PlayerTest::globalCalls() const {
  std::vector<std::string> out;
  for (const ScriptRecorder::Call& c : scripts.calls())
    if (c.ns.empty())
      out.push_back(c.name);
  return out;
}
