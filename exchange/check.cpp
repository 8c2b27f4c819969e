/*
 * Goes through the files read from a drive and gathers a line of text for each rule one of them
 * breaks, changing none of them. A Checker works out the highest group each account allows when it
 * is built; its run then takes the accounts in order, transactions before names, and after them
 * the bills, the investments and the investment accounts. Each transaction file has its length and
 * header checked first and then its records in use, against a table of kind letters refilled for
 * that file. Findings and counts collect in one report, which run moves out, so a Checker serves
 * for a single run.
 */
#include "exchange/check.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "exchange/output_values.h"
#include "foundation/files/kinds.h"
#include "platform/cp437.h"

namespace qb {
namespace {

// Half a cent: sums of binary fractions drift a little, while a difference of a whole cent is
// reported.
constexpr double kBalanceTolerance = 0.005;
// The count of a full list: 99 names in records 3 to 101, and 102 as the next.
constexpr int kHighestNameCount = 102;
constexpr int kLastTwoDigitYear = 99;
constexpr int kLastYear = 32767;
constexpr std::string_view kInvestmentKinds = "FIPRSZ";

// The highest group number a record may carry against a names file: one more than its last
// name, the number the next name would get (a missing file has no names).
int highestGroup(const NamesFileData* names) {
  // Gives 1, the number a first name would get.
  if (names == nullptr) return kFirstNameRecord - 2;
  // A count of 5 means names in records 3 and 4, which are groups 1 and 2, so the next number is
  // 3. A full list gives 100.
  return std::min<int>(names->nameCount(), kHighestNameCount) - 2;
}

class Checker {
 public:
  // The highest group of every account and of the investment register, worked out once: a
  // drive's records are many and its names files few.
  explicit Checker(const DriveFiles& drive)
      : drive_(drive),
        highestInvestmentAccount_(
            highestGroup(drive_.investmentAccounts ? &*drive_.investmentAccounts : nullptr)) {
    for (int account = 1; account <= kHighestAccount; ++account) {
      highestGroups_[static_cast<size_t>(account)] = highestGroup(drive_.groupsOf(account));
    }
  }

  CheckReport run() {
    for (int account = 1; account <= kHighestAccount; ++account) {
      if (const auto it = drive_.checking.find(account); it != drive_.checking.end()) {
        transactions(it->second);
      }
      // Looked up apart from the transactions, so the names of an account without a transaction
      // file are checked too.
      if (const NamesFileData* groups = drive_.groupsOf(account)) names(*groups);
    }
    if (drive_.bills) transactions(*drive_.bills);
    if (drive_.investments) transactions(*drive_.investments);
    if (drive_.investmentAccounts) names(*drive_.investmentAccounts);
    report_.files = static_cast<int>(drive_.filesRead.size());
    // A member is not moved by a plain return; the explicit move spares copying the findings and
    // leaves report_ spent.
    return std::move(report_);
  }

 private:
  void find(const std::string& file, const std::string& what) {
    report_.findings.push_back(file + ": " + what);
  }
  void find(const std::string& file, int record, const std::string& what) {
    report_.findings.push_back(file + " record " + std::to_string(record) + ": " + what);
  }

  // The same letter can be allowed in one file and not in another, so the answer depends on both.
  // Investments go by their own list of letters, the other two by the flags in the table of kinds.
  static bool kindHeld(DataFileKind file, char kind) {
    if (file == DataFileKind::Investments) {
      return kind != '\0' && kInvestmentKinds.find(kind) != std::string_view::npos;
    }
    const TransactionKind* k = findKind(std::string_view(&kind, 1));
    if (k == nullptr) return false;
    return file == DataFileKind::Bills ? k->inUnpaidFile : k->inAccountFile;
  }

  // A file read with its records left on the drive is read again whole while it is checked.
  void transactions(const TransactionFileData& onDrive) {
    if (onDrive.size() == 0) return;  // a new file
    // `file` refers into `loaded`, which must therefore live until the last record is checked.
    const LoadedFile loaded(onDrive);
    const TransactionFileData& file = *loaded;
    // Which kind letters the file holds, for each of its records to look up.
    for (int b = 0; b < 256; ++b)
      kindsHeld_[static_cast<size_t>(b)] = kindHeld(file.kind, static_cast<char>(b));
    // A ragged length does not end the check; the whole records before the odd bytes are still
    // looked at.
    if (file.size() % kTransactionRecordSize != 0) {
      find(file.name, std::to_string(file.size()) + " bytes is not a whole number of " +
                          std::to_string(kTransactionRecordSize) + "-byte records");
    }
    const int stored = file.storedNextRecord();
    if (stored < kFirstTransactionRecord) {
      find(file.name, "header nextRecord " + std::to_string(stored) + " is below 2");
    }
    if (!file.recordsInUseWithinFile()) {
      find(file.name, "header nextRecord " + std::to_string(stored) +
                          " is past the end of the file, which holds records up to " +
                          std::to_string(file.wholeRecords()));
    }
    const FileHeaderRecord header = file.header();
    if (file.kind == DataFileKind::Checking) {
      // Tested first because a comparison with NaN is false: the difference test below would let
      // such a balance pass without a word.
      if (!std::isfinite(header.balance)) {
        find(file.name, "header balance is not a finite number");
      } else if (file.recordsInUseWithinFile()) {
        // Summed only when the records counted lie within the file; otherwise the sum would lack
        // some of them and add a second finding for the same cause.
        const double sum = signedSumOfRecords(file);
        if (std::abs(sum - header.balance) > kBalanceTolerance) {
          find(file.name, "header balance " + decimalText(header.balance) +
                              " differs from the signed sum of the records, " + decimalText(sum) +
                              ", by " + decimalText(std::abs(sum - header.balance)));
        }
      }
    }
    // Where the header counts too many, the records that exist are still checked: a count up to 19
    // in a file of 12 records checks 2 to 12.
    const int last = std::min(file.lastRecordInUse(), file.wholeRecords());
    for (int n = kFirstTransactionRecord; n <= last; ++n) {
      record(file, n, RecordView{file.wholeRecord(n)});
      ++report_.records;
    }
  }

