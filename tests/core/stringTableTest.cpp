/*
 * Checks that StringTableClass gives equal strings one shared pointer, so that names can be
 * compared by pointer alone. insert ignores case unless its second argument is true, and lookup
 * searches by the same two rules without adding anything. An entry keeps the spelling it was first
 * inserted with, so the order of the inserts within a test decides what the later calls return.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/stringTable.h"

namespace {

// Each test uses its own table so the spelling that comes first is the test's own.
class StringTableTest : public testing::Test {
 protected:
  StringTableClass table;
};

TEST_F(StringTableTest, FoldedEntriesShareOnePointerSpelledAsFirstInserted) {
  StringTableEntry first = table.insert("PlayerData");
  EXPECT_STREQ(first, "PlayerData");
  EXPECT_EQ(table.insert("playerdata"), first);
  EXPECT_EQ(table.insert("PLAYERDATA"), first);
  EXPECT_STREQ(table.insert("PLAYERDATA"), "PlayerData");
  EXPECT_NE(table.insert("PlayerDatum"), first);
  std::string copy = "playerDATA";  // a different buffer with equal text
  EXPECT_EQ(table.insert(copy.c_str()), first);
}

TEST_F(StringTableTest, CaseKeepingEntriesMatchLetterForLetter) {
  StringTableEntry folded = table.insert("ladder");
  // "ladder" is no exact match for "Ladder", so a case-keeping insert must add a second entry
  // beside the folded one.
  StringTableEntry kept = table.insert("Ladder", true);
  EXPECT_STREQ(kept, "Ladder");
  EXPECT_NE(kept, folded);
  EXPECT_EQ(table.insert("Ladder", true), kept);
  EXPECT_NE(table.insert("LADDER", true), kept);
  // The same text interned either way is one pointer.
  EXPECT_EQ(table.insert("ladder", true), folded);
  // A folded insert still finds the first folded spelling.
  EXPECT_EQ(table.insert("Ladder"), folded);
}

TEST_F(StringTableTest, CaseKeepingFirstThenFolded) {
  StringTableEntry kept = table.insert("Rope", true);
  EXPECT_EQ(table.insert("Rope"), kept);  // exact text: reused
  StringTableEntry other = table.insert("ROPE", true);
  EXPECT_STREQ(other, "ROPE");
  // "Rope" already served a folded insert above, so it stays the answer for every folded spelling;
  // the later "ROPE" does not take its place.
  EXPECT_EQ(table.insert("rope"), kept);
}

TEST_F(StringTableTest, LookupNeverInserts) {
  EXPECT_EQ(table.lookup("Pipe"), nullptr);
  StringTableEntry e = table.insert("Pipe");
  EXPECT_EQ(table.lookup("PIPE"), e);
  // Only "Pipe" is stored, so a search that keeps case must miss "PIPE" although the folded search
  // above found it.
  EXPECT_EQ(table.lookup("PIPE", true), nullptr);
  EXPECT_EQ(table.lookup("Pipe", true), e);
  EXPECT_EQ(table.lookup("Pipes"), nullptr);
}

TEST_F(StringTableTest, EmptyAndLengthLimitedInserts) {
  // Empty and null text share the one EmptyString pointer instead of getting an entry per table,
  // so callers can test for emptiness by pointer.
  EXPECT_EQ(table.insert(""), EmptyString);
  EXPECT_EQ(table.insert(nullptr), EmptyString);
  EXPECT_EQ(table.insert("", true), EmptyString);
  EXPECT_EQ(table.lookup(""), EmptyString);
  EXPECT_EQ(table.insertn("abc", 0), EmptyString);
  // A negative length counts as zero.
  EXPECT_EQ(table.insertn("abc", -3), EmptyString);
  // Only the first two characters become the entry, with a terminator of its own, so a plain
  // insert of "AB" finds it.
  StringTableEntry ab = table.insertn("abcdef", 2);
  EXPECT_STREQ(ab, "ab");
  EXPECT_EQ(table.insert("AB"), ab);
  EXPECT_STREQ(table.insertn("xy", 50), "xy");  // a length past the end stops at the terminator
}

// Pointers handed out early must stay valid and unique while the table grows; callers keep them
// and never ask again.
TEST_F(StringTableTest, ManyEntriesStayStable) {
  std::vector<StringTableEntry> entries;
  for (S32 i = 0; i < 5000; i++) entries.push_back(table.insert(("Name" + std::to_string(i)).c_str()));
  std::string big(20000, 'q');  // larger than a storage block
  StringTableEntry bigEntry = table.insert(big.c_str());
  for (S32 i = 0; i < 5000; i++) {
    std::string name = "NAME" + std::to_string(i);
    // "NAME42" must lead back to the pointer got for "Name42", and the text there must be unharmed
    // by the later inserts.
    ASSERT_EQ(table.insert(name.c_str()), entries[i]);
    ASSERT_STREQ(entries[i], ("Name" + std::to_string(i)).c_str());
  }
  EXPECT_EQ(table.insert(big.c_str()), bigEntry);
}

TEST(StringTableHash, IgnoresCase) {
  // Spellings that differ in case must hash alike, or a folded search would look in the wrong
  // place.
  EXPECT_EQ(StringTableClass::hashString("Camnode1"), StringTableClass::hashString("CAMNODE1"));
  // Only the first 7 characters, "Camnode", enter the hash.
  EXPECT_EQ(StringTableClass::hashStringn("CamnodeXYZ", 7), StringTableClass::hashString("camnode"));
  EXPECT_NE(StringTableClass::hashString("Camnode1"), StringTableClass::hashString("Camnode2"));
}

TEST(GlobalStringTable, IsUsableAndKeepsEntries) {
  // The global table is shared by the whole process, so the test uses a name of its own and
  // compares pointers, not spelling.
  StringTableEntry a = StringTable->insert("GlobalStringTableTestEntry");
  EXPECT_EQ(StringTable->insert("globalstringtabletestentry"), a);
  EXPECT_EQ(StringTable->insert(""), EmptyString);
  EXPECT_STREQ(EmptyString, "");
}

}  // namespace
