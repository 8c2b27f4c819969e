// Keeping the names files. Adding writes the name before the count, so a failure between the
// two leaves at most an uncounted record past the end, never a count that names a record not
// written.
#include "foundation/files/names_maintenance.h"

#include <cmath>
#include <string>

#include "foundation/values/dates.h"
#include "foundation/files/records.h"
#include "foundation/files/scope_guard.h"

namespace qb {
namespace {

constexpr std::string_view kOwnerNamesFile = "group1.dat";
constexpr std::string_view kOwnerCheckFile = "check1.dat";

// Account 1's files as the open ones, the active account's names put back afterwards.
void openOwnerFiles(Session& s) {
  ScopeExit putBack([&s, namesFile = s.files.namesFileName, checkFile = s.files.checkFileName] {
    s.files.namesFileName = namesFile;
    s.files.checkFileName = checkFile;
  });
  s.files.namesFileName = std::string(kOwnerNamesFile);
  s.files.checkFileName = std::string(kOwnerCheckFile);
  closeDataFiles(s.files);
  openAccountFiles(s.files);
}

}  // namespace

std::string storedName(std::string_view text) {
  std::string out(text.substr(0, kNameRecordSize));
  out.resize(kNameRecordSize, ' ');
  return out;
}

void openNamesList(FileState& files, NamesList list) {
  if (list == NamesList::InvestmentAccounts) {
    openInvestmentFiles(files);
  } else {
    openAccountFiles(files);
  }
}

int nextNameNumber(const FileState& files) { return files.nameCount - 2; }

int nameRecordFromText(std::string_view text) {
  const double record = std::round(numberFromText(text) + 2);  // halves away from zero
  if (record < kFirstNameRecord) return 0;
  if (record > kFullNameCount) return kFullNameCount;  // beyond every name; no overflow
  return static_cast<int>(record);
}

bool holdsNameRecord(const FileState& files, int record) {
  return record >= kFirstNameRecord && record < files.nameCount;
}

bool addName(FileState& files, std::string_view name) {
  if (files.nameCount >= kFullNameCount) return false;
  const int16_t record = files.nameCount;
  writeNameRecord(files, record, storedName(name));
  files.nameCount = static_cast<int16_t>(record + 1);
  ScopeExit uncount([&] { files.nameCount = record; });
  writeNameCount(files);
  uncount.dismiss();
  return true;
}

void changeName(FileState& files, int record, std::string_view name) {
  writeNameRecord(files, record, storedName(name));
}

void deleteName(FileState& files, int record) { changeName(files, record, kDeletedName); }

void loadOwnerName(Session& s) {
  openOwnerFiles(s);
  s.shell.ownerName = readNameRecord(s.files, kOwnerNameRecord);
}

void storeOwnerName(Session& s, std::string_view name) {
  openOwnerFiles(s);
  writeNameRecord(s.files, kOwnerNameRecord, storedName(name));
  s.shell.ownerName = storedName(name);
}

}  // namespace qb
