// Random sessions of entries made on the entry screen and balancings cut short with Esc at a
// random line (or finished with a random choice), each run through the real screens. A model
// of the file predicts every record; after every step the file must hold exactly what the
// model says, and the header's balance must equal the signed sum of the live records.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "checking/balance.h"
#include "checking/entry.h"
#include "foundation/files/kinds.h"
#include "foundation/files/records.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/files.h"
#include "tests/support/form_keys.h"
#include "tests/support/harness.h"

namespace qb {
namespace {

using test::fillForm;
using test::Harness;
using test::RunEnd;

// Drives the entry and balancing screens with generated key scripts and keeps a parallel list,
// records_, of what they should leave on disk. The Sequence constructor fills the checking file
// and that list from the same picks. Each step then builds a script, plays it through the harness
// and applies its effect to the list, and finally rereads the file to compare. The file and the
// list both carry over from step to step, so later steps work on the results of earlier ones.
constexpr int kSequences = 200;
constexpr int kStepsPerSequence = 8;

// Field widths in editing order: the entry screen's three forms, the balancing line's two.
const std::vector<int> kCheckWidths = {4, 2, 2, 2, 25, 10, 1, 2, 2, 1};
const std::vector<int> kGeneralWidths = {2, 2, 2, 25, 10, 1, 2, 2, 1};
const std::vector<int> kDepositWidths = {2, 2, 2, 25, 10, 2, 1};
// balanceOnce sets the answer through front() and the amount through back(), so those two must
// stay at the ends. A check's line has one more field, the four-column check number.
const std::vector<int> kCheckLineWidths = {1, 2, 2, 2, 4, 25, 10};
const std::vector<int> kOtherLineWidths = {1, 2, 2, 2, 25, 10};

struct ModelRecord {
  char kind;
  double amount;
  char verified;
};

// All picks come from one generator, so a seed reported by a failing run replays the same walk.
class Sequence {
 public:
  explicit Sequence(unsigned seed) : rng_(seed) {
    std::vector<test::Txn> txns;
    for (int n = pick(0, 5); n > 0; --n) {
      // Z can only come from here, since enterOne never types it. Every letter must be one
      // findKind knows, because liveSum uses the result unchecked.
      const char kind = "CRDIWPBZ"[pick(0, 7)];
      const std::string amount = amountText();
      const char verified = pick(0, 1) == 0 ? 'Y' : 'N';
      txns.push_back(test::txn(std::string(1, kind), pick(1, 12), pick(1, 28), pick(80, 99),
                               std::stod(amount), pick(1, 9999), 1, "START", "N",
                               std::string(1, verified)));
      records_.push_back({kind, std::stod(amount), verified});
    }
    // The header has to start out equal to the records: a balancing left with Esc before the
    // result screen does not recompute the balance from them, so a wrong start would persist.
    h_.writeFile("CHECK1.DAT", test::checkingFile(txns, 0, liveSum()));
    h_.writeFile("GROUP1.DAT", test::namesFileBytes({"FOOD"}));
  }

