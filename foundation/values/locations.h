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

  // Lookup and change: 250-299.
  SearchTransactions = 250,
  // Foundation, sorting and packing: 300-349.
  RewriteOpenFile = 300,
  RewriteReadFile = 301,
  RewriteWriteScratch = 302,
  RewriteSyncScratch = 303,
  RewriteCloseScratch = 304,
  RewriteCloseFiles = 305,
  RewriteReplaceFile = 306,
  // Foundation, reliability: 350-399.
  EndPrinterJob = 350,
  HoldDataDrive = 351,
  CompletePendingSave = 352,  // a save a kill or a failed step left half written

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

  // Lookup, change and delete: 3100-3199.
  LookupOpenFiles = 3100,
  LookupCriteria = 3101,
  LookupShowRecord = 3102,
  ChangeCheckFields = 3103,
  ChangeWriteRecord = 3104,
  ChangeOpenAccountFiles = 3105,
  ChangeWriteHeader = 3106,
  ChangeShowLists = 3107,
  DeleteWriteRecord = 3108,
  DeleteWriteHeader = 3109,
  // Checkbook balancing: 3300-3399.
  BalanceOpenFiles = 3300,
  BalanceReadHeader = 3301,
  BalanceStatementFigure = 3302,
  BalanceReadTransaction = 3303,
  BalanceCheckLine = 3304,
  BalanceWriteTransaction = 3305,
  BalanceWriteHeader = 3306,
  BalanceResultReadHeader = 3307,
  BalanceResultWriteHeader = 3308,
  // Bills: 3200-3299.
  PayBillsOpenFile = 3200,
  PayBillsCheck = 3201,
  PayBillsReadBill = 3202,
  PayBillsAdvanceBill = 3203,

  // Reports: 4000-4999.
  ReportOpenChannel = 4000,
  ReportWrite = 4001,
  ReportScan = 4002,
  ReportTotals = 4003,
  ReportsMenuOpenFiles = 4004,

  // Reports: lists and summaries, 4100-4299.
  UnpaidListOpenFile = 4100,
  UnpaidListReopenAccountFiles = 4101,
  GroupListReadName = 4102,
  GroupSummaryOpenFiles = 4103,
  TotalsListingReadNames = 4104,

  // Investments: 5000-5999.
  InvestmentOpenFiles = 5000,
  InvestmentShowLists = 5001,
  InvestmentEntryCheckFields = 5002,
  InvestmentEntryReopen = 5003,
  InvestmentEntrySave = 5004,
  InvestmentEntryWriteHeader = 5005,
  InvestmentReportChoice = 5006,
  InvestmentTotals = 5007,
  InvestmentBulkDeleteChoice = 5008,
  InvestmentBulkDelete = 5009,
  InvestmentIdentify = 5010,
  InvestmentChangeCheckFields = 5011,
  InvestmentChangeSave = 5012,
  InvestmentDeleteSave = 5013,

  // Utilities: 6000-6999.
  NamesOpenFiles = 6000,
  NamesAdd = 6001,
  NamesRead = 6002,
  NamesChange = 6003,
  NamesDelete = 6004,
  NamesDisplay = 6005,
  OwnerNameRead = 6006,
  OwnerNameWrite = 6007,
  MinimumBalanceOpen = 6008,
  MinimumBalanceCheck = 6009,
  MinimumBalanceWrite = 6010,

  // Graphs: 7000-7999.
  ChartAccountList = 7000,
  ChartRead = 7001,
  ChartWrite = 7002,

  // Graphs, the utilities: 7100-7199.
  ExportFileExists = 7100,
  ExportReadDrive = 7101,
  ExportWriteFile = 7102,
  ImportListStatements = 7110,
  ImportFindRules = 7111,
  ImportAccountList = 7112,
  ImportDryRun = 7113,
  ImportCloseFiles = 7114,
  ImportWrite = 7115,
  CheckReadDrive = 7120,

  // Graphs, backup and restore: 7200-7299.
  BackupCloseFiles = 7200,
  BackupReopenFiles = 7201,
  BackupMake = 7202,
  BackupRestore = 7203,
  BackupBeforeBulkDelete = 7204,
};

// A failure claimed by a step.
inline Failure failureAt(int code, Location where) {
  return Failure(code, static_cast<int>(where));
}
inline Location locationOf(const Failure& f) { return static_cast<Location>(f.location); }

}  // namespace qb
