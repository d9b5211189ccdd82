// Sets keep order and lose deleted members; groups own their members; the iterator walks nested
// sets depth first.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/sim/simSet.h"
#include "fixtures/consoleTestFixture.h"

namespace {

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
  EXPECT_TRUE(set->reOrder(c, a));
  EXPECT_EQ(members(set), (std::vector<SimObject*>{c, a, b}));
  set->pushObjectToBack(c);
  EXPECT_EQ(members(set), (std::vector<SimObject*>{a, b, c}));
  set->bringObjectToFront(b);
  EXPECT_EQ(members(set), (std::vector<SimObject*>{b, a, c}));
  EXPECT_EQ((*set)[1], a);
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
  EXPECT_TRUE(loose->isMember(a));

  auto* nested = make<SimGroup>("Nested");
  SimObject* deep = make("Deep");
  nested->addObject(deep);
  g2->addObject(nested);
  g2->deleteObject();
  EXPECT_EQ(Sim::findObject("A"), nullptr);
  EXPECT_EQ(Sim::findObject("Nested"), nullptr);
  EXPECT_EQ(Sim::findObject("Deep"), nullptr);
  EXPECT_TRUE(loose->empty());
  EXPECT_EQ(Sim::findObject("B"), b);

  g1->clear();   // a group's clear deletes
  EXPECT_EQ(Sim::findObject("B"), nullptr);
}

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
  call({"add", "ItemA", b->getIdString(), "Ghost"});
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Normal, "Set::add: Object \"Ghost\" doesn't exist"));
  EXPECT_EQ(call({"getCount"}), "2");
  EXPECT_EQ(call({"getObject", "1"}), b->getIdString());
  clearLines();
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