  void step() {
    if (pick(0, 1) == 0) {
      enterOne();
    } else {
      balanceOnce();
    }
    expectFileMatchesModel();
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

  // An amount of 0.01 to 999.99 as typed.
  std::string amountText() {
    // Working in whole cents keeps two decimals: 1207 gives "12.07", and 5 gives "0.05".
    const int cents = pick(1, 99999);
    const int fraction = cents % 100;
    return std::to_string(cents / 100) + (fraction < 10 ? ".0" : ".") + std::to_string(fraction);
  }

  double liveSum() const {
    double sum = 0.0;
    for (const ModelRecord& r : records_) {
      const TransactionKind* k = findKind(std::string_view(&r.kind, 1));
      sum += signedAmount(k->effect, r.amount);
    }
    return sum;
  }

  void run(const std::string& keys, const std::function<void(Session&)>& screen) {
    h_.type(keys);
    // A script that is too short fails here, and one with keys left over fails on the next line.
    // Either failure leaves only this helper, so the caller still updates the model; the loop in
    // the test then stops.
    ASSERT_EQ(h_.run(screen), RunEnd::Returned) << keys;
    ASSERT_TRUE(h_.keys.exhausted()) << keys;
  }

  void enterOne() {
    const char kind = "CDWIRPB"[pick(0, 6)];
    const std::string amount = amountText();
    const std::string month = std::to_string(pick(1, 12)), day = std::to_string(pick(1, 28)),
                      year = std::to_string(pick(80, 99));
    std::string keys = std::string(1, kind) + "{Enter}";
    if (kind == 'C') {
      keys += fillForm(kCheckWidths, {std::to_string(pick(1, 9999)), month, day, year, "PAYEE",
                                      amount, "N", "1", "1", "1"});
    } else if (kind == 'D' || kind == 'I') {
      keys += fillForm(kDepositWidths, {month, day, year, "PAYEE", amount, "1", "1"});
    } else {
      keys += fillForm(kGeneralWidths, {month, day, year, "PAYEE", amount, "N", "1", "1", "1"});
    }
    run(keys + "{Esc}", [](Session& s) {
      openAccountFiles(s.files);
      enterTransactions(s);
    });
    // The stored flag is not typed: the model takes it from the kind table.
    records_.push_back(
        {kind, std::stod(amount), findKind(std::string_view(&kind, 1))->verifiedFlag});
  }

  void balanceOnce() {
    if (pick(0, 9) == 0) {  // not ready to balance
      run("{Esc}", [](Session& s) { balanceCheckbook(s); });
      return;
    }
    std::vector<size_t> shown;
    for (size_t i = 0; i < records_.size(); ++i) {
      const std::string_view kind(&records_[i].kind, 1);
      // Mirrors which lines the walk asks about. Records answered N stay in the list and come up
      // again in the next balancing.
      if (balancingEffect(kind) != BalanceEffect::None && records_[i].verified != 'Y') {
        shown.push_back(i);
      }
    }
    std::string figure = std::to_string(pick(-500, 5000));
    // Padded to the field's full ten columns. The figure never enters the model.
    figure.resize(10, ' ');
    std::string keys = "y" + figure + "{Enter}";
    // Zero up to all the lines; with all answered, or none to show, the keys continue on the
    // result screen.
    const size_t answered = static_cast<size_t>(pick(0, static_cast<int>(shown.size())));
    for (size_t k = 0; k < answered; ++k) {
      ModelRecord& r = records_[shown[k]];
      const std::string answer = std::string(1, "yYnN"[pick(0, 3)]);
      if (pick(0, 2) == 0) {
        const std::string amount = amountText();
        const std::vector<int>& widths = r.kind == 'C' ? kCheckLineWidths : kOtherLineWidths;
        // Empty values leave the fields between the answer and the amount as shown.
        std::vector<std::string> values(widths.size());
        values.front() = answer;
        values.back() = amount;
        keys += fillForm(widths, values);
        r.amount = std::stod(amount);
      } else {
        keys += answer + "{Enter}";
      }
      // Clearing bit 0x20 gives the capital that is stored: 'y' (0x79) becomes 'Y' (0x59).
      r.verified = static_cast<char>(answer[0] & 0xDF);
    }
    if (answered < shown.size()) {
      keys += "{Esc}";  // cut short on the next line
    } else {
      keys += std::vector<std::string>{"1{Enter}", "2{Enter}", "{Esc}"}[pick(0, 2)];
    }
    run(keys, [](Session& s) { balanceCheckbook(s); });
  }

  void expectFileMatchesModel() {
    const std::string file = h_.readFile("CHECK1.DAT");
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    // Must stop here on a mismatch, as the unpacking below reads that many records from the
    // buffer.
    ASSERT_EQ(file.size(), (records_.size() + 1) * kTransactionRecordSize);
    const FileHeaderRecord header = unpackFileHeader(bytes);
    // The header is record 1 and entries start at 2, so three entries give 5.
    EXPECT_EQ(header.nextRecord, static_cast<int>(records_.size()) + 2);
    for (size_t i = 0; i < records_.size(); ++i) {
      SCOPED_TRACE("record " + std::to_string(i + 1));
      const TransactionRecord r = unpackRecord(bytes + (i + 1) * kTransactionRecordSize);
      EXPECT_EQ(r.kind, std::string(1, records_[i].kind));
      EXPECT_DOUBLE_EQ(r.amount, records_[i].amount);
      EXPECT_EQ(r.verifiedFlag, std::string(1, records_[i].verified));
    }
    // Half a cent absorbs rounding from adding the amounts in a different order.
    EXPECT_NEAR(header.balance, liveSum(), 0.005);
  }

  std::mt19937 rng_;
  Harness h_;
  std::vector<ModelRecord> records_;
};

TEST(BalancingProperty, WalksCutShortKeepEveryHeaderEqualToItsLiveRecords) {
  for (unsigned seed = 1; seed <= kSequences; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Sequence sequence(seed);
    // Stops at the first failing step, since after it the file and the model no longer correspond.
    for (int step = 0; step < kStepsPerSequence && !testing::Test::HasFailure(); ++step) {
      sequence.step();
    }
    if (testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace qb
