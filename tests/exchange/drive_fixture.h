// A data drive built in a test directory and read back the way the command-line tools read
// it, with builders for the files the shell tests do not already build.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "exchange/drive_files.h"
#include "platform/file_storage.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace qb::test {

// A transaction file whose header counts its records: bills, investments, or a checking file
// with the balance given.
inline std::string recordsFile(const std::vector<Txn>& txns, double balance = 0.0) {
  FileHeaderRecord header;
  header.nextRecord = static_cast<int16_t>(txns.size() + 2);
  header.balance = balance;
  std::vector<TransactionRecord> records;
  for (const Txn& t : txns) records.push_back(recordOf(t));
  return transactionFile(header, records);
}

inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The block of text that starts with the line `first` and runs to the next empty line
// (included), or "" when no line is `first`.
inline std::string blockAt(const std::string& text, const std::string& first) {
  size_t start = text.rfind(first + "\n", 0) == 0 ? 0 : text.find("\n" + first + "\n");
  if (start == std::string::npos) return "";
  if (start != 0) ++start;
  const size_t end = text.find("\n\n", start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start + 2);
}

class DriveTest : public TempDirTest {
 protected:
  DriveFiles readDrive() {
    DirectoryStorage storage({}, dir_.path);
    return readDriveFiles(storage, "");
  }
};

}  // namespace qb::test