  void record(const TransactionFileData& file, int n, RecordView r) {
    const char kind = r.kind();
    // char may be signed, so a byte above 127 would index below the table without the cast.
    if (!kindsHeld_[static_cast<uint8_t>(kind)]) {
      find(file.name, n,
           "kind \"" + cp437ToUtf8(r.kindText()) + "\" is not one " + holderWords(file.kind) +
               " holds");
      // The rules below differ by kind, so they say nothing about a record whose kind is unknown.
      return;
    }
    if (kind == 'Z') return;  // a deleted record keeps whatever it held

    const bool bill = file.kind == DataFileKind::Bills;
    const int highestYear = bill ? kLastYear : kLastTwoDigitYear;
    if (r.month() < 1 || r.month() > 12 || r.day() < 1 || r.day() > 31 || r.year() < 1 ||
        r.year() > highestYear) {
      std::string date;
      appendStoredDate(date, r.month(), r.day(), r.year());
      find(file.name, n,
           "date " + date + " is outside what " + holderWords(file.kind) +
               " holds (month 1-12, day 1-31, year " + (bill ? "1 or more" : "1-99") + ")");
    }

    const int group = r.group();
    int lowest = 1, highest = 0, account = 0;
    if (file.kind == DataFileKind::Investments) {
      highest = highestInvestmentAccount_;
    } else {
      account = file.account;
      if (bill) {
        // In a bill the check number field holds the paying account. One out of range is reported,
        // and the group is still checked after it.
        account = r.checkNumber();
        // Accounts 11-16 pay the bills entered while they were the active account.
        if (account < 1 || account > kHighestAccount) {
          find(file.name, n,
               "paying account " + std::to_string(account) + " is outside 1-" +
                   std::to_string(kHighestAccount));
        }
      }
      highest = highestGroupOf(account);
      // These three kinds may go without a group, stored as 0.
      if (kind == 'D' || kind == 'I' || kind == 'T') lowest = 0;
    }
    // With five names the count is 8 and the highest group 6, so 6 passes and 7 is reported.
    if (group < lowest || group > highest) {
      const std::string list = file.kind == DataFileKind::Investments
                                   ? std::string("the investment accounts")
                                   : "the purchase groups of account " + std::to_string(account);
      find(file.name, n,
           "group " + std::to_string(group) + " is outside " + std::to_string(lowest) + "-" +
               std::to_string(highest) + " (" + list + ", and the next number)");
    }
    if (!std::isfinite(r.amount())) find(file.name, n, "amount is not a finite number");
  }

  void names(const NamesFileData& file) {
    if (file.size() == 0) return;
    if (file.size() % kNameRecordSize != 0) {
      find(file.name, std::to_string(file.size()) + " bytes is not a whole number of " +
                          std::to_string(kNameRecordSize) + "-byte records");
    }
    const int stored = file.storedCount();
    // With 20-byte records this means a file of 40 bytes at most. A count of 0 in a longer file is
    // reported as out of range.
    const bool noNameAddedYet = stored == 0 && file.size() <= 2 * kNameRecordSize;
    if ((stored < kFirstNameRecord || stored > kHighestNameCount) && !noNameAddedYet) {
      find(file.name, "names count " + std::to_string(stored) + " is outside 3-102");
    } else if (stored - 1 > file.wholeRecords()) {
      find(file.name, "names count " + std::to_string(stored) +
                          " is past the end of the file, which holds records up to " +
                          std::to_string(file.wholeRecords()));
    }
  }

  int highestGroupOf(int account) const {
    // A bill can name any account, so a number outside the table is put to the drive instead of
    // used as an index.
    if (account < 1 || account > kHighestAccount) return highestGroup(drive_.groupsOf(account));
    return highestGroups_[static_cast<size_t>(account)];
  }

  // Declared ahead of highestInvestmentAccount_, whose initializer reads it: members are
  // initialized in the order they are declared. Being a reference, it needs the caller's
  // DriveFiles to outlive the Checker.
  const DriveFiles& drive_;
  const int highestInvestmentAccount_;
  std::array<int, kHighestAccount + 1> highestGroups_{};  // by account, 1 on
  std::array<bool, 256> kindsHeld_{};  // by kind byte, for the file being checked
  CheckReport report_;
};

}  // namespace

CheckReport checkDrive(const DriveFiles& drive) { return Checker(drive).run(); }

std::vector<std::string> checkReportLines(const CheckReport& report) {
  // Copied, so the report stays whole for the caller. The summary goes on last, so there is a line
  // to show even without findings.
  std::vector<std::string> lines = report.findings;
  lines.push_back(std::to_string(report.files) + " files read, " + std::to_string(report.records) +
                  " records in use checked: " +
                  (report.findings.empty() ? std::string("all holds")
                                           : std::to_string(report.findings.size()) + " findings"));
  return lines;
}

}  // namespace qb
