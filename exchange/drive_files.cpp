/*
 * Reads a data drive into memory and answers questions about the files found there. A drive
 * reading tries a fixed list of names in order; whatever exists becomes a transaction file, a
 * names file or the account names, held in one DriveFiles that also lists the names read. Storage
 * failures become messages that name the file or the drive, while a missing file is just left out.
 * The record accessors fill bytes past the end with zeros, so headers, counts and sums can be
 * taken from short or empty files. When the records are left on the drive, a LoadedFile must fetch
 * them before they are used.
 */
#include "exchange/drive_files.h"

#include <algorithm>
#include <cstring>

#include "foundation/files/kinds.h"
#include "foundation/files/textfile.h"
#include "platform/failure.h"

namespace qb {
namespace {

constexpr std::string_view kSortFileName = "SORT.DAT";
constexpr int kMostNames = 99;

struct FixedName {
  std::string_view name;
  DataFileKind kind;
};

// Searched from the top by classifyDataFile. SORT.DAT is here only to be recognised:
// readDriveFiles does not read it, so it never counts towards a drive holding data files.
constexpr FixedName kFixedNames[] = {
    {kUnpaidFileName, DataFileKind::Bills},
    {kInvestmentFileName, DataFileKind::Investments},
    {kInvestmentNamesFileName, DataFileKind::InvestmentAccounts},
    {kAccountNamesFileName, DataFileKind::AccountNames},
    {kSortFileName, DataFileKind::Scratch},
};

}  // namespace

// The words carry no file name; callers put the name and a colon in front. A code without words of
// its own still gives its number, so no failure ends in an empty message.
std::string failureText(int code) {
  switch (code) {
    case code::FileNotFound:
      return "no such file";
    case code::DiskNotReady:
      return "the drive is not ready (its directory does not exist)";
    case code::BadFileName:
      return "not a file name the system can hold";
    case code::PathFileAccess:
      return "access refused, or not a file";
    case code::PathNotFound:
      return "no such directory";
    case code::TooManyFiles:
      return "too many open files";
    case code::DiskFull:
      return "the disk is full";
    case code::WriteProtected:
      return "the disk is write-protected";
    case code::DeviceIoError:
      return "input/output error";
    default:
      return "failure " + std::to_string(code);
  }
}

std::optional<DataFileName> classifyDataFile(std::string_view name) {
  for (const FixedName& fixed : kFixedNames) {
    if (sameFileName(name, fixed.name)) return DataFileName{fixed.kind, 0};
  }
  // The names to compare come from the same functions readDriveFiles opens files by, so both agree
  // on what account n's files are called. The fixed names above leave the account at 0, which no
  // numbered file has.
  for (int account = 1; account <= kHighestAccount; ++account) {
    if (sameFileName(name, checkFileNameFor(account))) {
      return DataFileName{DataFileKind::Checking, account};
    }
    if (sameFileName(name, namesFileNameFor(account))) {
      return DataFileName{DataFileKind::PurchaseGroups, account};
    }
  }
  return std::nullopt;
}

bool isTransactionFile(DataFileKind kind) {
  return kind == DataFileKind::Checking || kind == DataFileKind::Bills ||
         kind == DataFileKind::Investments || kind == DataFileKind::Scratch;
}

std::string holderWords(DataFileKind kind) {
  switch (kind) {
    case DataFileKind::Bills:
      return "the bills file";
    case DataFileKind::Investments:
      return "the investment file";
    // Reached by Checking, but also by Scratch and the names kinds, which therefore read as a
    // checking file in a message.
    default:
      return "a checking file";
  }
}

// ------------------------------------------------------------------ transaction files

std::array<uint8_t, kTransactionRecordSize> TransactionFileData::record(int n) const {
  std::array<uint8_t, kTransactionRecordSize> out{};
  if (n < 1) return out;
  // Records count from 1. With 46-byte records and a file of 100 bytes, record 3 starts at byte
  // 92: its first 8 bytes are copied and the other 38 stay zero.
  const size_t start = static_cast<size_t>(n - 1) * kTransactionRecordSize;
  // `bytes`, not size(): a file read without its records holds its header only.
  if (start >= bytes.size()) return out;
  std::memcpy(out.data(), bytes.data() + start,
              std::min(kTransactionRecordSize, bytes.size() - start));
  return out;
}

LoadedFile::LoadedFile(const TransactionFileData& file) : file_(&file) {
  // A file that already holds its records is used in place, not copied, so the TransactionFileData
  // passed in must outlive this object.
  if (!file.reread) return;
  // Built inside read_, with its own `reread` left unset, so whole.size() counts the bytes just
  // read while file.size() gives the size noted at the first reading. That difference is what
  // makes the comparison below mean something.
  TransactionFileData& whole = read_.emplace();
  whole.name = file.name;
  whole.kind = file.kind;
  whole.account = file.account;
  whole.bytes = file.reread();
  if (whole.size() != file.size() || whole.record(1) != file.record(1)) {
    throw ToolError(file.name + ": it changed while it was read; nothing more is written from it");
  }
  // Points into this object's own read_, so the pointer holds only while this object stays where
  // it is.
  file_ = &whole;
}

int16_t TransactionFileData::storedNextRecord() const {
  // The temporary array from record(1) lives until the end of the full expression, long enough for
  // the read. Unlike header(), this gives the value without raising it to 2.
  return int16At(record(1).data(), hdr::nextRecord);
}

FileHeaderRecord TransactionFileData::header() const { return unpackFileHeader(record(1).data()); }

// ------------------------------------------------------------------ names files

std::string NamesFileData::nameRecord(int n) const {
  std::string out(kNameRecordSize, '\0');
  if (n < 1) return out;
  const size_t start = static_cast<size_t>(n - 1) * kNameRecordSize;
  if (start < size()) {
    std::memcpy(out.data(), bytes.data() + start, std::min(kNameRecordSize, size() - start));
  }
  return out;
}

int16_t NamesFileData::storedCount() const {
  const std::string first = nameRecord(1);
  return int16At(reinterpret_cast<const uint8_t*>(first.data()), names::nextNameRecord);
}

int16_t NamesFileData::nameCount() const {
  const std::string first = nameRecord(1);
  return unpackNameCount(reinterpret_cast<const uint8_t*>(first.data()));
}

// A count of 8 gives 5: names 1 to 5 lie in records 3 to 7. The count is never below 3, so an
// empty file gives 0, and a count of 200 is cut from 197 to 99.
int NamesFileData::lastName() const { return std::min(nameCount() - kFirstNameRecord, kMostNames); }

// ------------------------------------------------------------------ account.qw

std::string AccountNamesData::name(int account) const {
  if (account < 1 || account > kNamedAccounts) return {};
  const size_t index = static_cast<size_t>(account - 1);
  return index < items.size() ? items[index] : std::string();
}

// ------------------------------------------------------------------ the drive

const NamesFileData* DriveFiles::groupsOf(int account) const {
  // The pointer leads into the map, so it is good only while this DriveFiles and its entry exist;
  // nullptr means no group file was read for the account.
  const auto it = purchaseGroups.find(account);
  return it == purchaseGroups.end() ? nullptr : &it->second;
}

std::string DriveFiles::accountName(int account) const {
  return accountNames ? accountNames->name(account) : std::string();
}

namespace {

// How each kind byte moves the balance, looked up once per record of the sum; a byte that is no
// kind moves nothing, as a kind that moves nothing adds 0 to a sum that is never -0.
const std::array<BalanceEffect, 256>& balanceEffects() {
  static const std::array<BalanceEffect, 256> effects = [] {
    std::array<BalanceEffect, 256> out{};
    // An int counter, since an 8-bit one could never reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
      const char letter = static_cast<char>(b);
      const TransactionKind* kind = findKind(std::string_view(&letter, 1));
      out[static_cast<size_t>(b)] = kind != nullptr ? kind->effect : BalanceEffect::None;
    }
    return out;
  }();
  return effects;
}

}  // namespace

