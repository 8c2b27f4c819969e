// The QIF export read back by the QIF import: a register exported and imported into a drive
// with the same purchase groups and no records gives back every live record of the register
// that QIF can carry (all but budget amounts, which move no money), with its kind, date,
// amount, check number, payee and verified mark, and its purchase group, named by its category. The
// bank and cash blocks of the account are imported one after the other, each by its name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "exchange/drive_files.h"
#include "foundation/values/text.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/binary.h"
#include "tests/support/files.h"

namespace qb::test {
namespace {

using Kept = std::tuple<char, int, int, int, double, int, std::string, char, int>;

std::vector<Kept> liveRecords(const std::string& bytes) {
  const TransactionFileData file =
      transactionFileFrom("CHECK1.DAT", {DataFileKind::Checking, 1}, bytes);
  std::vector<Kept> kept;
  for (int n = kFirstTransactionRecord; n <= file.lastRecordInUse(); ++n) {
    const RecordView r{file.wholeRecord(n)};
    if (r.kind() == 'Z' || r.kind() == 'B') continue;
    kept.emplace_back(r.kind(), r.year(), r.month(), r.day(), r.amount(),
                      r.kind() == 'C' ? r.checkNumber() : 0, trimmed(r.remarks()), r.verifiedFlag(),
                      r.group());
  }
  std::sort(kept.begin(), kept.end());
  return kept;
}

TEST(QifRoundTrip, AnExportedRegisterImportsBackRecordForRecord) {
  const std::vector<Txn> txns = {
      txn("C", 1, 5, 87, 45.67, 101, 1, "CORNER GROCERY", "Y", "Y"),
      txn("C", 1, 6, 87, 900.00, 102, 2, "CITY RENT"),
      txn("W", 2, 1, 87, 60.00, 0, 3, "ATM MAIN ST", "N", "Y"),
      txn("R", 2, 3, 87, 12.50, 0, 1, "REFUND"),
      txn("D", 2, 15, 87, 1500.10, 0, 0, "PAYROLL", " ", "Y"),
      txn("I", 2, 28, 87, 3.21, 0, 0, "INTEREST", " "),
      txn("P", 3, 2, 87, 8.75, 0, 1, "FARM STAND", "N", "Y"),
      txn("T", 3, 9, 87, 250.00, 0, 0, "FROM SAVINGS"),
      txn("Z", 3, 10, 87, 99.00, 0, 1, "GONE"),
      txn("B", 3, 11, 87, 400.00, 0, 1, "FOOD BUDGET"),
      txn("C", 1, 2, 5, 19.99, 103, 3, "CAF\x82 LE MONDE"),  // 2005, and a letter past ASCII
      txn("D", 1, 2, 5, 19.99, 0, 0, "CAF\x82 LE MONDE"),
  };
  const std::string groups = namesFileBytes({"FOOD", "HOUSE", "CAR"});
  BinarySandbox from, into;
  from.writeFile("CHECK1.DAT", checkingFile(txns, 0, 0.0));
  from.writeFile("GROUP1.DAT", groups);
  from.writeFile("ACCOUNT.QW", quotedItems({"HOUSEHOLD"}));
  const BinaryResult exported = from.runRaw({"export", "--format", "qif", "--output", "books.qif"});
  ASSERT_EQ(exported.status, 0) << exported.standardError;

  into.writeFile("GROUP1.DAT", groups);
  into.writeFile("books.qif", from.readFile("books.qif"));
  for (const std::string account : {"HOUSEHOLD", "HOUSEHOLD cash"}) {
    const BinaryResult r =
        into.runRaw({"import", "--account", "1", "--qif-account", account, "books.qif"});
    ASSERT_EQ(r.status, 0) << account << ": " << r.standardError;
  }
  EXPECT_EQ(liveRecords(into.readFile("CHECK1.DAT")), liveRecords(from.readFile("CHECK1.DAT")));
  const BinaryResult check = into.runRaw({"check"});
  EXPECT_EQ(check.status, 0) << check.standardOutput;
}

}  // namespace
}  // namespace qb::test
