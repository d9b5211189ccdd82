// Sets keep order and lose deleted members; groups own their members; the iterator walks nested
// sets depth first.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/sim/simSet.h"
#include "fixtures/consoleTestFixture.h"

namespace {

// Adds helpers that make a registered object of a chosen class and copy out a set's members in
// order. What make returns is in no group, so each test decides who holds it.
class SimSetTest : public ConsoleTest {
protected:
  template <class T = SimObject>
  T* make(const char* name = nullptr) {
    T* obj = new T;
    EXPECT_TRUE(obj->registerObject(name));
    return obj;
  }
  static std::vector<SimObject*> members(const SimSet* set) { return {set->begin(), set->end()}; }
};

TEST_F(SimSetTest, SetsKeepOrderAndReorder) {
  auto* set = make<SimSet>();
  SimObject* a = make();
  SimObject* b = make();
  SimObject* c = make();
  set->addObject(a);
  set->addObject(b);
  set->addObject(c);
  set->addObject(a);   // already in: no change
  EXPECT_EQ(members(set), (std::vector<SimObject*>{a, b, c}));
  // reOrder puts its first argument right before the second: a, b, c becomes c, a, b.
  EXPECT_TRUE(set->reOrder(c, a));
  EXPECT_EQ(members(set), (std::vector<SimObject*>{c, a, b}));
  set->pushObjectToBack(c);
  EXPECT_EQ(members(set), (std::vector<SimObject*>{a, b, c}));
  set->bringObjectToFront(b);
  EXPECT_EQ(members(set), (std::vector<SimObject*>{b, a, c}));
  EXPECT_EQ((*set)[1], a);
  // at gives null for an index past the three members, so it suits an unchecked index; operator[]
  // is used here only with a valid one.
  EXPECT_EQ(set->at(7), nullptr);
  set->removeObject(a);
  EXPECT_EQ(members(set), (std::vector<SimObject*>{b, c}));
  // A set does not own: clearing leaves the objects alive.
  set->clear();
  EXPECT_EQ(set->size(), 0u);
  EXPECT_EQ(Sim::findObjectById(b->getId()), b);
}

TEST_F(SimSetTest, DeletedObjectsLeaveEverySet) {
  auto* s1 = make<SimSet>();
  auto* s2 = make<SimSet>();
  SimObject* a = make();
  SimObject* b = make();
  s1->addObject(a);
  s1->addObject(b);
  s2->addObject(a);
  a->deleteObject();
  EXPECT_EQ(members(s1), (std::vector<SimObject*>{b}));
  EXPECT_TRUE(s2->empty());
  // A set going first leaves its members untouched and findable.
  s1->deleteObject();
  EXPECT_EQ(Sim::findObjectById(b->getId()), b);
  b->deleteObject();
}

TEST_F(SimSetTest, GroupsOwnTheirMembersAndHoldEachOnlyOnce) {
  auto* g1 = make<SimGroup>("G1");
  auto* g2 = make<SimGroup>("G2");
  auto* loose = make<SimSet>();
  SimObject* a = make("A");
  SimObject* b = make("B");
  g1->addObject(a);
  g1->addObject(b);
  loose->addObject(a);
  g2->addObject(a);   // moves: an object is in at most one group
  EXPECT_EQ(a->getGroup(), g2);
  EXPECT_EQ(members(g1), (std::vector<SimObject*>{b}));
  // Moving between groups leaves plain sets alone: a is in g2 and in loose at once.
  EXPECT_TRUE(loose->isMember(a));

  auto* nested = make<SimGroup>("Nested");
  SimObject* deep = make("Deep");
  nested->addObject(deep);
  g2->addObject(nested);
  // Deletion goes down the tree: g2 takes a and nested along, and nested takes deep. loose loses a
  // as well, while b survives because it is in g1.
  g2->deleteObject();
  EXPECT_EQ(Sim::findObject("A"), nullptr);
  EXPECT_EQ(Sim::findObject("Nested"), nullptr);
  EXPECT_EQ(Sim::findObject("Deep"), nullptr);
  EXPECT_TRUE(loose->empty());
  EXPECT_EQ(Sim::findObject("B"), b);

  g1->clear();   // a group's clear deletes
  EXPECT_EQ(Sim::findObject("B"), nullptr);
}

// A set is given before its own members: a, inner, b, innermost, c, then back up to d. The top set
// itself is not among them, so an iterator over an empty set is at its end at once.
TEST_F(SimSetTest, IteratorWalksNestedSetsDepthFirst) {
  auto* top = make<SimSet>();
  SimObject* a = make();
  auto* inner = make<SimSet>();
  SimObject* b = make();
  auto* innermost = make<SimGroup>();
  SimObject* c = make();
  SimObject* d = make();
  top->addObject(a);
  top->addObject(inner);
  inner->addObject(b);
  inner->addObject(innermost);
  innermost->addObject(c);
  top->addObject(d);
  std::vector<SimObject*> seen;
  for (SimSetIterator it(top); !it.isEnd(); ++it)
    seen.push_back(*it);
  EXPECT_EQ(seen, (std::vector<SimObject*>{a, inner, b, innermost, c, d}));
  SimSetIterator empty(make<SimSet>());
  EXPECT_TRUE(empty.isEnd());
}

// The search looks at direct members only, unless the second argument asks for nested sets too. b
// sits in inner, so only the last call finds it.
TEST_F(SimSetTest, FindByInternalNameIgnoresCase) {
  auto* top = make<SimSet>();
  auto* inner = make<SimSet>();
  SimObject* a = make();
  SimObject* b = make();
  a->setInternalName("Handle");
  b->setInternalName("deepOne");
  top->addObject(a);
  top->addObject(inner);
  inner->addObject(b);
  EXPECT_EQ(top->findObjectByInternalName("HANDLE"), a);
  EXPECT_EQ(top->findObjectByInternalName("DeepOne"), nullptr);
  EXPECT_EQ(top->findObjectByInternalName("DeepOne", true), b);
}

TEST_F(SimSetTest, ConsoleMethodsOfSets) {
  auto* set = make<SimSet>("Bag");
  SimObject* a = make("ItemA");
  SimObject* b = make();
  auto call = [&](std::vector<const char*> args) {
    args.insert(args.begin() + 1, "");
    return std::string(Con::execute(set, S32(args.size()), args.data()));
  };
  // A name that resolves to nothing gets a console line and is skipped; the two objects before it
  // stay added, hence the count of 2.
  call({"add", "ItemA", b->getIdString(), "Ghost"});
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Normal, "Set::add: Object \"Ghost\" doesn't exist"));
  EXPECT_EQ(call({"getCount"}), "2");
  EXPECT_EQ(call({"getObject", "1"}), b->getIdString());
  clearLines();
  // Valid indexes are 0 and 1 here; 2 logs an error and gives -1.
  EXPECT_EQ(call({"getObject", "2"}), "-1");
  EXPECT_EQ(linesAt(ConsoleLogEntry::Error).size(), 1u);
  EXPECT_EQ(call({"isMember", "itema"}), "1");
  call({"remove", "ItemA"});
  EXPECT_EQ(call({"isMember", "ItemA"}), "0");
  call({"clear"});
  EXPECT_EQ(call({"getCount"}), "0");
  EXPECT_EQ(Sim::findObject("ItemA"), a);
}

}  // namespace

