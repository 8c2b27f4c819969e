/*
 * Turns the bytes of one data file into lines of readable text. dumpDataFile chooses the path by
 * the file's kind: transaction files are written by writeFields from tables of labelled slots,
 * while names files and the account names have loops of their own. Each path starts with a line
 * from describe and the file's size, then goes through what the file holds, and the record-based
 * ones end with the records that only the count claims. The text gathers in one string, which the
 * transaction path offers to the sink after each record and the others hand on once, at the end.
 */
#include "exchange/dump.h"

#include <span>

#include "exchange/output_values.h"
#include "platform/cp437.h"

namespace qb {
namespace {

// Decides how writeFields decodes a slot: Text as quoted code page 437 bytes, Integer through
// int16At, Money through mbfAt.
enum class Type { Text, Integer, Money };

// Label and slot are separate so that one slot can appear under another name in another kind of
// file. The order of a table is the order of the pairs on the line.
struct DumpField {
  std::string_view label;
  FieldSlot slot;
  Type type;
};

// The fields each kind of transaction file gives meaning to, in the order of the layout.
constexpr DumpField kCheckingFields[] = {
    {"kind", txn::kind, Type::Text},
    {"month", txn::month, Type::Integer},
    {"day", txn::day, Type::Integer},
    {"year", txn::year, Type::Integer},
    {"taxFlag", txn::taxFlag, Type::Text},
    {"verifiedFlag", txn::verifiedFlag, Type::Text},
    {"checkNumber", txn::checkNumber, Type::Integer},
    {"group", txn::group, Type::Integer},
    {"amount", txn::amount, Type::Money},
    {"remarks", txn::remarks, Type::Text},
};

// The same ten slots as kCheckingFields, with two labels changed; a change to the record layout
// has to reach both tables and kInvestmentFields.
constexpr DumpField kBillFields[] = {
    {"kind", txn::kind, Type::Text},
    {"month", txn::month, Type::Integer},
    {"day", txn::day, Type::Integer},
    {"year", txn::year, Type::Integer},
    {"recurrence", txn::taxFlag, Type::Text},
    {"verifiedFlag", txn::verifiedFlag, Type::Text},
    {"account", txn::checkNumber, Type::Integer},
    {"group", txn::group, Type::Integer},
    {"amount", txn::amount, Type::Money},
    {"remarks", txn::remarks, Type::Text},
};

constexpr DumpField kInvestmentFields[] = {
    {"kind", txn::kind, Type::Text},        {"month", txn::month, Type::Integer},
    {"day", txn::day, Type::Integer},       {"year", txn::year, Type::Integer},
    {"account", txn::group, Type::Integer}, {"amount", txn::amount, Type::Money},
    {"remarks", txn::remarks, Type::Text},
};

// nextRecord comes first and on its own (it shows how it is read).
constexpr DumpField kCheckingHeaderFields[] = {
    {"lastCheckNumber", hdr::lastCheckNumber, Type::Integer},
    {"minimumBalance", hdr::minimumBalance, Type::Integer},
    {"formatMarker", hdr::formatMarker, Type::Integer},
    {"lastBalancedDate", hdr::lastBalancedDate, Type::Text},
    {"balance", hdr::balance, Type::Money},
};

constexpr DumpField kOtherHeaderFields[] = {
    {"formatMarker", hdr::formatMarker, Type::Integer},
};

// About what the line of one transaction record takes, its payee and raw amounts included.
constexpr size_t kDumpedRecordBytes = 160;

// Bytes from 0x80 up are not escaped, since code page 437 has glyphs for them. The cast matters:
// where char is signed they would be negative and pass as below 0x20.
bool escaped(char c) {
  const auto b = static_cast<uint8_t>(c);
  return c == '"' || c == '\\' || b < 0x20 || b == 0x7F;
}

// The text between quotes: each run of bytes shown as themselves converted at once (most of a
// file's text), the escaped bytes between them one by one.
void quoted(std::string& out, std::string_view cp437) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  // `at` is the first byte not yet written and `end` the next one to escape, or the end of the
  // text. The bytes 41 22 00 come out as "A\"\x00": a run of one, an escaped quote, then a hex
  // escape.
  size_t at = 0;
  while (at < cp437.size()) {
    size_t end = at;
    while (end < cp437.size() && !escaped(cp437[end])) ++end;
    if (end > at) appendCp437AsUtf8(out, cp437.substr(at, end - at));
    // The last run reached the end, so there is no byte at `end` to read.
    if (end == cp437.size()) break;
    const char c = cp437[end];
    const auto b = static_cast<uint8_t>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
    at = end + 1;
  }
  out += '"';
}

// Reads eight bytes whatever the slot's width says, so the pointer needs that many left in the
// record.
void mbfBytes(std::string& out, const uint8_t* bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (int i = 0; i < 8; ++i) {
    if (i > 0) out += ' ';
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 15];
  }
  out += '"';
}

