// The QIF export: the checking registers and the investment register in the Quicken
// Interchange Format, for the finance programs that import it. Lines end with CR LF, texts are
// UTF-8, every record ends with "^".
//
// Each checking account is one "!Account" block (N its name, as the journal names it; T Bank)
// followed by its "!Type:Bank" register: checks, withdrawals, credits, deposits, interest and
// transfers. A record is D its date, MM/DD/YYYY with the year by the century rule
// (exchange/output_values.h); T its amount signed as the check register counts it (checks and
// withdrawals take away); N the check number of a check and for any other record the short
// name of its kind as the listings show it ("DEPOSIT", "WTHDRWL", "CREDIT", "INTERST",
// "TRANSFR"); P the remarks, the payee; C "X" when it is verified (reconciled), no C line when
// not; L its category, the purchase group's name (none for group 0); M "Tax deductible" when it
// is. The account's cash purchases, which never touch the bank balance, are a "!Type:Cash"
// register of their own, "<name> cash", N "CASH".
//
// The investment register is one account "Investments" (T Invst) with its "!Type:Invst"
// records: D the date, N the action by the type (P purchase Buy, S sale Sell, R reinvested
// interest or dividend ReinvDiv, I cash income Div, F broker fee MiscExp), Y the security, the
// name of the investment account, T the amount as stored and M the "For" text. The register
// keeps no share count or price, so there is no Q or I line.
//
// So a QIF reader gets back, of every live checking record but the budget amounts, its kind
// (from the register it is in, N and the sign of T), date, amount, check number, payee,
// verified mark, purchase group and tax flag; and of every live investment record its type,
// date, amount, investment account and text. Left out: deleted records; budget amounts, which
// move no money and have no place in QIF; unpaid bills, which are not yet transactions.
#include <charconv>

#include "exchange/export.h"
#include "exchange/export_books.h"
#include "foundation/files/investment_kinds.h"
#include "foundation/files/kinds.h"
#include "platform/cp437.h"

namespace qb {
namespace {

constexpr std::string_view kEnd = "\r\n";
constexpr std::string_view kRecordEnd = "^\r\n";

// The QIF action of each investment type.
struct InvestmentAction {
  char letter;
  std::string_view action;
};
constexpr InvestmentAction kInvestmentActions[] = {
    {'P', "Buy"}, {'S', "Sell"}, {'R', "ReinvDiv"}, {'I', "Div"}, {'F', "MiscExp"}};

std::string_view actionOf(char letter) {
  for (const InvestmentAction& a : kInvestmentActions) {
    if (a.letter == letter) return a.action;
  }
  return {};
}

// A category: '/' would start a class and a '[' first a transfer to an account, so they are
// written '-' and '('. (The journal's labels already write ':', a sub-category, as '-'.)
std::string category(std::string label) {
  for (char& c : label) {
    if (c == '/') c = '-';
  }
  if (!label.empty() && label[0] == '[') label[0] = '(';
  return label;
}

// Which register of a checking account a record is in.
enum class Register { Bank, Cash, None };

Register registerOf(const TransactionKind& k) {
  if (k.journal.to == JournalRole::Budget) return Register::None;
  if (k.journal.from == JournalRole::Cash) return Register::Cash;
  return Register::Bank;
}

char* putLine(char* at, char code, std::string_view value) {
  *at++ = code;
  at = put(at, value);
  return put(at, kEnd);
}

// The most a record's lines take: the remarks each byte a three-byte glyph, the amount, the
// longest of the names.
constexpr size_t recordRoom(size_t names) {
  return 96 + kLongestDecimal + kMostUtf8BytesPerGlyph * txn::remarks.width + names;
}

class QifWriter {
 public:
  QifWriter(const DriveFiles& drive, const ExportOptions& options, const TextSink* sink)
      : drive_(drive),
        options_(options),
        labels_(drive, kJournalLabels),
        out_(expectedTextSize(drive, 90), sink) {}

  ExportResult run() {
    for (const TransactionFileData* file : bookFiles(drive_)) {
      if (file->kind == DataFileKind::Checking) {
        writeChecking(*LoadedFile(*file));
      } else if (file->kind == DataFileKind::Investments) {
        writeInvestments(*LoadedFile(*file));
      }
    }
    return ExportResult{out_.take(), warnings_.take(), records_};
  }

 private:
  void account(const std::string& name, std::string_view type) {
    std::string a = "!Account";
    a += kEnd;
    a += 'N' + name;
    a += kEnd;
    a += 'T';
    a += type;
    a += kEnd;
    a += '^';
    a += kEnd;
    a += "!Type:";
    a += type;
    a += kEnd;
    out_.append(a);
  }

