// Random sessions at the keyboard: entries to two accounts and to the unpaid bills, changes,
// deletes, corrections after refusals, searches that find nothing and account switches, all
// typed through the menus of the whole program. However they are mixed, every account file's
// header must hold the signed sum of its live records and count exactly the records on disk.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/program.h"
#include "tests/checking/register_fixture.h"

namespace qb {
namespace {

using test::changeKeys;
using test::fillForm;
using test::lookupKeys;
using test::txn;

constexpr int kSequences = 300;
constexpr int kOperationsPerSequence = 7;
constexpr double kTolerance = 0.005;

const std::vector<int> kCheckWidths = {4, 2, 2, 2, 25, 10, 1, 2, 2, 1};
const std::vector<int> kGeneralWidths = {2, 2, 2, 25, 10, 1, 2, 2, 1};
const std::vector<int> kDepositWidths = {2, 2, 2, 25, 10, 2, 1};

// Writes the keys of one random session and keeps count of the records each file should hold,
// so that every lookup by number names a record that exists.
class TypedSession {
 public:
  explicit TypedSession(unsigned seed) : random_(seed) {}

  int records[3] = {1, 2, 1};  // the unpaid bills, account 1, account 2
  int active = 1;
  std::string keys = "x1{Enter}";  // title screen, then the checking-account menu

  void operation() {
    switch (pick(0, 9)) {
      case 0:
      case 1:
      case 2:
        enter();
        break;
      case 3:
      case 4:
      case 5:
        change();
        break;
      case 6:
      case 7:
        remove();
        break;
      case 8:
        switchAccount();
        break;
      default:
        searchInVain();
        break;
    }
  }

 private:
  std::mt19937 random_;

  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool chance(int percent) { return pick(1, 100) <= percent; }
  char oneOf(const std::string& letters) {
    return letters[static_cast<size_t>(pick(0, static_cast<int>(letters.size()) - 1))];
  }
  std::string number(int low, int high) { return std::to_string(pick(low, high)); }
  std::string amount() {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%02d", pick(0, 999), pick(1, 99));
    return text;
  }
  std::string payee() { return "PAYEE " + number(1, 999); }
  std::string two(int low, int high) {
    std::string t = number(low, high);
    return t.size() < 2 ? "0" + t : t;
  }

  // A fresh amount typed over a refused one (the field is 10 wide), then Enter.
  std::string correction() { return fillForm({10}, {amount()}); }

  void enter() {
    keys += "1{Enter}";
    const int saves = pick(1, 2);
    for (int i = 0; i < saves; ++i) {
      const char kind = oneOf("CRDIWPBU");
      const int target = pick(1, 2);
      const bool refuseFirst = chance(20);
      const std::string money = refuseFirst ? "0" : amount();
      const std::string action = chance(15) ? "2" : "1";
      std::vector<std::string> v = {two(1, 12), two(1, 28), two(80, 99), payee(), money};
      const std::vector<int>* widths = &kGeneralWidths;
      if (kind == 'D' || kind == 'I') {
        widths = &kDepositWidths;
        v.push_back(std::to_string(target));
      } else {
        v.push_back(std::string(1, kind == 'U' ? oneOf("YMN") : oneOf("YN")));
        v.push_back(number(1, 5));
        v.push_back(std::to_string(target));
        if (kind == 'C') {
          widths = &kCheckWidths;
          v.insert(v.begin(), number(1, 9999));
        }
      }
      v.push_back(action);
      keys += std::string(1, kind) + "{Enter}" + fillForm(*widths, v);
      if (refuseFirst) keys += correction();
      ++records[kind == 'U' ? 0 : target];
      // After Save/Duplicate the same kind is offered again; leave from there.
      if (action == "2") break;
    }
    keys += "{Esc}";
  }

  // A lookup by number of a random record of the active account or of the bills; false when
  // the file has none.
  bool lookUp(bool& bill) {
    bill = records[0] > 0 && chance(25);
    const int count = bill ? records[0] : records[active];
    if (count == 0) return false;
    const std::string kind = bill ? "U" : std::string(1, oneOf("CDIWPBR"));
    keys += lookupKeys({kind, number(1, count)});
    return true;
  }