// Needs the records in memory: a file read with RecordReading::WhenWorkedOn must come through a
// LoadedFile, as otherwise everything after its header would read as zeros.
double signedSumOfRecords(const TransactionFileData& file) {
  const std::array<BalanceEffect, 256>& effects = balanceEffects();
  double sum = 0.0;
  // Past the whole records only a partial one can still hold bytes; the rest read as zeros.
  const int last = std::min(file.lastRecordInUse(), file.wholeRecords() + 1);
  std::array<uint8_t, kTransactionRecordSize> partial{};
  // If the header claims records up to 9 but the file has 100 bytes, two whole records, the loop
  // ends at 3: record 2 is read in place and record 3 through the zero-filled copy. A large stored
  // count thus costs no extra turns.
  for (int n = kFirstTransactionRecord; n <= last; ++n) {
    const uint8_t* r = file.wholeRecord(n);
    if (r == nullptr) {
      partial = file.record(n);
      r = partial.data();
    }
    const BalanceEffect effect = effects[r[txn::kind.offset]];
    if (effect != BalanceEffect::None) sum += signedAmount(effect, mbfAt(r, txn::amount));
  }
  return sum;
}

TransactionFileData transactionFileFrom(std::string name, DataFileName what, std::string bytes) {
  TransactionFileData f;
  f.name = std::move(name);
  f.kind = what.kind;
  f.account = what.account;
  f.bytes = std::move(bytes);
  return f;
}

NamesFileData namesFileFrom(std::string name, DataFileName what, std::string bytes) {
  NamesFileData f;
  f.name = std::move(name);
  f.kind = what.kind;
  f.account = what.account;
  f.bytes = std::move(bytes);
  return f;
}

AccountNamesData accountNamesFrom(std::string bytes) {
  AccountNamesData a;
  // Moved before the reader is made, because the reader must run over the bytes that `a` keeps,
  // not over the emptied parameter.
  a.bytes = std::move(bytes);
  TextItemReader reader(a.bytes);
  while (auto item = reader.next()) a.items.push_back(std::move(*item));
  return a;
}

