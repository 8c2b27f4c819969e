// Failures travel as one exception type carrying the failure code and the step that failed.
// Low-level code raises with the code alone; the step that wraps it (runStep in the failure
// handler) supplies its location. Location numbers are fixed: they are shown to the user and
// must not change between builds, so new steps get new numbers and old numbers are never reused.
#pragma once

#include <stdexcept>
#include <string>

namespace qb {

enum class Location : int {
  Unknown = 0,

  // The four steps the failure handler knows by name.
  StartGraphingProgram = 100,
  ReadConfig = 101,
  ReadChain = 102,
  OpenAccountNames = 103,

  // Foundation: 200-999.
  OpenAccountFiles = 200,
  OpenUnpaidFile = 201,
  OpenInvestmentFiles = 202,
  ReadTransaction = 203,
  WriteTransaction = 204,
  WriteHeader = 205,
  ReadHeader = 206,
  ReadNameRecord = 207,
  WriteNameRecord = 208,
  FormatTemplate = 209,
  NumberConversion = 210,

  // Shell: 1000-1999.
  MainMenuFailureTest = 1000,
  LoadOwnerAndAccountNames = 1001,
  SaveAccountNames = 1002,
  SelectStartAccount = 1003,
  ChangeDataDrive = 1004,
  WriteChain = 1005,
  DeleteChain = 1006,
  CheckingMenuOpenFiles = 1007,
  ChangeAccount = 1008,
  ExitCloseFiles = 1009,
  GraphingCloseFiles = 1010,
  CheckingMenuScanBills = 1011,

  // Checking register: 3000-3999.
  EntrySave = 3000,
  EntryOpenFiles = 3001,
  EntryCheckFields = 3002,
  EntryOpenTarget = 3003,
  EntryWriteHeader = 3004,
  EntryCloseFiles = 3005,
  EntryShowLists = 3006,

  // Reports: 4000-4999.
  ReportOpenChannel = 4000,
  ReportWrite = 4001,
  ReportScan = 4002,
  ReportTotals = 4003,
  ReportsMenuOpenFiles = 4004,
};

struct Failure : std::runtime_error {
  int code;
  Location location;
  explicit Failure(int c, Location l = Location::Unknown)
      : std::runtime_error("failure " + std::to_string(c)), code(c), location(l) {}
};

// Failure codes used by name in code.
namespace code {
inline constexpr int IllegalFunctionCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int DivisionByZero = 11;
inline constexpr int TypeMismatch = 13;
inline constexpr int DeviceTimeout = 24;
inline constexpr int DeviceFault = 25;
inline constexpr int OutOfPaper = 27;
inline constexpr int BadFileNumber = 52;
inline constexpr int FileNotFound = 53;
inline constexpr int BadFileMode = 54;
inline constexpr int DeviceIoError = 57;
inline constexpr int DiskFull = 61;
inline constexpr int InputPastEnd = 62;
inline constexpr int BadRecordNumber = 63;
inline constexpr int BadFileName = 64;
inline constexpr int TooManyFiles = 67;
inline constexpr int DeviceUnavailable = 68;
inline constexpr int WriteProtected = 70;
inline constexpr int DiskNotReady = 71;
inline constexpr int PathFileAccess = 75;
inline constexpr int PathNotFound = 76;
}  // namespace code

}  // namespace qb
