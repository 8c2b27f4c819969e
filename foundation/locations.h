// The steps of the program that can fail, by number. Location numbers are fixed: they are
// shown to the user and must not change between builds, so new steps get new numbers and old
// numbers are never reused.
#pragma once

#include "platform/failure.h"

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

  // Foundation, reliability: 350-399.
  EndPrinterJob = 350,
  HoldDataDrive = 351,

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

// A failure claimed by a step.
inline Failure failureAt(int code, Location where) {
  return Failure(code, static_cast<int>(where));
}
inline Location locationOf(const Failure& f) { return static_cast<Location>(f.location); }

}  // namespace qb
