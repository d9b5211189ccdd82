// Object life cycle: ids, names, refusal in onAdd, deletion (also from inside the object's own
// callback), delete notification and self-clearing references.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/consoleInternal.h"
#include "console/sim/simDataBlock.h"
#include "console/sim/simSet.h"
#include "fixtures/consoleTestFixture.h"

// Writes the steps of its life into one static log shared by all probes, so a test can compare the
// order of events across objects. Entries name the object by id, except onRemove, which records
// only whether the id still resolved.
class LifeProbe : public SimObject {
  typedef SimObject Parent;

public:
  DECLARE_CONOBJECT(LifeProbe);
  // Built on first use and kept for the whole run, not per test, which is why SetUp clears it.
  static std::vector<std::string>& log() {
    static std::vector<std::string> l;
    return l;
  }
  bool refuse = false;
  ~LifeProbe() override { log().push_back("destroyed " + std::string(getIdString())); }
  bool onAdd() override {
    // The parent's onAdd runs first even with refuse set, so the refusal comes after the base
    // class has done its part. refuse must be set before registerObject.
    if (!Parent::onAdd() || refuse)
      return false;
    log().push_back("onAdd " + std::string(getIdString()));
    return true;
  }
  void onRemove() override {
    // Still findable while it goes.
    log().push_back(std::string("onRemove ") + (Sim::findObjectById(getId()) == this ? "found" : "lost"));
    Con::executef(this, 1, "onRemove");
    Parent::onRemove();
  }
  void onDeleteNotify(SimObject* obj) override {
    log().push_back("notified of " + std::string(obj->getIdString()));
    Parent::onDeleteNotify(obj);
  }
};
IMPLEMENT_CONOBJECT(LifeProbe);

class LifeProbeData : public SimDataBlock {
  typedef SimDataBlock Parent;

public:
  DECLARE_CONOBJECT(LifeProbeData);
};
IMPLEMENT_CO_DATABLOCK_V1(LifeProbeData);

// Remembers, as it goes, whether a datablock it uses is still there.
class DataReader : public SimObject {
  typedef SimObject Parent;

public:
  static std::vector<std::string>& seen() {
    static std::vector<std::string> s;
    return s;
  }
  // An id, not a pointer, so onRemove can find out that the datablock is gone without touching
  // freed memory.
  SimObjectId dataId = 0;
  void onRemove() override {
    // Needs a named object: getName gives null without a name, and std::string cannot be built
    // from null.
    seen().push_back(std::string(getName()) + (Sim::findObjectById(dataId) ? " with its data" : " without"));
    Parent::onRemove();
  }
};

namespace {

class SimObjectTest : public ConsoleTest {
protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    LifeProbe::log().clear();
  }
  LifeProbe* make(const char* name = nullptr) {
    auto* p = new LifeProbe;
    // EXPECT, not ASSERT: a fatal assertion returns from a void function, and this one has to
    // return the object.
    EXPECT_TRUE(p->registerObject(name));
    return p;
  }
};

TEST_F(SimObjectTest, BuiltInGroupsAndSetsExistByNameAndId) {
  EXPECT_EQ(Sim::findObject("RootGroup"), Sim::getRootGroup());
  EXPECT_EQ(Sim::findObject("datablockgroup"), Sim::getDataBlockGroup());
  EXPECT_EQ(Sim::findObject("LightSet"), Sim::getLightSet());
  EXPECT_EQ(Sim::findObject("REFLECTIVESET"), Sim::getReflectiveSet());
  EXPECT_EQ(Sim::getRootGroup()->getId(), U32(RootGroupId));
  EXPECT_EQ(Sim::getDataBlockGroup()->getGroup(), Sim::getRootGroup());
  EXPECT_EQ(Sim::findObject("1"), Sim::getRootGroup());
  EXPECT_EQ(std::string(Sim::getReflectiveSet()->getName()), "reflectiveSet");
}

