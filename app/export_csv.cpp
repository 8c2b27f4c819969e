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
#include "app/export.h"
#include "platform/cp437.h"

namespace qb {
namespace {

constexpr std::string_view kHeader =
    "file,record,kind,month,day,year,taxFlag,verifiedFlag,checkNumber,group,amount,remarks,"
    "date,account,accountName,groupName\r\n";

void field(std::string& out, std::string_view utf8) {
  if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += utf8;
  } else {
    out += '"';
    for (char c : utf8) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  out += ',';
}

// A stored text: UTF-8, without its padding.
void textField(std::string& out, std::string_view cp437) {
  std::string utf8;
  appendCp437AsUtf8(utf8, trimmedRight(cp437));
  field(out, utf8);
}

void numberField(std::string& out, long value) {
  out += std::to_string(value);
  out += ',';
}

std::string trimmedName(std::string_view cp437) { return cp437ToUtf8(trimmedRight(cp437)); }

class CsvWriter {
 public:
  CsvWriter(const DriveFiles& drive, const ExportOptions& options)
      : drive_(drive), options_(options) {}

  ExportResult run() {
    for (const auto& [account, file] : drive_.checking) requireRecordsWithinFile(file);
    if (drive_.bills) requireRecordsWithinFile(*drive_.bills);
    if (drive_.investments) requireRecordsWithinFile(*drive_.investments);

    out_ += kHeader;
    for (const auto& [account, file] : drive_.checking) write(file);
    if (drive_.bills) write(*drive_.bills);
    if (drive_.investments) write(*drive_.investments);
    return ExportResult{std::move(out_), std::move(warnings_)};
  }

 private:
  std::string groupName(int account, int group) const {
    const NamesFileData* groups = drive_.groupsOf(account);
    if (groups == nullptr || group < 1 || group > groups->lastName()) return {};
    return trimmedName(groups->entry(group));
  }

  std::string investmentName(int number) const {
    const auto& names = drive_.investmentAccounts;
    if (!names || number < 1 || number > names->lastName()) return {};
    return trimmedName(names->entry(number));
  }

  void write(const TransactionFileData& file) {
    const int last = file.lastRecordInUse();
    for (int n = kFirstTransactionRecord; n <= last; ++n) {
      const RecordView r{file.wholeRecord(n)};
      field(out_, file.name);
      numberField(out_, n);
      textField(out_, r.kindText());
      numberField(out_, r.month());
      numberField(out_, r.day());
      numberField(out_, r.year());
      textField(out_, r.text(txn::taxFlag));
      textField(out_, r.text(txn::verifiedFlag));
      numberField(out_, r.checkNumber());
      numberField(out_, r.group());
      appendDecimal(out_, r.amount());
      out_ += ',';
      textField(out_, r.remarks());

      const CalendarDate d = calendarDate(r.month(), r.day(), r.year(), options_.century);
      if (d.damaged) {
        warnings_.push_back(file.name + " record " + std::to_string(n) +
                            ": the date is no date; its date column is the nearest one");
      }
      appendIsoDate(out_, d);
      out_ += ',';

      int account = file.account;
      std::string accountName, group;
      if (file.kind == DataFileKind::Investments) {
        account = r.group();
        accountName = investmentName(account);
      } else {
        if (file.kind == DataFileKind::Bills) account = r.checkNumber();
        accountName = trimmedName(drive_.accountName(account));
        group = groupName(account, r.group());
      }
      numberField(out_, account);
      field(out_, accountName);
      field(out_, group);
      out_.back() = '\r';  // the last field's comma
      out_ += '\n';
    }
  }

  const DriveFiles& drive_;
  ExportOptions options_;
  std::string out_;
  std::vector<std::string> warnings_;
};

}  // namespace

ExportResult exportCsv(const DriveFiles& drive, const ExportOptions& options) {
  return CsvWriter(drive, options).run();
}

}  // namespace qb
