// The help lists below the forms: the names list paging through the open names file, the
// account list and the search hint.
#include "foundation/kit/lists.h"

#include <gtest/gtest.h>

#include "foundation/files/records.h"
#include "foundation/kit/screen.h"
#include "tests/shell/shell_fixture.h"

namespace qb::test {
namespace {

// Runs showNamesList over a names file of `count` names once per call, returning the rows
// 14 to 23 after each call.
std::vector<std::vector<std::string>> namesListPages(int count, int calls) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back("Name " + std::to_string(i));
  Harness h;
  h.writeFile("GROUP1.DAT", namesFileBytes(names));
  std::vector<std::vector<std::string>> pages;
  h.run([&](Session& s) {
    openAccountFiles(s.files);
    drawFrame(s);
    for (int call = 0; call < calls; ++call) {
      showNamesList(s, "PURCHASE GROUPS        ", 15, 22, "ENTER [0 ] TO PRINT MORE ");
      std::vector<std::string> rows;
      for (int row = 14; row <= 23; ++row) rows.push_back(h.rowBytes(row));
      pages.push_back(rows);
    }
  });
  return pages;
}

std::string entry(int number) {
  std::string text = std::to_string(number);
  text = std::string(3 - text.size(), ' ') + text + " " + "Name " + std::to_string(number);
  text.resize(25, ' ');
  return text;
}

TEST(NamesList, ThirtyNamesPageThroughAndStartAgain) {
  const auto pages = namesListPages(30, 3);
  // First call: 1-24 on rows 15-22 in three columns, the title and the more prompt.
  EXPECT_EQ(pages[0][0].substr(28, 23), "PURCHASE GROUPS        ");
  EXPECT_EQ(pages[0][1].substr(1, 75), entry(1) + entry(2) + entry(3));
  EXPECT_EQ(pages[0][8].substr(1, 75), entry(22) + entry(23) + entry(24));
  EXPECT_EQ(pages[0][9].substr(2, 25), "ENTER [0 ] TO PRINT MORE ");
  // Second call: 25-30 from row 15, the rest of the area blank.
  EXPECT_EQ(pages[1][1].substr(1, 75), entry(25) + entry(26) + entry(27));
  EXPECT_EQ(pages[1][2].substr(1, 75), entry(28) + entry(29) + entry(30));
  EXPECT_EQ(pages[1][3].substr(1, 77), std::string(77, ' '));
  // Third call: the first page again.
  EXPECT_EQ(pages[2][1], pages[0][1]);
  EXPECT_EQ(pages[2][8], pages[0][8]);
}

TEST(NamesList, TwentyFourNamesFillOnePageAndRepeat) {
  const auto pages = namesListPages(24, 2);
  EXPECT_EQ(pages[0][8].substr(1, 75), entry(22) + entry(23) + entry(24));
  EXPECT_EQ(pages[0][9].substr(2, 25), "ENTER [0 ] TO PRINT MORE ");
  EXPECT_EQ(pages[1][1].substr(1, 75), entry(1) + entry(2) + entry(3));
  EXPECT_EQ(pages[1][8], pages[0][8]);
}

TEST(NamesList, NoNamesShowsWhereToEnterThem) {
  const auto pages = namesListPages(0, 1);
  EXPECT_EQ(pages[0][0].substr(22, 41), "Enter Groups/Accounts from Utilities Menu");
  EXPECT_EQ(pages[0][1].substr(1, 77), std::string(77, ' '));
}

TEST(NamesList, AccountListRestartsTheNamesList) {
  Harness h;
  h.writeFile("GROUP1.DAT", namesFileBytes(std::vector<std::string>(30, "X")));
  h.run([&](Session& s) {
    openAccountFiles(s.files);
    drawFrame(s);
    showNamesList(s, "PURCHASE GROUPS        ", 15, 22, "ENTER [0 ] TO PRINT MORE ");
    showAccountList(s, 16);
    EXPECT_FALSE(s.namesList.continued);
    showNamesList(s, "PURCHASE GROUPS        ", 15, 22, "ENTER [0 ] TO PRINT MORE ");
    EXPECT_EQ(h.rowBytes(15).substr(1, 4), "  1 ");
  });
}

TEST(SearchHelp, HintSitsBelowTheSearchForm) {
  Harness h;
  h.run([](Session& s) { showSearchHelp(s); });
  EXPECT_EQ(shown(h, 21, 20, 31), "For non-record number searches,");
  EXPECT_EQ(shown(h, 22, 20, 33), "specify as much data as possible.");
  EXPECT_EQ(shown(h, 23, 20, 50), "Use Record Number = [B   ] for backwards searches.");
}

// One above the last group, the number the next group will get, but no number a names file
// cannot hold: a full file of 99 names takes no group 100.
TEST(GroupBound, OneAboveTheLastGroupButNeverAbove99) {
  struct Case {
    int16_t nameCount;
    int highest;
  };
  for (const Case& c : {Case{3, 1}, Case{8, 6}, Case{101, 99}, Case{102, 99}, Case{300, 99}}) {
    Harness h;
    h.session.files.nameCount = c.nameCount;
    EXPECT_EQ(highestGroupAccepted(h.session), c.highest) << c.nameCount;
  }
}

}  // namespace
}  // namespace qb::test