// With first = N, a takes N, b takes N + 1, the refused object uses up N + 2 and the next one gets
// N + 3.
TEST_F(SimObjectTest, IdsComeInOrderAndAreNeverReused) {
  LifeProbe* a = make();
  const SimObjectId first = a->getId();
  EXPECT_GE(first, U32(DynamicObjectIdFirst));
  a->deleteObject();
  LifeProbe* b = make();
  EXPECT_EQ(b->getId(), first + 1);
  EXPECT_EQ(Sim::findObjectById(first), nullptr);
  // A refused object uses up its id too.
  auto* refused = new LifeProbe;
  refused->refuse = true;
  EXPECT_FALSE(refused->registerObject());
  EXPECT_FALSE(refused->isProperlyAdded());
  EXPECT_EQ(Sim::findObjectById(first + 2), nullptr);
  // Registration failed, so the maker still owns the object and frees it with plain delete, not
  // deleteObject.
  delete refused;
  EXPECT_EQ(make()->getId(), first + 3);
  // An explicit id in use is refused with one error.
  clearLines();
  auto* clash = new SimObject;
  EXPECT_FALSE(clash->registerObject(b->getId()));
  EXPECT_EQ(linesAt(ConsoleLogEntry::Error).size(), 1u);
  delete clash;
  // Ids start over only with a new simulation.
  Sim::shutdown();
  // Shutdown has deleted b and the other probes, so none of the earlier pointers may be used from
  // here on.
  Sim::init();
  auto* again = new SimObject;
  ASSERT_TRUE(again->registerObject());
  // first equals the restarted count only because a was the first object the test registered; one
  // registered earlier would have pushed it up.
  EXPECT_EQ(again->getId(), first);
}

TEST_F(SimObjectTest, ShutdownDeletesEveryOtherObjectBeforeTheDatablocks) {
  auto* data = new LifeProbeData;
  ASSERT_TRUE(data->registerObject());
  DataReader::seen().clear();
  auto* grouped = new DataReader;
  grouped->dataId = data->getId();
  ASSERT_TRUE(grouped->registerObject("Grouped"));
  // Registering from C++ puts an object in no group, as the check on loose below shows, so this
  // one is filed by hand.
  Sim::getRootGroup()->addObject(grouped);
  // Outside any group, as a client's ghost is.
  auto* loose = new DataReader;
  loose->dataId = data->getId();
  ASSERT_TRUE(loose->registerObject("Loose"));
  ASSERT_EQ(loose->getGroup(), nullptr);
  Sim::shutdown();
  EXPECT_EQ(DataReader::seen(), (std::vector<std::string>{"Grouped with its data", "Loose with its data"}));
  Sim::init();
}

// k = 0 gives id 3 and k = 1023 gives 1026, the last one; the next datablock must fail instead of
// running on into the ids of other objects.
TEST_F(SimObjectTest, DatablocksTakeIdsThreeTo1026AndThe1025thFails) {
  std::vector<SimDataBlock*> blocks;
  for (U32 k = 0; k < 1024; ++k) {
    auto* d = new LifeProbeData;
    ASSERT_TRUE(d->registerObject()) << k;
    EXPECT_EQ(d->getId(), U32(DataBlockObjectIdFirst) + k);
    blocks.push_back(d);
  }
  EXPECT_EQ(Sim::getDataBlockGroup()->size(), 1024u);
  EXPECT_TRUE(lines().empty());
  auto* extra = new LifeProbeData;
  // Named before registering, so the error text can be matched and the lookup below would show a
  // refused object left in the name table.
  extra->assignName("OneTooMany");
  EXPECT_FALSE(extra->registerObject());
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0].level, U32(ConsoleLogEntry::Error));
  EXPECT_NE(lines()[0].text.find("OneTooMany"), std::string::npos);
  EXPECT_EQ(Sim::findObject("OneTooMany"), nullptr);
  delete extra;
  // Other objects are unaffected.
  EXPECT_GE(make()->getId(), U32(DynamicObjectIdFirst));
}