namespace {

// The groups and sets that exist from start-up outlive every script attempt to delete them:
// one error line per refusal, and each stays where it was (or goes back to the root group when
// the group it was put in is deleted), so the next `new` still works.
TEST_F(SimSetTest, TheBuiltInGroupsAndSetsStay) {
  // ids below is filled in this order and compared by index, so both rely on the same array.
  const char* const builtIns[] = {"RootGroup", "DataBlockGroup", "LightSet", "reflectiveSet"};
  auto refusal = [](const char* name) { return std::string(name) + " cannot be deleted: it belongs to the program."; };
  struct Case {
    const char* script;
    std::vector<const char*> refused;
  };
  // Refusals are expected last member first: in the last case LightSet is added before
  // DataBlockGroup, yet DataBlockGroup is refused first. Loose has no refusal line because it
  // really is deleted.
  const Case cases[] = {
      {"RootGroup.delete();", {"RootGroup"}},
      {"DataBlockGroup.delete();", {"DataBlockGroup"}},
      {"LightSet.delete();", {"LightSet"}},
      {"reflectiveSet.delete();", {"reflectiveSet"}},
      {"new SimObject(Loose); RootGroup.clear();", {"reflectiveSet", "LightSet", "DataBlockGroup"}},
      {"%g = new SimGroup(); %g.add(LightSet); %g.add(DataBlockGroup); %g.delete();",
       {"DataBlockGroup", "LightSet"}},
  };
  std::vector<SimObjectId> ids;
  // Ids are taken before any script runs, so a set deleted and made again under its old name would
  // show up by its different id.
  for (const char* name : builtIns) ids.push_back(Sim::findObject(name)->getId());
  const SimObjectId root = Sim::getRootGroup()->getId();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    clearLines();
    Con::evaluate(c.script, false, "test.cs");
    std::vector<std::string> expected;
    for (const char* name : c.refused) expected.push_back(refusal(name));
    EXPECT_EQ(linesAt(ConsoleLogEntry::Error), expected);
    for (size_t i = 0; i < std::size(builtIns); i++) {
      SimObject* obj = Sim::findObject(builtIns[i]);
      ASSERT_NE(obj, nullptr) << builtIns[i];
      EXPECT_EQ(obj->getId(), ids[i]);
      // The root group is in no group itself, so it is left out of the parent check.
      if (obj->getId() != root) {
        ASSERT_NE(obj->getGroup(), nullptr) << builtIns[i];
        EXPECT_EQ(obj->getGroup()->getId(), root) << builtIns[i];
      }
    }
    // Matters for the clear case: an ordinary member is deleted although the built-in ones beside
    // it refuse.
    EXPECT_EQ(Sim::findObject("Loose"), nullptr);
    // The next object is made and filed as ever.
    SimObject* next = Sim::findObject(Con::evaluate("return new SimObject();", false, "test.cs"));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getGroup(), Sim::getRootGroup());
  }
}