// Each pair begins with its own blank, so the fields can follow directly on the colon or header
// text the caller wrote. `record` must reach to the end of the furthest slot in the table, which
// is why callers pass records already filled up with zeros.
void writeFields(std::string& out, const uint8_t* record, std::span<const DumpField> fields,
                 bool raw) {
  for (const DumpField& f : fields) {
    out += ' ';
    out += f.label;
    out += '=';
    switch (f.type) {
      case Type::Text:
        // The slot's full width is quoted, so padding blanks and NULs stay visible.
        quoted(out, std::string_view(reinterpret_cast<const char*>(record) + f.slot.offset,
                                     f.slot.width));
        break;
      case Type::Integer:
        appendInteger(out, int16At(record, f.slot));
        break;
      case Type::Money:
        appendDecimal(out, mbfAt(record, f.slot));
        // The raw bytes follow as a second pair with "Mbf" added to the label, as in amountMbf or
        // balanceMbf.
        if (raw) {
          out += ' ';
          out += f.label;
          out += "Mbf=";
          mbfBytes(out, record + f.slot.offset);
        }
        break;
    }
  }
}

std::string describe(const std::string& name, DataFileName what) {
  switch (what.kind) {
    case DataFileKind::Checking:
      return name + ": checking account " + std::to_string(what.account);
    case DataFileKind::Bills:
      return name + ": unpaid bills";
    case DataFileKind::Investments:
      return name + ": investment register";
    case DataFileKind::Scratch:
      return name + ": scratch file of sorting and packing";
    case DataFileKind::PurchaseGroups:
      return name + ": purchase groups of account " + std::to_string(what.account);
    case DataFileKind::InvestmentAccounts:
      return name + ": investment account names";
    case DataFileKind::AccountNames:
      return name + ": account names";
  }
  // Reached only by a kind the switch does not name; with no default case, a compiler can warn
  // when a new kind is left out.
  return name;
}

// "; 230 bytes, 5 records of 46 bytes" and the bytes of a partial record.
std::string sizeText(size_t size, size_t recordSize) {
  // The division counts whole records only: 250 bytes in records of 46 give 5 records, and the
  // remainder of 20 is reported as partial.
  std::string out = "; " + std::to_string(size) + " bytes, " + std::to_string(size / recordSize) +
                    " records of " + std::to_string(recordSize) + " bytes";
  if (size % recordSize != 0) {
    out += ", and " + std::to_string(size % recordSize) + " bytes of a partial record";
  }
  return out + '\n';
}

// " partial, 20 of 46 bytes" or " past the end of the file" for a record not wholly there.
std::string presence(size_t size, size_t recordSize, int n) {
  // Records are numbered from 1, so record 6 of 46 bytes starts at 230. A file of 250 bytes holds
  // 20 of it; one of 230 bytes holds none. A whole record gives an empty string, so callers can
  // append the result without a test.
  const size_t start = static_cast<size_t>(n - 1) * recordSize;
  if (start + recordSize <= size) return {};
  if (start >= size) return " past the end of the file, read as zeros";
  return " partial, " + std::to_string(size - start) + " of " + std::to_string(recordSize) +
         " bytes, the rest read as zeros";
}

void beyondTheEnd(std::string& out, int first, int last, std::string_view count) {
  // An empty range means the count claims nothing beyond what the file holds.
  if (first > last) return;
  out += "records " + std::to_string(first) + "-" + std::to_string(last) + ": counted by " +
         std::string(count) + ", past the end of the file\n";
}

std::string dumpTransactionFile(const std::string& name, DataFileName what,
                                const std::string& bytes, bool raw, const TextSink* sink) {
  const TransactionFileData file = transactionFileFrom(name, what, bytes);
  std::string out = describe(name, what) + sizeText(file.size(), kTransactionRecordSize);

  // The checking tables are the default; only bills and investments replace them.
  std::span<const DumpField> fields = kCheckingFields, headerFields = kCheckingHeaderFields;
  if (what.kind == DataFileKind::Bills) fields = kBillFields;
  if (what.kind == DataFileKind::Investments) fields = kInvestmentFields;
  if (what.kind == DataFileKind::Bills || what.kind == DataFileKind::Investments) {
    headerFields = kOtherHeaderFields;
  }

  const auto header = file.record(1);
  // The number as stored is shown, but the one from header() decides below which records are
  // marked and which are missing.
  const int stored = file.storedNextRecord(), nextRecord = file.header().nextRecord;
  out += "record 1 header" + presence(file.size(), kTransactionRecordSize, 1) +
         ": nextRecord=" + std::to_string(stored);
  if (stored != nextRecord) out += " (read as " + std::to_string(nextRecord) + ")";
  writeFields(out, header.data(), headerFields, raw);
  out += '\n';

  // Rounded up so that a partial last record is dumped too: 250 bytes in records of 46 give (250 +
  // 45) / 46 = 6.
  const int held =
      static_cast<int>((file.size() + kTransactionRecordSize - 1) / kTransactionRecordSize);
  // Grown once: to the whole text, or with a sink to a piece and the record that passes it.
  out.reserve(sink != nullptr ? kTextPiece + kDumpedRecordBytes
                              : out.size() + static_cast<size_t>(held) * kDumpedRecordBytes);
  // Runs to what the file holds, not to nextRecord, so that records beyond the count are shown as
  // well.
  for (int n = kFirstTransactionRecord; n <= held; ++n) {
    const auto record = file.record(n);
    out += "record ";
    appendInteger(out, n);
    if (n >= nextRecord) out += " past nextRecord";
    out += presence(file.size(), kTransactionRecordSize, n);
    out += ':';
    writeFields(out, record.data(), fields, raw);
    out += '\n';
    handOn(out, sink);
  }
  // The count names the next free record, so nextRecord - 1 is the last it claims: 6 held and a
  // nextRecord of 10 give "records 7-9". The maximum matters for an empty file, where held + 1 is
  // 1 and would list the header as a transaction.
  beyondTheEnd(out, std::max(held + 1, int{kFirstTransactionRecord}), nextRecord - 1, "nextRecord");
  // The final call passes on what is left, however short.
  handOn(out, sink, true);
  return out;
}