TEST_F(SimObjectTest, NamesIgnoreCaseKeepSpellingAndFollowRenames) {
  LifeProbe* p = make("HeroThing");
  EXPECT_EQ(Sim::findObject("herothing"), p);
  EXPECT_STREQ(p->getName(), "HeroThing");
  EXPECT_EQ(Sim::findObject(p->getIdString()), p);
  p->assignName("Other");
  EXPECT_EQ(Sim::findObject("HeroThing"), nullptr);
  EXPECT_EQ(Sim::findObject("OTHER"), p);
  p->assignName("");
  EXPECT_EQ(Sim::findObject("Other"), nullptr);
  EXPECT_EQ(p->getName(), nullptr);
  EXPECT_EQ(Sim::findObject("12abc"), nullptr);
  EXPECT_EQ(Sim::findObject(""), nullptr);
  LifeProbe* typed = nullptr;
  // The two-argument form also checks the type: the same id succeeds for a LifeProbe pointer and
  // fails for a SimSet one.
  EXPECT_TRUE(Sim::findObject(p->getIdString(), typed));
  SimSet* notASet = nullptr;
  EXPECT_FALSE(Sim::findObject(p->getIdString(), notASet));
}

TEST_F(SimObjectTest, DeleteRunsOnRemoveNotifiesAndFreesOnce) {
  LifeProbe* watcher = make();
  LifeProbe* victim = make("Victim");
  victim->addDeleteNotify(watcher);
  victim->addDeleteNotify(watcher);   // kept once
  SimObjectPtr<LifeProbe> ref = victim;
  SimObjectPtr<LifeProbe> copy = ref;
  // Copied out first, since deleteObject frees victim and its id string with it.
  const std::string id = victim->getIdString();
  LifeProbe::log().clear();
  victim->deleteObject();
  EXPECT_TRUE(ref.isNull());
  EXPECT_TRUE(copy.isNull());
  EXPECT_EQ(Sim::findObject("Victim"), nullptr);
  // Only one notification though the watcher was added twice. It comes between onRemove and the
  // destructor, so a listener can still read the dying object.
  const std::vector<std::string> expected = {"onRemove found", "notified of " + id, "destroyed " + id};
  EXPECT_EQ(LifeProbe::log(), expected);

  // A listener deleted first is dropped quietly.
  LifeProbe* target = make();
  LifeProbe* shortLived = make();
  target->addDeleteNotify(shortLived);
  // The listener's end must take it off target's list, or target would later notify freed memory.
  shortLived->deleteObject();
  LifeProbe::log().clear();
  target->deleteObject();
  EXPECT_EQ(LifeProbe::log().size(), 2u);   // onRemove and destruction, no notification

  // removeDeleteNotify stops it.
  LifeProbe* x = make();
  LifeProbe* y = make();
  x->addDeleteNotify(y);
  x->removeDeleteNotify(y);
  LifeProbe::log().clear();
  x->deleteObject();
  EXPECT_EQ(LifeProbe::log().size(), 2u);
}

// The free is put off until the script call on the object has returned, so both the callback and
// its return value can still read the id. The reference, the name and the log are checked after
// that.
TEST_F(SimObjectTest, AnObjectMayDeleteItselfInsideItsOwnCallback) {
  LifeProbe* p = make("SelfDeleter");
  SimObjectPtr<LifeProbe> ref = p;
  std::string seenIdAfterDelete;
  scripts.define("LifeProbe", "onHit", [&](SimObject* self, const ScriptRecorder::Call&) {
    self->deleteObject();
    // Still safe to touch until the call returns.
    seenIdAfterDelete = self->getIdString();
    return std::string(self->getIdString());
  });
  const std::string id = p->getIdString();
  const std::string result = Con::executeMethod1(p, "onHit", "hard");
  EXPECT_EQ(result, id);
  EXPECT_EQ(seenIdAfterDelete, id);
  EXPECT_TRUE(ref.isNull());
  EXPECT_EQ(Sim::findObject("SelfDeleter"), nullptr);
  EXPECT_EQ(LifeProbe::log().back(), "destroyed " + id);
  EXPECT_EQ(scripts.countOf("onHit"), 1u);
}