  // The names of a list by number, each cleaned once.
  template <class Name>
  static const std::string& kept(ByNumber<std::optional<std::string>>& names, int number,
                                 Name name) {
    std::optional<std::string>& slot = names[number];
    if (!slot) slot = name(number);
    return *slot;
  }

  // The records of one checking file in one of its registers; the header balance is checked
  // against the bank register's records, which give it but for the transfers.
  void writeChecking(const TransactionFileData& file) {
    const std::string name = labels_.account(file.account);
    const Labels& groups = labels_.groups(file.account);
    ByNumber<std::optional<std::string>> categories;
    for (const Register which : {Register::Bank, Register::Cash}) {
      bool opened = false;
      double sum = 0.0;
      const int last = file.lastRecordInUse();
      for (int n = kFirstTransactionRecord; n <= last; ++n) {
        const RecordView r{file.wholeRecord(n)};
        if (r.kind() == 'Z') continue;
        const TransactionKind* k =
            postingsFor(file.kind, r.kindText()) ? findKind(r.kindText()) : nullptr;
        if (k == nullptr) {
          if (which == Register::Bank) warnings_.unknownKind(file, n, r);
          continue;
        }
        if (registerOf(*k) != which) continue;
        const CalendarDate d = warnings_.recordDate(file, n, r, options_.century);
        ++records_;
        if (!opened) {
          account(which == Register::Bank ? name : name + " cash",
                  which == Register::Bank ? "Bank" : "Cash");
          opened = true;
        }
        sum += signedAmount(k->effect, r.amount());
        const std::string* label = nullptr;
        if (k->journal.to == JournalRole::Group || k->journal.from == JournalRole::Group) {
          if (r.group() != 0) {
            label = &kept(categories, r.group(),
                          [&groups](int group) { return category(groups.label(group)); });
          }
        }
        // The register's sign: a cash purchase takes from the cash it is paid with.
        const BalanceEffect sign =
            which == Register::Cash ? BalanceEffect::Subtracts : k->registerEffect;
        char* at = out_.room(recordRoom(label != nullptr ? label->size() : 0));
        *at++ = 'D';
        at = put(writeUsDate(at, d), kEnd);
        *at++ = 'T';
        at = put(writeDecimal(at, signedAmount(sign, r.amount())), kEnd);
        *at++ = 'N';
        if (r.kind() == 'C') {
          at = std::to_chars(at, at + 8, r.checkNumber()).ptr;
        } else {
          at = writeCp437AsUtf8(at, trimmedField(k->shortName));
        }
        at = put(at, kEnd);
        const std::string_view payee = trimmedField(r.remarks());
        if (!payee.empty()) {
          *at++ = 'P';
          at = put(writeCp437AsUtf8(at, payee), kEnd);
        }
        if (r.verifiedFlag() == 'Y') at = putLine(at, 'C', "X");
        if (label != nullptr) at = putLine(at, 'L', *label);
        if (r.taxFlag() == 'Y') at = putLine(at, 'M', "Tax deductible");
        out_.commit(put(at, kRecordEnd));
      }
      if (which == Register::Bank) warnings_.headerBalanceDiffers(file, sum);
    }
  }

  void writeInvestments(const TransactionFileData& file) {
    bool opened = false;
    ByNumber<std::optional<std::string>> securities;
    const int last = file.lastRecordInUse();
    for (int n = kFirstTransactionRecord; n <= last; ++n) {
      const RecordView r{file.wholeRecord(n)};
      if (r.kind() == kDeletedInvestment) continue;
      if (findInvestmentKind(r.kindText()) == nullptr) {
        warnings_.unknownKind(file, n, r);
        continue;
      }
      const CalendarDate d = warnings_.recordDate(file, n, r, options_.century);
      ++records_;
      if (!opened) {
        account("Investments", "Invst");
        opened = true;
      }
      const std::string& security =
          kept(securities, r.group(), [this](int number) { return labels_.investment(number); });
      char* at = out_.room(recordRoom(security.size()));
      *at++ = 'D';
      at = put(writeUsDate(at, d), kEnd);
      at = putLine(at, 'N', actionOf(r.kind()));
      at = putLine(at, 'Y', security);
      *at++ = 'T';
      at = put(writeDecimal(at, r.amount()), kEnd);
      const std::string_view text = trimmedField(r.remarks());
      if (!text.empty()) {
        *at++ = 'M';
        at = put(writeCp437AsUtf8(at, text), kEnd);
      }
      out_.commit(put(at, kRecordEnd));
    }
  }

  const DriveFiles& drive_;
  ExportOptions options_;
  DriveLabels labels_;
  TextBuffer out_;
  ExportWarnings warnings_;
  int records_ = 0;  // written as transactions
};

}  // namespace

ExportResult exportQif(const DriveFiles& drive, const ExportOptions& options,
                       const TextSink* sink) {
  return QifWriter(drive, options, sink).run();
}

}  // namespace qb
