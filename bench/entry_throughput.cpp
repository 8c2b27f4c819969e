// Entering checks on the entry screen, driven by a generated key script through the scripted
// front end, against writing the same records and headers through the record module alone.
// Both runs write to real files (every write is synced), so the ratio shows what the screen,
// the editor and the checks add on top of the disk work.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/quiet_devices.h"
#include "checking/entry.h"
#include "foundation/files/kinds.h"
#include "foundation/files/records.h"
#include "platform/devices.h"
#include "platform/file_storage.h"
#include "platform/scripted.h"

namespace {

constexpr int kEntries = 5000;

std::string makeDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quillbay-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return pattern;
}

// Exactly `width` characters, as a field of the form takes them: cut or padded with blanks.
std::string fitted(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// Entry k: check number k, a date that walks through the year, one of a few payees.
struct Entry {
  int number, month, day, year;
  std::string payee;
  double amount;
};

Entry entry(int k) {
  static const char* const kPayees[] = {"GROCER", "POWER COMPANY", "RENT", "GARAGE"};
  return Entry{k, k % 12 + 1, k % 28 + 1, 87, kPayees[k % 4], 10.0 + k % 90};
}

std::string keyScript() {
  std::ostringstream keys;
  for (int k = 1; k <= kEntries; ++k) {
    const Entry e = entry(k);
    char date[7];
    std::snprintf(date, sizeof date, "%02d%02d%02d", e.month, e.day, e.year);
    keys << "C{Enter}" << fitted(std::to_string(e.number), 4) << date << fitted(e.payee, 25)
         << fitted(std::to_string(static_cast<int>(e.amount)), 10) << "N"
         << "1 "
         << " 1"
         << "1"
         << "{Enter}";
  }
  keys << "{Esc}";
  return keys.str();
}

struct Run {
  qb::Screen screen;
  qb::ScriptedKeySource keys;
  qb::Keyboard keyboard{keys};
  bench::QuietSpeaker speaker;
  qb::FixedClock clock{"01-02-2027"};
  qb::DirectoryStorage storage;
  bench::NoPrinters printers;
  bench::NoLauncher launcher;
  qb::Session session;

  Run(const std::string& directory, std::vector<qb::ScriptStep> steps)
      : keys(std::move(steps)),
        storage({}, directory),
        session(qb::Platform{screen, keyboard, speaker, clock, storage, printers, launcher}) {}
};

double seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace

int main() {
  const std::string screenDir = makeDirectory();
  const std::string directDir = makeDirectory();

  // Through the screen: every key goes through the editor, every entry through the checks.
  double screenSeconds = 0;
  {
    Run run(screenDir, qb::parseKeyScript(keyScript()));
    const auto start = std::chrono::steady_clock::now();
    qb::openAccountFiles(run.session.files);
    qb::enterTransactions(run.session);
    qb::closeDataFiles(run.session.files);
    screenSeconds = seconds(std::chrono::steady_clock::now() - start);
  }

  // Directly: the same records and headers through the record module.
  double directSeconds = 0;
  {
    Run run(directDir, {});
    qb::Session& s = run.session;
    const auto start = std::chrono::steady_clock::now();
    qb::openAccountFiles(s.files);
    for (int k = 1; k <= kEntries; ++k) {
      const Entry e = entry(k);
      qb::TransactionRecord& r = s.files.currentRecord;
      r = qb::TransactionRecord{"C",
                                static_cast<int16_t>(e.month),
                                static_cast<int16_t>(e.day),
                                static_cast<int16_t>(e.year),
                                "N",
                                "N",
                                static_cast<int16_t>(e.number),
                                1,
                                e.amount,
                                fitted(e.payee, 25)};
      s.files.lastCheckNumber = r.checkNumber;
      qb::writeTransaction(s.files, s.files.nextRecord);
      s.files.nextRecord++;
      qb::applyToBalance(s.files, r.kind, r.amount);
      qb::writeHeader(s.files);
    }
    qb::closeDataFiles(s.files);
    directSeconds = seconds(std::chrono::steady_clock::now() - start);
  }

  const bool same = fileBytes(screenDir + "/CHECK1.DAT") == fileBytes(directDir + "/CHECK1.DAT");
  std::printf("entries:                %d\n", kEntries);
  std::printf("entry screen:           %.3f s, %.0f entries/s\n", screenSeconds,
              kEntries / screenSeconds);
  std::printf("record module directly: %.3f s, %.0f entries/s\n", directSeconds,
              kEntries / directSeconds);
  std::printf("ratio screen/direct:    %.2f (target: within 3)\n", screenSeconds / directSeconds);
  std::printf("files identical:        %s\n", same ? "yes" : "no");

  std::error_code ec;
  std::filesystem::remove_all(screenDir, ec);
  std::filesystem::remove_all(directDir, ec);
  return 0;
}