// deleteObject runs LifeProbe::onRemove, which calls the script handler, which calls deleteObject
// again. The inner call has to do nothing, or onRemove would start over inside itself.
TEST_F(SimObjectTest, DeletingTwiceAndDeletingInOnRemoveAreHarmless) {
  LifeProbe* p = make();
  scripts.define("LifeProbe", "onRemove", [](SimObject* self, const ScriptRecorder::Call&) {
    self->deleteObject();   // already going: ignored
    return std::string();
  });
  p->deleteObject();
  EXPECT_EQ(scripts.countOf("onRemove"), 1u);
  EXPECT_EQ(LifeProbe::log().back().rfind("destroyed", 0), 0u);
}

TEST_F(SimObjectTest, ProcessArgumentsAcceptsNoneByDefault) {
  SimObject obj;
  EXPECT_TRUE(obj.processArguments(0, nullptr));
  const char* args[] = {"1", "2"};
  EXPECT_FALSE(obj.processArguments(2, args));
  EXPECT_EQ(linesAt(ConsoleLogEntry::Error).size(), 1u);
}

TEST_F(SimObjectTest, ConsoleMethodsOfEveryObject) {
  LifeProbe* p = make("Methods");
  auto* group = new SimGroup;
  ASSERT_TRUE(group->registerObject("Holder"));
  group->addObject(p);
  auto call = [&](std::vector<const char*> args) {
    // Slot 1 of a method call's argument list belongs to the object, so an empty string holds its
    // place: isMethod, getId becomes isMethod, empty, getId.
    args.insert(args.begin() + 1, "");
    return std::string(Con::execute(p, S32(args.size()), args.data()));
  };
  EXPECT_EQ(call({"getId"}), p->getIdString());
  EXPECT_EQ(call({"getName"}), "Methods");
  EXPECT_EQ(call({"getClassName"}), "LifeProbe");
  EXPECT_EQ(call({"isMemberOfClass", "simobject"}), "1");
  EXPECT_EQ(call({"isMemberOfClass", "SimSet"}), "0");
  EXPECT_EQ(call({"getGroup"}), group->getIdString());
  EXPECT_EQ(call({"setInternalName", "inner"}), "");
  EXPECT_EQ(call({"getInternalName"}), "inner");
  EXPECT_EQ(call({"isMethod", "getId"}), "1");
  EXPECT_EQ(call({"isMethod", "nope"}), "0");
  EXPECT_EQ(call({"setName", "Renamed"}), "");
  EXPECT_EQ(Sim::findObject("renamed"), p);
  EXPECT_EQ(std::string(Con::executef(2, "isObject", "Renamed")), "1");
  EXPECT_EQ(std::string(Con::executef(2, "nameToID", "Renamed")), p->getIdString());
  // -1 means no such object; getGroup gives the same for an object in no group.
  EXPECT_EQ(std::string(Con::executef(2, "nameToID", "Nobody")), "-1");
  EXPECT_EQ(call({"delete"}), "");
  EXPECT_EQ(std::string(Con::executef(2, "isObject", "Renamed")), "0");
  EXPECT_EQ(std::string(Con::executef(2, "isObject", "0")), "0");
  EXPECT_EQ(group->size(), 0u);
  auto* loose = new SimObject;
  ASSERT_TRUE(loose->registerObject());
  EXPECT_STREQ(Con::executef(loose, 1, "getGroup"), "-1");
}

}  // namespace
