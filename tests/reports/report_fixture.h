// Checking files built in the test, runs of the checking reports menu over them, and the
// report text the tests expect, composed column by column.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "foundation/kit/navigation.h"
#include "foundation/files/records.h"
#include "reports/reports_menu.h"
#include "tests/support/faulty_storage.h"
#include "tests/support/files.h"
#include "tests/support/harness.h"

namespace qb::test {

// `count` deposits of 1.00 to 1.00 * count, dated 1/1/90 onwards.
inline std::vector<Txn> deposits(int count) {
  std::vector<Txn> txns;
  for (int i = 1; i <= count; ++i) {
    txns.push_back(
        {"D", 1, 1 + (i - 1) % 28, 90, double(i), 0, 0, "PAY " + std::to_string(i), " "});
  }
  return txns;
}

// ---- keys
inline const std::string kAcceptRange = "{Enter}";  // period as offered, screen
inline std::string rangeKeys(const std::string& dates, const std::string& option,
                             const std::string& port = "") {
  // dates: 12 digits typed over the six date fields, or "" to keep them.
  std::string keys = dates.empty() ? "{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}" : dates;
  keys += option.empty() ? "{Tab}" : option;
  keys += port;
  return keys + "{Enter}";
}
inline std::string toDisk(const std::string& name, const std::string& dates = "") {
  return rangeKeys(dates, "D") + name + "{Enter}";
}

// One run of the reports menu (the first key is the menu choice).
struct ReportRun {
  Harness h;
  std::optional<Next> result;
  std::optional<Next> unwoundTo;
  RunEnd end = RunEnd::Returned;

  explicit ReportRun(const std::string& keys, const std::vector<Txn>& txns = {},
                     int16_t minimum = 0, const std::string& drive = "")
      : h(keys) {
    h.session.shell.accountName = "HOUSE";
    h.session.files.dataDrive = drive;
    if (!drive.empty()) h.makeDrive(drive[0]);
    h.writeFile(drive + "check1.dat", checkingFile(txns, minimum));
  }
  RunEnd run() { return run(h.session); }
  // Runs over another session built on this harness (other printers or storage).
  RunEnd run(Session& s) {
    end = h.run([&](Session&) {
      try {
        result = runReportsMenu(s);
      } catch (const Unwind& u) {
        unwoundTo = u.to;
      }
    });
    return end;
  }
  std::string checkFile() const { return h.readFile(h.session.files.dataDrive + "check1.dat"); }
};

// Storage that raises `code` once, for the read of the checking file at `offset`.
class FailingReadAt : public FaultyStorage {
 public:
  FailingReadAt(Storage& inner, uint64_t offset, int code)
      : FaultyStorage(inner), offset_(offset), code_(code) {}
  void readAt(Handle h, uint64_t offset, uint8_t* buffer, size_t n) override {
    if (offset == offset_ && !failed_) {
      failed_ = true;
      throw Failure(code_);
    }
    FaultyStorage::readAt(h, offset, buffer, n);
  }
  bool failed() const { return failed_; }

