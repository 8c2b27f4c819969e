// The CSV export: one row per transaction record in use (deleted ones too, with their kind Z)
// of every checking file, the unpaid-bills file and the investment file, after a header row.
//
// Columns: the file and the record number (the file's own: the header is record 1), every
// field of the record as stored, in the order of the layout (the meaning of taxFlag,
// checkNumber and group differs between the files as it does in the program), then the
// calendar date the journal gives the record and the names the numbers stand for: the
// checking account (of the file, or the one a bill is paid from; for an investment the
// investment account) and the purchase group. Texts are UTF-8 with the blanks that pad their
// fields dropped; an amount is the shortest decimal that reads back as the stored value.
//
// Quoting follows RFC 4180: a field holding a comma, a double quote or a line end is put in
// double quotes, a double quote inside it doubled; every row ends with CR LF.
#include <charconv>
#include <map>

#include "exchange/export.h"
#include "platform/cp437.h"

namespace qb {
namespace {

constexpr std::string_view kHeader =
    "file,record,kind,month,day,year,taxFlag,verifiedFlag,checkNumber,group,amount,remarks,"
    "date,account,accountName,groupName\r\n";

bool needsQuotes(std::string_view text) {
  for (char c : text) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

// A field of UTF-8 text and its comma, quoted when it must be.
std::string fieldText(std::string_view utf8) {
  std::string out;
  if (!needsQuotes(utf8)) {
    out = utf8;
  } else {
    out += '"';
    for (char c : utf8) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out + ',';
}

// The longest field a stored text can make: every byte a three-byte glyph, or every one a
// doubled quote, in quotes.
constexpr size_t textRoom(size_t width) { return 2 * kMostUtf8BytesPerGlyph * width + 3; }

// A stored text: UTF-8, without its padding. No code page 437 glyph needs quotes but the ASCII
// ones, so the text is looked at as stored.
char* putText(char* at, std::string_view cp437) {
  const std::string_view text = trimmedRight(cp437);
  if (needsQuotes(text)) return put(at, fieldText(cp437ToUtf8(text)));
  at = writeCp437AsUtf8(at, text);
  *at++ = ',';
  return at;
}

char* putNumber(char* at, long value) {
  at = std::to_chars(at, at + 24, value).ptr;
  *at++ = ',';
  return at;
}

std::string nameField(std::string_view cp437) {
  return fieldText(cp437ToUtf8(trimmedRight(cp437)));
}

// The name fields of one numbered list, made once: "" for a number without a name.
class NameFields {
 public:
  explicit NameFields(const NamesFileData* names) {
    if (names == nullptr) return;
    for (int number = 1; number <= names->lastName(); ++number) {
      fields_.emplace(number, nameField(names->entry(number)));
    }
  }
  const std::string& field(int number) const {
    const auto it = fields_.find(number);
    return it == fields_.end() ? none() : it->second;
  }
  static const std::string& none() {
    static const std::string kEmpty = ",";
    return kEmpty;
  }

 private:
  std::map<int, std::string> fields_;
};

class CsvWriter {
 public:
  CsvWriter(const DriveFiles& drive, const ExportOptions& options, const TextSink* sink)
      : drive_(drive), options_(options), out_(kHeader.size() + expectedRecords() * 110, sink) {
    for (int account = 1; account <= kNamedAccounts; ++account) {
      accountNames_.emplace(account, nameField(drive.accountName(account)));
    }
  }

  ExportResult run() {
    for (const auto& [account, file] : drive_.checking) requireRecordsWithinFile(file);
    if (drive_.bills) requireRecordsWithinFile(*drive_.bills);
    if (drive_.investments) requireRecordsWithinFile(*drive_.investments);

    out_.append(kHeader);
    for (const auto& [account, file] : drive_.checking) write(*LoadedFile(file));
    if (drive_.bills) write(*LoadedFile(*drive_.bills));
    if (drive_.investments) write(*LoadedFile(*drive_.investments));
    return ExportResult{out_.take(), std::move(warnings_), records_};
  }

 private:
  size_t expectedRecords() const {
    size_t records = 0;
    for (const auto& [account, file] : drive_.checking) records += file.wholeRecords();
    if (drive_.bills) records += drive_.bills->wholeRecords();
    if (drive_.investments) records += drive_.investments->wholeRecords();
    return records;
  }

  const std::string& accountName(int account) const {
    const auto it = accountNames_.find(account);
    return it == accountNames_.end() ? NameFields::none() : it->second;
  }

  const NameFields& groupsOf(int account) {
    auto it = groups_.find(account);
    if (it == groups_.end())
      it = groups_.emplace(account, NameFields(drive_.groupsOf(account))).first;
    return it->second;
  }

  void write(const TransactionFileData& file) {
    const std::string fileField = fieldText(file.name);
    const NameFields investments(drive_.investmentAccounts ? &*drive_.investmentAccounts : nullptr);
    const int last = file.lastRecordInUse();
    for (int n = kFirstTransactionRecord; n <= last; ++n) {
      const RecordView r{file.wholeRecord(n)};
      int account = file.account;
      const std::string* accountField = nullptr;
      const std::string* groupField = &NameFields::none();
      if (file.kind == DataFileKind::Investments) {
        account = r.group();
        accountField = &investments.field(account);
      } else {
        if (file.kind == DataFileKind::Bills) account = r.checkNumber();
        accountField = &accountName(account);
        groupField = &groupsOf(account).field(r.group());
      }
      const CalendarDate d = calendarDate(r.month(), r.day(), r.year(), options_.century);
      if (d.damaged) {
        warnings_.push_back(file.name + " record " + std::to_string(n) +
                            ": the date is no date; its date column is the nearest one");
      }

      const size_t room = fileField.size() + 3 * textRoom(1) + textRoom(txn::remarks.width) +
                          8 * 24 + kLongestDecimal + kIsoDateSize + accountField->size() +
                          groupField->size() + 8;
      char* at = out_.room(room);
      at = put(at, fileField);
      at = putNumber(at, n);
      at = putText(at, r.kindText());
      at = putNumber(at, r.month());
      at = putNumber(at, r.day());
      at = putNumber(at, r.year());
      at = putText(at, r.text(txn::taxFlag));
      at = putText(at, r.text(txn::verifiedFlag));
      at = putNumber(at, r.checkNumber());
      at = putNumber(at, r.group());
      at = writeDecimal(at, r.amount());
      *at++ = ',';
      at = putText(at, r.remarks());
      at = writeIsoDate(at, d);
      *at++ = ',';
      at = putNumber(at, account);
      at = put(at, *accountField);
      at = put(at, *groupField);
      at[-1] = '\r';  // in place of the last field's comma
      *at++ = '\n';
      out_.commit(at);
      ++records_;
    }
  }

  const DriveFiles& drive_;
  ExportOptions options_;
  TextBuffer out_;
  std::map<int, std::string> accountNames_;  // the fields of account.qw's names
  std::map<int, NameFields> groups_;         // by checking account
  std::vector<std::string> warnings_;
  int records_ = 0;  // rows written
};

}  // namespace

ExportResult exportCsv(const DriveFiles& drive, const ExportOptions& options,
                       const TextSink* sink) {
  return CsvWriter(drive, options, sink).run();
}

}  // namespace qb
