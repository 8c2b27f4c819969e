// The export handed on in pieces, as the command line writes it, with each transaction file read
// again while it is exported: the same bytes as the whole text in every format, and a file that
// changed since the drive was read stops the export (the books before any piece is handed on).
#include <gtest/gtest.h>

#include "exchange/export.h"
#include "tests/exchange/drive_fixture.h"

namespace qb::test {
namespace {

class StreamedExport : public DriveTest {
 protected:
  // A drive whose export runs to several pieces in every format.
  void putLargeDrive() {
    put("account.qw", quotedItems({"Household", "Savings"}));
    put("GROUP1.DAT", namesFileBytes({"Food", "Car: fuel"}));
    const char kinds[] = "CCWRDIPBZX";
    for (int account = 1; account <= 2; ++account) {
      std::vector<Txn> txns;
      for (int i = 0; i < 5000; ++i) {
        txns.push_back(txn(std::string(1, kinds[i % 10]), i % 14, 1 + i % 31, 80 + i % 25,
                           i % 7 == 0 ? -1e9 * i : (i % 5 == 0 ? 0.0 : i / 100.0), 100 + i, i % 4,
                           i % 3 == 0 ? "" : "PAYEE; (" + std::to_string(i) + ")", "Y", "N"));
      }
      put("CHECK" + std::to_string(account) + ".DAT", recordsFile(txns, 12.5));
    }
    put("UNPAID.DAT", recordsFile({txn("U", 3, 31, 99, 45, 1, 1, "RENT", "M"),
                                   txn("U", 2, 30, 87, 5, 2, 0, "", "Q")}));
    put("INVEST.DAT",
        recordsFile({txn("P", 1, 2, 87, 1000, 0, 1, "BUY"), txn("S", 2, 2, 87, 100, 0, 7, ""),
                     txn("Q", 2, 2, 87, 1, 0, 1, "")}));
  }
};

TEST_F(StreamedExport, PiecesHoldTheWholeTextInEveryFormat) {
  putLargeDrive();
  for (ExportFormat format :
       {ExportFormat::Ledger, ExportFormat::Csv, ExportFormat::Qif, ExportFormat::Beancount}) {
    ExportOptions options;
    options.format = format;
    const ExportResult whole = exportDrive(readDrive(), options);
    DirectoryStorage storage({}, dir_.path);
    const DriveFiles deferred = readDriveFiles(storage, "", {}, RecordReading::WhenWorkedOn);
    EXPECT_EQ(deferred.checking.at(1).bytes.size(), kTransactionRecordSize);
    std::string joined;
    int pieces = 0;
    const TextSink sink = [&](std::string_view piece) {
      joined += piece;
      ++pieces;
    };
    const ExportResult streamed = exportDrive(deferred, options, &sink);
    EXPECT_TRUE(streamed.text.empty());
    EXPECT_GT(pieces, 1) << static_cast<int>(format);
    EXPECT_EQ(joined, whole.text) << static_cast<int>(format);
    EXPECT_EQ(streamed.warnings, whole.warnings);
    EXPECT_FALSE(whole.warnings.empty());
    EXPECT_EQ(streamed.records, whole.records);
  }
}

TEST_F(StreamedExport, AFileChangedSinceTheDriveWasReadStopsIt) {
  putLargeDrive();
  DirectoryStorage storage({}, dir_.path);
  const DriveFiles deferred = readDriveFiles(storage, "", {}, RecordReading::WhenWorkedOn);
  put("CHECK2.DAT", recordsFile({txn("C", 1, 1, 90, 5, 1, 1, "NEW")}));
  for (ExportFormat format :
       {ExportFormat::Ledger, ExportFormat::Csv, ExportFormat::Qif, ExportFormat::Beancount}) {
    ExportOptions options;
    options.format = format;
    std::string joined;
    const TextSink sink = [&](std::string_view piece) { joined += piece; };
    EXPECT_THROW(exportDrive(deferred, options, &sink), ToolError) << static_cast<int>(format);
    // The books note every file's accounts before they write; CSV and QIF write as they read.
    if (format == ExportFormat::Ledger || format == ExportFormat::Beancount) {
      EXPECT_EQ(joined, "");
    }
  }
}

}  // namespace
}  // namespace qb::test