std::string dumpNamesFile(const std::string& name, DataFileName what, const std::string& bytes) {
  const NamesFileData file = namesFileFrom(name, what, bytes);
  std::string out = describe(name, what) + sizeText(file.size(), kNameRecordSize);

  const int stored = file.storedCount(), count = file.nameCount();
  out += "record 1 count" + presence(file.size(), kNameRecordSize, 1) +
         ": nextNameRecord=" + std::to_string(stored);
  // The bracket says what the count means, and first what it was read as if the stored number was
  // not taken: with names starting at record 3, a count of 8 gives "names 1-5".
  out += " (";
  if (stored != count) out += "read as " + std::to_string(count) + ": ";
  out += count > kFirstNameRecord ? "names 1-" + std::to_string(count - kFirstNameRecord)
                                  : std::string("no names");
  out += ")\n";

  // Record 2 holds an owner only in the purchase groups of account 1. Elsewhere it is labelled
  // "not used", but its bytes are still printed.
  const bool owner = what.kind == DataFileKind::PurchaseGroups && what.account == 1;
  const int held = static_cast<int>((file.size() + kNameRecordSize - 1) / kNameRecordSize);
  for (int n = 2; n <= held; ++n) {
    out += "record " + std::to_string(n);
    if (n == 2) {
      out += owner ? " owner" : " not used";
    } else {
      // Record 3 is name 1. This 2 and kFirstNameRecord in the count line must agree, or the two
      // would number the names differently.
      out += " name " + std::to_string(n - 2);
      if (n >= count) out += " past nextNameRecord";
    }
    out += presence(file.size(), kNameRecordSize, n) + ": name=";
    quoted(out, file.nameRecord(n));
    out += '\n';
  }
  beyondTheEnd(out, std::max(held + 1, int{kFirstNameRecord}), count - 1, "nextNameRecord");
  return out;
}

std::string dumpAccountNames(const std::string& name, DataFileName what, const std::string& bytes) {
  const AccountNamesData names = accountNamesFrom(bytes);
  std::string out = describe(name, what) + "; " + std::to_string(bytes.size()) + " bytes, " +
                    std::to_string(names.items.size()) + " items\n";
  // Every account up to kNamedAccounts gets a line, even when the file has fewer items; account 1
  // is items[0].
  for (int account = 1; account <= kNamedAccounts; ++account) {
    out += "account " + std::to_string(account) + ": ";
    if (static_cast<size_t>(account) <= names.items.size()) {
      out += "name=";
      quoted(out, names.items[static_cast<size_t>(account - 1)]);
    } else {
      out += "no item (the name is left as it was)";
    }
    out += '\n';
  }
  // Items beyond the named accounts are listed by their place in the file, counted from 1, so that
  // nothing in it goes unseen.
  for (size_t i = kNamedAccounts; i < names.items.size(); ++i) {
    out += "item " + std::to_string(i + 1) + " not read: ";
    quoted(out, names.items[i]);
    out += '\n';
  }
  return out;
}

}  // namespace

std::string dumpDataFile(const std::string& name, DataFileName what, const std::string& bytes,
                         bool raw, const TextSink* sink) {
  // Only this path takes `raw` and the sink, which it empties the text into itself; the others
  // write no amounts, so `raw` changes nothing for them.
  if (isTransactionFile(what.kind)) return dumpTransactionFile(name, what, bytes, raw, sink);
  // The dump of a names file or account.qw is a few kilobytes at most.
  std::string out = what.kind == DataFileKind::AccountNames ? dumpAccountNames(name, what, bytes)
                                                            : dumpNamesFile(name, what, bytes);
  handOn(out, sink, true);
  return out;
}

}  // namespace qb