namespace {

// A file of the drive read no further than any file of it can be long; one that is not a file
// at all (a link to /dev/zero) or is longer is refused with the one line that says so.
std::string readDataFile(Storage& storage, const std::string& dosName, const std::string& shownAs) {
  // Only a refusal is worded here. A Failure passes through to the callers, which treat it
  // differently: readWholeFile reports a missing file, readDriveFiles skips it.
  try {
    return storage.readTextFile(dosName, kLargestDataFile);
  } catch (const FileRefused& refused) {
    throw ToolError(shownAs + ": " + refused.message +
                    (refused.tooLarge
                         ? ", more than any data file holds (" + std::to_string(INT16_MAX) +
                               " records of " + std::to_string(kTransactionRecordSize) + " bytes)"
                         : std::string()));
  }
}

}  // namespace

std::string readWholeFile(Storage& storage, const std::string& dosName,
                          const std::string& shownAs) {
  const std::string& shown = shownAs.empty() ? dosName : shownAs;
  try {
    return readDataFile(storage, dosName, shown);
  } catch (const Failure& f) {
    throw fileFailure(shown + ": " + failureText(f.code), f.code);
  }
}

DriveFiles readDriveFiles(Storage& storage, const std::string& drive,
                          const std::function<void(std::string_view name)>& reading,
                          RecordReading records) {
  DriveFiles d;
  d.drive = drive;
  // Reads one file when it exists; false when it does not.
  auto read = [&](std::string_view name, std::string& bytes) {
    const std::string dosName = drive + std::string(name);
    // Called before it is known whether the file exists, so the callback also hears names that
    // turn out to be missing.
    if (reading) reading(name);
    try {
      bytes = readDataFile(storage, dosName, dosName);
    } catch (const Failure& f) {
      if (f.code == code::FileNotFound) return false;
      // A drive that is not there fails every name alike: it is named, not the file.
      if (f.code != code::DiskNotReady && f.code != code::PathNotFound) {
        throw fileFailure(dosName + ": " + failureText(f.code), f.code);
      }
      // Cuts the colon off, "B:" giving "B", so that the message does not show two colons in a
      // row.
      const std::string letter = drive.substr(0, drive.find(':'));
      const std::string where = drive.empty() ? "the current directory" : "data drive " + letter;
      throw fileFailure(where + ": " + failureText(f.code), f.code);
    }
    d.filesRead.emplace_back(name);
    return true;
  };

  // A transaction file as read, or, read when worked on, its header and how to read it again.
  auto transactionFile = [&](const std::string& name, DataFileName what, std::string bytes) {
    if (records == RecordReading::WithDrive)
      return transactionFileFrom(name, what, std::move(bytes));
    // The full size is noted before only the first record is kept; size() and the later check in
    // LoadedFile depend on it. A file shorter than one record keeps what it has.
    const uint64_t size = bytes.size();
    TransactionFileData f =
        transactionFileFrom(name, what, bytes.substr(0, kTransactionRecordSize));
    f.wholeSize = size;
    // Holds `storage` by reference and the name by value, so the Storage must outlive every
    // DriveFiles read this way.
    f.reread = [&storage, dosName = drive + name] { return readWholeFile(storage, dosName); };
    return f;
  };

  // Shared by all the reads below. Each successful read assigns it afresh, so its having been
  // moved from does not matter, and it is used only when `read` returns true.
  std::string bytes;
  if (read(kAccountNamesFileName, bytes)) d.accountNames = accountNamesFrom(std::move(bytes));
  for (int account = 1; account <= kHighestAccount; ++account) {
    const std::string check = checkFileNameFor(account), group = namesFileNameFor(account);
    if (read(check, bytes)) {
      d.checking.emplace(
          account, transactionFile(check, {DataFileKind::Checking, account}, std::move(bytes)));
    }
    if (read(group, bytes)) {
      d.purchaseGroups.emplace(
          account, namesFileFrom(group, {DataFileKind::PurchaseGroups, account}, std::move(bytes)));
    }
  }
  if (read(kUnpaidFileName, bytes)) {
    d.bills =
        transactionFile(std::string(kUnpaidFileName), {DataFileKind::Bills}, std::move(bytes));
  }
  if (read(kInvestmentFileName, bytes)) {
    d.investments = transactionFile(std::string(kInvestmentFileName), {DataFileKind::Investments},
                                    std::move(bytes));
  }
  if (read(kInvestmentNamesFileName, bytes)) {
    d.investmentAccounts = namesFileFrom(std::string(kInvestmentNamesFileName),
                                         {DataFileKind::InvestmentAccounts}, std::move(bytes));
  }
  return d;
}

std::string driveWords(const std::string& drive) {
  return drive.empty() ? std::string("the current directory") : "drive " + drive;
}

DriveFiles readDataDrive(Storage& storage, const std::string& drive,
                         const std::function<void(std::string_view name)>& reading,
                         RecordReading records) {
  DriveFiles files = readDriveFiles(storage, drive, reading, records);
  // Judged by names read, not by content: a single data file of zero bytes is enough for the drive
  // to be accepted.
  if (files.empty()) throw ToolError(driveWords(drive) + " holds no data file of this system");
  return files;
}

}  // namespace qb
