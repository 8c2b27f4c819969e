// The run-wide values of one program run, grouped by the module that owns them. main builds one
// Session and passes it by reference; tests build as many as they like. Nothing else in the
// program holds mutable state.
#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/files/pending_save.h"
#include "foundation/files/records.h"
#include "foundation/values/templates.h"
#include "platform/platform.h"

namespace qb {

// ------------------------------------------------------------ dates
struct DateValue {
  int16_t month = 0;
  int16_t day = 0;
  int16_t year = 0;
};

struct DateState {
  DateValue comparisonDate;
};

// ------------------------------------------------------------ screen, colours, frame
struct Colors {
  int textColor = 7;
  int backgroundColor = 0;
  int borderColor = 0;
  int frameColor = 7;
  int highlightColor = 15;
  int alertColor = 0;
  int alertBackground = 15;
};

struct ScreenState {
  Colors colors;
  bool colorDisplay = true;
  std::string titleName;
  std::string dataDriveLabel;  // "" or "Data Drive is "
  std::string dueBillsMessage;
  int pageToggle = 0;
  uint8_t currentAttr = 7;  // colours last set by a screen ("textColor on backgroundColor")
};

// ------------------------------------------------------------ form editor
struct FieldSpec {
  int row = 0;
  int firstColumn = 0;
  int lastColumn = 0;
};

struct FieldLayout {
  std::vector<FieldSpec> fields;  // 1 to 11 fields, visited in order
};

struct EditorState {
  std::array<std::string, 12> fieldValue{};  // 1..11 used
  int currentField = 0;
  int currentColumn = 0;
  bool typingAllowed = true;
  bool editStarted = false;
  bool fileNameMode = false;
  FieldLayout layout;
};

// ------------------------------------------------------------ shell
struct ShellState {
  std::string startAccount = "1";
  bool freshStart = false;
  std::string ownerName;
  std::array<std::string, kNamedAccounts + 1> accountNames{};  // 1..10 used
  std::string accountName;
  int nextBillNumber = 1;
  // What the start-up has to tell the user (a read-only data drive), written on standard error
  // as the program ends, once the screen is given back.
  std::string startUpNotice;
  // An outside graphing program started in place of the program's own (--graphing-program).
  std::optional<std::string> graphingProgram;
};

// ------------------------------------------------------------ help lists below the forms
// Where the names list goes on at its next call (foundation/lists.h).
struct NamesListState {
  bool continued = false;
  int next = 3;  // record number of the next name to show
  void restart() {
    continued = false;
    next = 3;
  }
};

// ------------------------------------------------------------ checking entry
struct EntryState {
  DateValue defaultEntryDate;  // zeros at program start
  int16_t payingAccount = 0;
  std::string lastAction;  // the action typed on the last form tested
  // While a bill is being paid: the bill moved on to its next due date, written in one save
  // with the check that pays it (none for a bill that stays as it is).
  std::optional<PendingWrite> billAdvance;
};

// ------------------------------------------------------------ reports
struct ReportRange {
  int16_t startMonth = 1, startDay = 1, startYear = 1;
  int16_t endMonth = 12, endDay = 31, endYear = 99;
};

enum class ExitChoice { None, MainMenu, Submenu };
enum class ChannelKind { None, Screen, Printer, Disk };

// Where a report is to go, as the range form chose it.
struct ReportDestination {
  ChannelKind kind = ChannelKind::Screen;
  int printerPort = 0;   // 1-3 for the printer
  std::string fileName;  // the data-drive file name for the disk
};

// Where report text goes (foundation/report_channel.h).
struct ReportChannel {
  ChannelKind kind = ChannelKind::None;
  int printerPort = 0;  // 1-3
  std::optional<Storage::Handle> diskHandle;
  std::string pendingOutput;  // disk output not yet handed to the file
};

struct ReportDefinition;  // foundation/report_framework.h

struct ReportState {
  ReportRange range;
  float rangeStartKey = 0.0f;
  float rangeEndKey = 0.0f;
  std::string lineEnd = "\r";
  ReportChannel channel;
  // The report running and its title line as composed for this run.
  const ReportDefinition* definition = nullptr;
  std::string reportTitle;
  // Its own values (the group it lists, the account it reports on, ...), of a type that only
  // the report's own file declares: set as the report starts and read back through
  // reportValues (foundation/reporting/report_framework.h).
  std::any values;
  // Scan and pager.
  int currentRecordNumber = 0;
  int lastTransaction = 0;
  float currentDateKey = 0.0f;  // date key of the record last read by the scan
  double runningBalance = 0.0;
  double previousBalance = 0.0;
  int linesOnPage = 0;
  int pageIndex = 0;
  std::vector<int> pageStartRecord = std::vector<int>(1, 0);
  std::vector<double> pageStartBalance = std::vector<double>(1, 0.0);
  bool firstPageMarked = false;
  int highestRecordTotalled = 1;
  ExitChoice exitChoice = ExitChoice::None;
  std::array<double, 101> reportTotals{};
  // The line template read once for the report running, and the line being written.
  CompiledTemplate lineTemplate;
  std::string lineText;
  // Records the scan has read ahead, as stored: scanRunCount of them from scanRunFirst.
  std::vector<uint8_t> scanRun;
  int scanRunFirst = 0;
  int scanRunCount = 0;

  // Every screen starts with the screen's line end and the page table at its first page.
  void startScreen() {
    lineEnd = "\r";
    pageIndex = 0;
    if (pageStartRecord.empty()) pageStartRecord.resize(1);
    pageStartRecord[0] = 0;
  }
};

// ------------------------------------------------------------ the whole run
struct Session {
  explicit Session(Platform p) : platform(p), files(p.storage) {}
  Platform platform;
  FileState files;
  DateState dates;
  ScreenState screen;
  EditorState editor;
  ShellState shell;
  NamesListState namesList;
  EntryState entry;
  ReportState report;
};

}  // namespace qb
