// The one amount test at every form that takes an amount, driven through the real screens: an
// amount the record files would hold as 0 or cannot hold at all is refused at its field with
// the DATA ERROR notice and nothing is written, while each form keeps its own rule for 0 and
// negative figures.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "checking/balance.h"
#include "checking/change.h"
#include "checking/entry.h"
#include "foundation/files/records.h"
#include "foundation/values/dates.h"
#include "investments/investment_change.h"
#include "investments/investment_entry.h"
#include "tests/checking/entry_keys.h"
#include "tests/checking/register_fixture.h"
#include "tests/investments/investment_fixture.h"
#include "tests/support/form_keys.h"

namespace qb::test {
namespace {

// What one run of a form left: the notice and the cursor, the file before and after, and the
// amount where the form puts it (the saved record, or the figure shown for one not stored).
struct Outcome {
  bool dataError = false;
  int cursorRow = 0, cursorColumn = 0;
  std::string before, after;
  double landed = 0.0;
};

Outcome outcomeOf(const Harness& h, const std::string& fileName, const std::string& before) {
  Outcome o;
  o.dataError = h.showsDataError();
  o.cursorRow = h.screen.cursorRow;
  o.cursorColumn = h.screen.cursorColumn;
  o.before = before;
  o.after = h.readFile(fileName);
  return o;
}

double amountOfRecord(const std::string& file, int n) {
  return unpackRecord(reinterpret_cast<const uint8_t*>(file.data()) + (n - 1) * 46).amount;
}

// Where a form puts the amount it took, read after the run.
using Landed = std::function<double(const Harness&)>;

// The amount of record n of a file.
Landed recordAmount(const std::string& fileName, int n) {
  return [=](const Harness& h) {
    const std::string file = h.readFile(fileName);
    return file.size() < static_cast<size_t>(n) * 46 ? 0.0 : amountOfRecord(file, n);
  };
}

// One screen of the checking register over a register of `txns`, run until the keys run out.
Outcome checking(const std::vector<Txn>& txns, const std::function<Next(Session&)>& screen,
                 const std::string& keys, const Landed& landed) {
  RegisterRun r(txns);
  const std::string before = r.file("CHECK1.DAT");
  r.h.type(keys);
  r.h.run([&](Session& s) {
    openAccountFiles(s.files);
    screen(s);
  });
  Outcome o = outcomeOf(r.h, "CHECK1.DAT", before);
  o.landed = landed(r.h);
  return o;
}

Outcome investments(const std::vector<Txn>& txns, const std::function<Next(Session&)>& screen,
                    const std::string& keys) {
  InvestmentRun r(accountNames(3), txns);
  const std::string before = r.file();
  r.run(screen, keys);
  Outcome o = outcomeOf(r.h, "INVEST.DAT", before);
  o.landed = recordAmount("INVEST.DAT", 2)(r.h);
  return o;
}

const Txn kCheck = txn("C", 1, 5, 90, 100.0, 101, 1, "RENT");
const Txn kDeposit = txn("D", 1, 6, 90, 500.0, 0, 0, "PAY", " ");

// The forms, each typing `amount` into its amount field and leaving every other field valid.
struct AmountForm {
  const char* name;
  int row, column;  // the amount field
  bool anySign;     // the form's own rule takes 0 and negative figures
  std::function<Outcome(const std::string& amount)> run;
};

const std::vector<int> kCheckLineWidths = {1, 2, 2, 2, 4, 25, 10};
const std::vector<int> kOtherLineWidths = {1, 2, 2, 2, 25, 10};
const std::vector<int> kInvestmentEntryWidths = {2, 2, 2, 10, 25, 2, 1};
const std::vector<int> kInvestmentChangeWidths = {1, 2, 2, 2, 10, 25, 2};

std::string statementKeys(const std::string& figure) {
  std::string padded = figure;
  padded.resize(10, ' ');
  return "y" + padded + "{Enter}";
}

const AmountForm kForms[] = {
    {"check entry", 9, 48, false,
     [](const std::string& a) {
       return checking({kCheck}, enterTransactions,
                       "C{Enter}" + fillForm(kCheckWidths, {"102", "12", "15", "86", "GROCER", a,
                                                            "N", "1", "1", "1"}),
                       recordAmount("CHECK1.DAT", 3));
     }},
    {"withdrawal entry", 9, 48, false,
     [](const std::string& a) {
       return checking(
           {kCheck}, enterTransactions,
           "W{Enter}" + fillForm(kGeneralWidths, {"12", "15", "86", "ATM", a, "N", "1", "1", "1"}),
           recordAmount("CHECK1.DAT", 3));
     }},
    {"deposit entry", 9, 48, false,
     [](const std::string& a) {
       return checking(
           {kCheck}, enterTransactions,
           "D{Enter}" + fillForm(kDepositWidths, {"12", "15", "86", "PAY", a, "1", "1"}),
           recordAmount("CHECK1.DAT", 3));
     }},
    {"change", 8, 28, false,
     [](const std::string& a) {
       return checking({kCheck}, changeTransactions,
                       lookupKeys({"C", "1"}) + changeKeys({"", "", "", "", a}),
                       recordAmount("CHECK1.DAT", 2));
     }},
    {"balancing, a check's line", 17, 67, false,
     [](const std::string& a) {
       return checking({kCheck}, balanceCheckbook,
                       statementKeys("") + fillForm(kCheckLineWidths, {"y", "", "", "", "", "", a}),
                       recordAmount("CHECK1.DAT", 2));
     }},
    {"balancing, a deposit's line", 17, 67, false,
     [](const std::string& a) {
       return checking({kDeposit}, balanceCheckbook,
                       statementKeys("") + fillForm(kOtherLineWidths, {"y", "", "", "", "", a}),
                       recordAmount("CHECK1.DAT", 2));
     }},
    // Never stored: a blank figure is 0 and a negative one is taken. With nothing to walk
    // through, the result screen shows the figure taken (STATEMENT BALANCE= $#######.##).
    {"balancing, the statement figure", 20, 57, true,
     [](const std::string& a) {
       return checking({}, balanceCheckbook, statementKeys(a),
                       [](const Harness& h) { return numberFromText(h.cells(13, 46, 55)); });
     }},
    {"investment entry", 7, 48, false,
     [](const std::string& a) {
       return investments({}, enterInvestments,
                          "P{Enter}" + fillForm(kInvestmentEntryWidths,
                                                {"03", "14", "91", a, "BROKER", "1", "1"}));
     }},
    {"investment change", 8, 26, false,
     [](const std::string& a) {
       return investments({inv("P", 1, 5, 90, 100, 1, "FIRST BUY")}, changeInvestments,
                          fillForm({1, 4, 2, 2, 2, 10}, {"P", "1"}) +
                              fillForm(kInvestmentChangeWidths, {"", "", "", "", a}));
     }},
};

TEST(AmountFields, EveryFormRefusesWhatTheFilesCannotHoldAndKeepsItsOwnSignRule) {
  struct Value {
    const char* typed;
    bool fits;     // above 0 and held by the record files as typed
    bool anySign;  // 0, or a magnitude that fits: taken where the form takes any sign
  };
  const Value values[] = {
      {"1E-40", false, false},  // stored as 0
      {"1E39", false, false},   // beyond what the files can hold
      {"-1E39", false, false},  // the same, negative
      {"0", false, true},      {"-1", false, true}, {"12.5", true, true},
  };
  for (const AmountForm& form : kForms) {
    for (const Value& v : values) {
      SCOPED_TRACE(std::string(form.name) + ", " + v.typed);
      const bool accepted = form.anySign ? v.anySign : v.fits;
      const Outcome o = form.run(v.typed);
      EXPECT_EQ(o.dataError, !accepted);
      if (!accepted) {
        EXPECT_EQ(o.cursorRow, form.row);
        EXPECT_EQ(o.cursorColumn, form.column);
        EXPECT_EQ(o.after, o.before);
      } else {
        EXPECT_EQ(o.landed, numberFromText(v.typed));
      }
    }
  }
}

}  // namespace
}  // namespace qb::test