 private:
  uint64_t offset_;
  int code_;
  bool failed_ = false;
};

// ---- expected text
inline std::string trimmed(const std::string& row) {
  const size_t end = row.find_last_not_of(' ');
  return end == std::string::npos ? "" : row.substr(0, end + 1);
}
inline std::string pad2(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%2d", n);
  return b;
}
inline std::string left(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}
inline std::string right(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}
inline std::string fixed2(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.2f", v);
  return b;
}
// A floating-dollar amount: the sign before the dollar sign.
inline std::string money(double v, size_t width) {
  return right((v < 0 ? "-$" : "$") + fixed2(v < 0 ? -v : v), width);
}
inline std::string date(int m, int d, int y) { return pad2(m) + "/" + pad2(d) + "/" + pad2(y); }

inline std::string titleLine(const std::string& title, int sm = 1, int sd = 1, int sy = 1,
                             int em = 12, int ed = 31, int ey = 99) {
  return date(sm, sd, sy) + std::string(11, ' ') + left(title, 45) + std::string(6, ' ') +
         date(em, ed, ey);
}
inline const std::string kRegisterTitle = "TRANSACTION REPORT FOR HOUSE";
inline const std::string kHeading1 =
    " REC TRANSA'N  CHECK  T V PUR         REMARKS             TRANSAC'N     BALANCE";
inline const std::string kHeading2 =
    " NO.   DATE     NO.   X ? GRP                              AMOUNT";

// The check column of a list line: a check's number, otherwise the kind's short name.
inline std::string checkText(const Txn& t) {
  const std::string number =
      t.checkNumber < 0 ? std::to_string(t.checkNumber) : " " + std::to_string(t.checkNumber);
  return t.kind == "C"   ? number
         : t.kind == "D" ? "DEPOSIT"
         : t.kind == "R" ? "CREDIT "
         : t.kind == "W" ? "WTHDRWL"
         : t.kind == "I" ? "INTERST"
         : t.kind == "P" ? "CASH   "
         : t.kind == "B" ? "BUDGET "
         : t.kind == "T" ? "TRANSFR"
                         : t.kind;
}
inline std::string flagText(const std::string& f) { return f == "N" ? std::string(" ") : f; }

// A register line for the n-th transaction (record n + 1).
inline std::string registerLine(int n, const Txn& t, double balance) {
  return right(std::to_string(n), 4) + " " + date(t.month, t.day, t.year) + " " +
         left(checkText(t), 7) + " " + flagText(t.tax) + " " + flagText(t.verified) + " " +
         pad2(t.group) + "  " + left(t.remarks, 25) + " " + money(t.amount, 11) +
         money(balance, 12);
}

// The heading of a list page on paper: the title line, an empty line, the two column
// headings and the rule.
inline std::string listHeading(const std::string& titleLineText, const std::string& heading1,
                               const std::string& heading2, const std::string& eol) {
  return titleLineText + eol + eol + heading1 + eol + heading2 + eol + std::string(79, '-') + eol;
}

inline std::string totalsRow(const std::string& label, double period, double account) {
  return left(label, 16) + "    $" + right(fixed2(period), 11) + "        $" +
         right(fixed2(account), 11);
}
inline const std::string kTotalsHeading =
    "TRANSACTION TYPE   TOTAL FOR PERIOD    TOTAL FOR ACCOUNT";
inline const std::vector<std::string> kTotalsLabels = {
    "Deposits/Credits", "Interest", "Withdrawals", "Checks", "Cash Purchases", "Credits-Debits"};

// The six rows' figures, period and account: deposits+credits, interest, withdrawals, checks,
// cash purchases, credits-debits.
struct Figures {
  double period[6];
  double account[6];
};

// The totals block as written to paper or disk after the list lines, `eol` ending each line.
inline std::string paperTotals(const Figures& f, const std::string& eol,
                               const std::vector<std::string>& labels = kTotalsLabels) {
  const std::string indent(11, ' ');
  std::string out = eol + indent + kTotalsHeading + eol + eol + indent;
  for (size_t i = 0; i < 6; ++i)
    out += totalsRow(labels[i], f.period[i], f.account[i]) + eol + indent;
  return out + "\r" + eol;
}

// The title line of a totals listing.
inline std::string listingTitle(const std::string& title, int sm = 1, int sd = 1, int sy = 1,
                                int em = 12, int ed = 31, int ey = 99) {
  return date(sm, sd, sy) + std::string(8, ' ') + left(title, 47) + std::string(6, ' ') +
         date(em, ed, ey);
}

// One name of a totals listing with its total.
inline std::string listingEntry(const std::string& number, const std::string& name, double total) {
  return left(number, 2) + " " + left(name, 21) + "  $" + right(fixed2(total), 11);
}

// A totals listing on paper: two names to a line, then the grand total after an ended line.
inline std::string paperListing(const std::string& titleLineText,
                                const std::vector<std::string>& names,
                                const std::vector<double>& totals, double grandTotal) {
  std::string out = titleLineText + "\r\n" + std::string(78, '-') + "\r\n";
  for (size_t i = 0; i < names.size(); ++i) {
    out += listingEntry(pad2(static_cast<int>(i) + 1), names[i], totals[i]);
    out += i % 2 == 0 ? "  " : "\r\n";
  }
  return out + "\r\n" + listingEntry("**", "Grand Total", grandTotal) + "\r\n";
}

}  // namespace qb::test