  void change() {
    keys += "3{Enter}";
    bool bill = false;
    if (lookUp(bill)) {
      if (chance(10)) {
        keys += "{Esc}";  // abandons the record for a new lookup
      } else {
        const char kind = bill ? 'U' : oneOf("CWPDIZRB");
        std::string check = bill ? number(1, 2) : kind == 'C' ? number(1, 9999) : number(0, 99);
        const std::string group =
            (kind == 'D' || kind == 'I' || kind == 'Z') && chance(50) ? "0" : number(1, 5);
        const bool refuseFirst = chance(25);
        std::vector<std::string> v = {std::string(1, kind),
                                      two(1, 12),
                                      two(1, 28),
                                      two(80, 99),
                                      refuseFirst ? "0" : amount(),
                                      payee(),
                                      check,
                                      std::string(1, oneOf("YNM")),
                                      group,
                                      std::string(1, oneOf("YN"))};
        if (chance(15)) keys += changeKeys({" "});  // the type help first
        keys += changeKeys(v);
        if (refuseFirst) keys += correction();
      }
    }
    keys += "{Esc}";
  }

  void remove() {
    keys += "4{Enter}";
    bool bill = false;
    if (lookUp(bill)) keys += std::string(1, oneOf("YyN")) + "{Enter}";
    keys += "{Esc}";
  }

  void switchAccount() {
    active = active == 1 ? 2 : 1;
    keys += "7{Enter}" + std::to_string(active) + " {Enter}";
  }

  void searchInVain() {
    keys += (chance(50) ? "3{Enter}" : "4{Enter}") + lookupKeys({"W", "", "9999"}) + "{Esc}";
  }
};

struct FileCheck {
  int nextRecord;
  size_t recordsOnDisk;
  double balance;
  double liveSum;
};

FileCheck checkFile(const std::string& bytes) {
  const FileHeaderRecord h = unpackFileHeader(reinterpret_cast<const uint8_t*>(bytes.data()));
  return {h.nextRecord, bytes.size() / 46 - 1, h.balance, test::liveSum(test::recordsIn(bytes))};
}

TEST(RegisterProperty, HeadersAgreeWithTheirRecordsAfterAnySession) {
  for (int sequence = 0; sequence < kSequences; ++sequence) {
    SCOPED_TRACE("sequence " + std::to_string(sequence));
    TypedSession session(static_cast<unsigned>(sequence));
    for (int i = 0; i < kOperationsPerSequence; ++i) session.operation();

    test::RegisterRun r(
        {txn("C", 1, 5, 90, 100.00, 101, 1, "RENT"), txn("D", 1, 6, 90, 500.00, 0, 0, "PAY", " ")},
        {txn("U", 4, 1, 90, 75.00, 1, 4, "WATER", "M")});
    r.account(2, {txn("I", 2, 1, 90, 3.25, 0, 0, "INTEREST", " ")});
    r.groups(2, 5);
    r.h.type(session.keys);
    ASSERT_EQ(r.h.runProgram(), test::RunEnd::KeysExhausted);

    const int expected[3] = {session.records[1], session.records[2], session.records[0]};
    const char* names[3] = {"CHECK1.DAT", "CHECK2.DAT", "UNPAID.DAT"};
    for (int f = 0; f < 3; ++f) {
      SCOPED_TRACE(names[f]);
      const FileCheck c = checkFile(r.file(names[f]));
      EXPECT_EQ(c.nextRecord, static_cast<int>(c.recordsOnDisk) + 2);
      // The session went as it was typed: each entry landed where it was sent.
      EXPECT_EQ(static_cast<int>(c.recordsOnDisk), expected[f]);
      if (f < 2) {
        EXPECT_NEAR(c.balance, c.liveSum, kTolerance);
      }
    }
    if (HasFailure()) {
      ADD_FAILURE() << "keys: " << session.keys;
      return;
    }
  }
}

}  // namespace
}  // namespace qb
