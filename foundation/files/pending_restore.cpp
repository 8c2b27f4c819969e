// The intent of a restore, kept on the data drive until every file of it is in place.
#include "foundation/files/pending_restore.h"

#include <cinttypes>
#include <cstdio>
#include <sstream>

#include "foundation/files/pending_save.h"
#include "platform/failure.h"

namespace qb {
namespace {

constexpr std::string_view kMagic = "QBRESTORE1";

// Zero padding keeps the result at 16 digits whatever the value (10 gives 000000000000000a), the
// only length parseHex16 takes; with the closing NUL it fills the 17 characters.
std::string hex16(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, value);
  return text;
}

// Takes only the lower-case digits hex16 writes. Sixteen of them are exactly 64 bits, so the shift
// by 16 per digit cannot overflow.
bool parseHex16(const std::string& text, uint64_t& value) {
  if (text.size() != 16) return false;
  value = 0;
  for (const char c : text) {
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return false;
    }
    value = value * 16 + static_cast<uint64_t>(digit);
  }
  return true;
}

// The limit of 15 digits keeps the largest value below 10^15, far inside 64 bits, so the loop
// needs no overflow check.
bool parseSize(const std::string& text, uint64_t& value) {
  if (text.empty() || text.size() > 15) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
}

std::string intentName(const std::string& drive) {
  return drive + std::string(kPendingRestoreFileName);
}

}  // namespace

// Blanks and control characters are refused because decodePendingRestore splits its lines at white
// space, and separators because a drive or folder prefix is put straight in front of the name.
// Names made only of dots, such as "..", mean folders.
bool isPlainFileName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  if (name.find_first_not_of('.') == std::string_view::npos) return false;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 32 || u >= 127 || c == ':' || c == '\\' || c == '/') return false;
  }
  return true;
}

std::string backupFolderPrefix(const std::string& drive, std::string_view backup) {
  return drive + std::string(kBackupFolderName) + "\\" + std::string(backup) + "\\";
}

std::string encodePendingRestore(const PendingRestore& restore) {
  std::string out = std::string(kMagic) + "\n";
  out += "B " + restore.backup + "\n";
  for (const BackedUpFile& f : restore.files) {
    out += "F " + f.name + " " + std::to_string(f.size) + " " + hex16(f.checksum) + "\n";
  }
  for (const std::string& name : restore.removed) out += "R " + name + "\n";
  out += "S " + hex16(fnv1a(out)) + "\n";
  return out;
}

bool decodePendingRestore(std::string_view bytes, PendingRestore& restore) {
  restore = PendingRestore{};
  // The last "S " is the checksum line: a name ending in S also gives an "S " but stands earlier,
  // and the test for a preceding LF refuses a match inside a line.
  const size_t sumAt = bytes.rfind("S ");
  if (sumAt == std::string_view::npos || (sumAt > 0 && bytes[sumAt - 1] != '\n')) return false;
  uint64_t stored = 0;
  std::string sumText(bytes.substr(sumAt + 2));
  if (sumText.empty() || sumText.back() != '\n') return false;
  sumText.pop_back();
  if (!parseHex16(sumText, stored) || stored != fnv1a(bytes.substr(0, sumAt))) return false;

  std::istringstream in{std::string(bytes.substr(0, sumAt))};
  std::string line;
  if (!std::getline(in, line) || line != kMagic) return false;
  bool named = false;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string type, name, extra;
    fields >> type >> name;
    // Also refuses a line with no second field, since name is then empty.
    if (!isPlainFileName(name)) return false;
    // A second B line matches no branch and ends in the refusal below.
    if (type == "B" && !named) {
      restore.backup = name;
      named = true;
    } else if (type == "F") {
      BackedUpFile f{name};
      std::string size, sum;
      fields >> size >> sum;
      if (!parseSize(size, f.size) || !parseHex16(sum, f.checksum)) return false;
      restore.files.push_back(std::move(f));
    } else if (type == "R") {
      restore.removed.push_back(name);
    } else {
      return false;
    }
    if (fields >> extra) return false;
  }
  return named;
}

void beginRestore(Storage& storage, const std::string& drive, const PendingRestore& restore) {
  // Strict about an unreadable drive: taking it as empty could write this intent over one still
  // pending.
  completePendingRestore(storage, drive, false);
  storage.writeTextFile(intentName(drive), encodePendingRestore(restore));
}

void finishRestore(Storage& storage, const std::string& drive) {
  // Works from the intent on disk, not from a PendingRestore in memory, so a first run and a
  // completion after a kill take the same path.
  completePendingRestore(storage, drive, false);
}

bool completePendingRestore(Storage& storage, const std::string& drive, bool unreadableIsEmpty) {
  const std::string name = intentName(drive);
  const std::optional<std::string> bytes = intentBytes(storage, name, unreadableIsEmpty);
  if (!bytes) return false;
  PendingRestore restore;
  if (!decodePendingRestore(*bytes, restore)) {
    storage.remove(name);
    return false;
  }
  const std::string from = backupFolderPrefix(drive, restore.backup);
  for (const BackedUpFile& f : restore.files) {
    const std::string bytes = storage.readTextFile(from + f.name);
    // Checked before the drive's file is touched. Files earlier in the list are already in place
    // by then; the intent stays, and a later run puts them in place again.
    if (bytes.size() != f.size || fnv1a(bytes) != f.checksum) throw Failure(code::DeviceIoError);
    storage.writeTextFile(drive + f.name, bytes);
  }
  for (const std::string& gone : restore.removed) {
    // A run cut short may have removed this file already, so a missing one is passed over.
    if (storage.exists(drive + gone)) storage.remove(drive + gone);
  }
  storage.remove(name);
  return true;
}

}  // namespace qb