// A set never ends up inside itself, however far round: walking nested sets always ends.
TEST_F(SimSetTest, ASetCannotBeAddedToItselfOrToOneOfItsMembers) {
  struct Case {
    const char* script;
    const char* refusal;
  };
  // The last add of each script would close the ring, directly or through the sets between, and it
  // alone is refused. Groups and plain sets are mixed because either can hold the other. RootGroup
  // is refused because G1, made by script, is filed under it.
  const Case cases[] = {
      {"G1.add(G1);", "G1 cannot be added to G1: it is that set or holds it."},
      {"G1.add(G2); G2.add(G1);", "G1 cannot be added to G2: it is that set or holds it."},
      {"G1.add(G2); G2.add(G3); G3.add(G1);", "G1 cannot be added to G3: it is that set or holds it."},
      {"G1.add(S1); S1.add(G1);", "G1 cannot be added to S1: it is that set or holds it."},
      {"S1.add(S2); S2.add(G1); G1.add(S1);", "S1 cannot be added to G1: it is that set or holds it."},
      {"G1.add(RootGroup);", "RootGroup cannot be added to G1: it is that set or holds it."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Con::evaluate("new SimGroup(G1); new SimGroup(G2); new SimGroup(G3); new SimSet(S1); new SimSet(S2);",
                  false, "test.cs");
    clearLines();
    Con::evaluate(c.script, false, "test.cs");
    EXPECT_EQ(linesAt(ConsoleLogEntry::Error), std::vector<std::string>{c.refusal});
    U32 walked = 0;
    // The bound of 1000 turns an endless walk into a failed check instead of a hang; the few
    // objects here stay far below it.
    for (SimSetIterator it(Sim::getRootGroup()); !it.isEnd() && walked < 1000; ++it) walked++;
    EXPECT_LT(walked, 1000u);
    EXPECT_EQ(Sim::getRootGroup()->getGroup(), nullptr);
    // Frees the names for the next case. A group may take a later name along, as G1 takes G2 in
    // the second case, so some of these calls find nothing; clearLines drops whatever they log
    // before the next script is judged.
    Con::evaluate("G1.delete(); G2.delete(); G3.delete(); S1.delete(); S2.delete();", false, "test.cs");
    EXPECT_EQ(Sim::findObject("G3"), nullptr);
  }
}

}  // namespace
