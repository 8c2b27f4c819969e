// The subcommands' command line (CLI11): options, --help and usage errors, then the run of the
// one subcommand named: read the drive, export, dump or check, and write the result; or import
// a bank statement into one of its registers (app/import.h), holding the drive meanwhile.
//
// Every usage rule is checked before any file is read. The drive options keep the scripted
// mode's rules and messages (they are parsed by the same parser); --output may not name a file
// of the system, so that the export can never replace a data file, and is written whole into a
// file beside it and then renamed over it.
#include "app/commands.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/check.h"
#include "exchange/drive_files.h"
#include "exchange/dump.h"
#include "exchange/export.h"
#include "exchange/import.h"
#include "foundation/files/data_drive.h"
#include "foundation/files/textfile.h"
#include "platform/failure.h"
#include "platform/file_storage.h"
#include "platform/options.h"
#include "shell/startup.h"

namespace qb {
namespace {

constexpr std::string_view kProgramName = "quillbay";
constexpr std::string_view kSubcommandNames[] = {"export", "dump", "check", "import"};
constexpr int kFailureStatus = 1;
constexpr int kFirstCentury = 1000, kLastCentury = 9900;

struct DriveOptions {
  std::vector<std::string> drives;  // X=DIR, as given
  std::string dataDrive;
  bool dataDriveGiven = false;
};

void addDriveOptions(CLI::App& command, DriveOptions& o) {
  command.add_option("--drive", o.drives, "Drive X (A-F) is directory DIR (default: ./X)")
      ->type_name("X=DIR")
      ->allow_extra_args(false);
  command
      .add_option("--data-drive", o.dataDrive,
                  "Read drive X, not the data drive of config.qw or CHAIN.qw")
      ->type_name("X");
}

std::map<char, std::string> driveDirectories(const DriveOptions& o) {
  std::vector<std::string> args;
  for (const std::string& d : o.drives) {
    args.emplace_back("--drive");
    args.push_back(d);
  }
  return parseOptions(args).drives;
}

std::string givenDataDrive(const DriveOptions& o) {
  std::string v = o.dataDrive;
  if (v.size() == 2 && v[1] == ':') v.pop_back();
  const char letter =
      v.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(v[0]))) : 0;
  if (letter < 'A' || letter > 'F') {
    throw UsageError("--data-drive wants a drive letter A-F, not '" + o.dataDrive + "'");
  }
  return std::string(1, letter) + ":";
}

std::optional<std::string> firstItem(Storage& storage, std::string_view name) {
  const std::string dosName(name);
  if (!storage.exists(dosName)) return std::nullopt;
  const std::string data = readWholeFile(storage, dosName);
  return TextItemReader(data).next();
}

// The data drive as the program takes it at start-up: config.qw's, replaced by CHAIN.qw's.
std::string dataDriveOf(Storage& storage, const DriveOptions& o) {
  if (o.dataDriveGiven) return givenDataDrive(o);
  std::string drive;
  try {
    if (auto item = firstItem(storage, kConfigFileName)) drive = *item;
    if (auto item = firstItem(storage, kChainFileName)) drive = *item;
  } catch (const Failure& f) {
    throw DriveError("the current directory: " + failureText(f.code));
  }
  return isStartUpDataDrive(drive) ? drive : std::string();
}

std::string driveWords(const std::string& drive) {
  return drive.empty() ? std::string("the current directory") : "drive " + drive;
}

DriveFiles readDrive(Storage& storage, const std::string& drive) {
  DriveFiles files = readDriveFiles(storage, drive);
  if (files.empty()) throw DriveError(driveWords(drive) + " holds no data file of this system");
  return files;
}

void writeStandardOutput(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    throw DriveError("cannot write to standard output");
  }
}

std::string baseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ------------------------------------------------------------------ the subcommands

const std::map<std::string, ExportFormat> kFormats = {{"ledger", ExportFormat::Ledger},
                                                      {"csv", ExportFormat::Csv}};

struct ExportArgs {
  DriveOptions drive;
  ExportFormat format = ExportFormat::Ledger;
  std::string output = "-";
  int century = kDefaultCentury;
};

void checkExportArgs(const ExportArgs& a) {
  if (a.century < kFirstCentury || a.century > kLastCentury || a.century % 100 != 0) {
    throw UsageError("--century wants a multiple of 100 from 1000 to 9900, not " +
                     std::to_string(a.century));
  }
  const std::string name = baseName(a.output);
  if (a.output != "-" && (classifyDataFile(name) || sameFileName(name, kConfigFileName) ||
                          sameFileName(name, kChainFileName))) {
    throw UsageError("--output may not name a file of this system ('" + a.output + "')");
  }
}

// The drive options' usage, checked before anything is read.
std::map<char, std::string> checkedDrives(const DriveOptions& o) {
  if (o.dataDriveGiven) givenDataDrive(o);
  return driveDirectories(o);
}

int runExport(const ExportArgs& a) {
  checkExportArgs(a);
  DirectoryStorage storage(checkedDrives(a.drive), ".");
  const std::string drive = dataDriveOf(storage, a.drive);
  const DriveFiles files = readDrive(storage, drive);
  ExportOptions options;
  options.format = a.format;
  options.century = a.century;
  const ExportResult result = exportDrive(files, options);
  for (const std::string& w : result.warnings) {
    std::cerr << kProgramName << " export: warning: " << w << '\n';
  }
  if (a.output == "-") {
    writeStandardOutput(result.text);
  } else {
    try {
      replaceHostFile(a.output, result.text);
    } catch (const Failure& f) {
      throw DriveError("cannot write '" + a.output + "': " + failureText(f.code));
    }
  }
  return 0;
}

struct DumpArgs {
  DriveOptions drive;
  std::string file;
  bool raw = false;
};

int runDump(const DumpArgs& a) {
  const std::map<char, std::string> drives = checkedDrives(a.drive);
  const bool hostPath = a.file.find('/') != std::string::npos;
  const bool onDrive = !hostPath && a.file.size() >= 2 && a.file[1] == ':';
  const std::string name = hostPath ? baseName(a.file) : onDrive ? a.file.substr(2) : a.file;
  const std::optional<DataFileName> what = classifyDataFile(name);
  if (!what) {
    throw UsageError("'" + a.file +
                     "' is no data file of this system (check<n>.dat, group<n>.dat, "
                     "unpaid.dat, INVEST.DAT, INVCAT.DAT, account.qw, SORT.DAT)");
  }
  std::string bytes;
  if (hostPath) {
    const std::string directory = a.file.substr(0, a.file.size() - name.size());
    DirectoryStorage storage({}, directory);
    try {
      bytes = storage.readTextFile(name);
    } catch (const Failure& f) {
      throw DriveError(a.file + ": " + failureText(f.code));
    }
  } else {
    DirectoryStorage storage(drives, ".");
    const std::string drive = onDrive ? std::string() : dataDriveOf(storage, a.drive);
    bytes = readWholeFile(storage, drive + a.file);
  }
  writeStandardOutput(dumpDataFile(name, *what, bytes, a.raw));
  return 0;
}

struct CheckArgs {
  DriveOptions drive;
};

int runCheck(const CheckArgs& a) {
  DirectoryStorage storage(checkedDrives(a.drive), ".");
  const std::string drive = dataDriveOf(storage, a.drive);
  const CheckReport report = checkDrive(readDrive(storage, drive));
  std::string out;
  for (const std::string& finding : report.findings) out += finding + '\n';
  out += std::to_string(report.files) + " files read, " + std::to_string(report.records) +
         " records in use checked: ";
  out += report.findings.empty() ? std::string("all holds")
                                 : std::to_string(report.findings.size()) + " findings";
  out += '\n';
  writeStandardOutput(out);
  return report.findings.empty() ? 0 : kFailureStatus;
}

struct ImportArgs {
  DriveOptions drive;
  int account = 0;
  std::string rules;
  int group = 0;
  bool dryRun = false;
  std::string file;
};

int runImport(const ImportArgs& a, bool rulesGiven, bool groupGiven) {
  DirectoryStorage storage(checkedDrives(a.drive), ".");
  const std::string drive = dataDriveOf(storage, a.drive);
  // Held from before the register is read until it is written, as the program holds its drive
  // while it runs: no other program can write the register in between. A dry run writes
  // nothing and, like the other tools, leaves a running program alone. A read-only drive is
  // refused at once: nothing could be written there.
  if (!a.dryRun) holdDriveToWrite(storage, drive);
  ImportOptions options;
  options.account = a.account;
  if (groupGiven) options.group = a.group;
  options.dryRun = a.dryRun;
  std::ostringstream out;
  importStatement(storage, drive, a.file, rulesGiven ? std::optional(a.rules) : std::nullopt,
                  options, out);
  writeStandardOutput(out.str());
  return 0;
}

std::string oneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

bool isSubcommand(int argc, char** argv) {
  if (argc < 2) return false;
  for (std::string_view name : kSubcommandNames) {
    if (name == argv[1]) return true;
  }
  return false;
}

int runSubcommand(int argc, char** argv) {
  CLI::App app{
      "Quillbay's tools for a data drive: export, dump and check only read it; import "
      "adds a bank statement to one of its checking registers.",
      std::string(kProgramName)};
  app.require_subcommand(1, 1);

  ExportArgs exportArgs;
  std::string formatName = "ledger";
  CLI::App* exportCommand = app.add_subcommand(
      "export",
      "Write every file of the data drive as one journal for ledger and hledger, or as CSV.");
  exportCommand->footer(
      "Cash purchases are paid from Assets:Cash and budget amounts are virtual postings, so\n"
      "the checking accounts keep the balances of their headers. Unpaid bills are periodic\n"
      "transactions. A year is the century plus its digits: 86 is 1986, and a bill's year of\n"
      "100 is 2000. Warnings go to standard error; the data drive is only read.");
  addDriveOptions(*exportCommand, exportArgs.drive);
  exportCommand->add_option("--format", formatName, "ledger (the default) or csv")
      ->type_name("FORMAT")
      ->check(CLI::IsMember({"ledger", "csv"}));
  exportCommand
      ->add_option("--output", exportArgs.output, "Write to FILE, replacing it whole (default -)")
      ->type_name("FILE");
  exportCommand
      ->add_option("--century", exportArgs.century,
                   "The century of the two-digit years (default 1900)")
      ->type_name("N");

  DumpArgs dumpArgs;
  CLI::App* dumpCommand = app.add_subcommand(
      "dump", "Show the header and every record of one data file, each field as it is read.");
  dumpCommand->footer(
      "Record numbers are the file's own (the header is record 1; the screens show one less).\n"
      "Records past the header's count are shown too, marked.");
  dumpCommand
      ->add_option("FILE", dumpArgs.file,
                   "check1.dat (on the data drive), B:check1.dat, or a path with a /")
      ->type_name("")
      ->required();
  addDriveOptions(*dumpCommand, dumpArgs.drive);
  dumpCommand->add_flag("--raw", dumpArgs.raw, "Also show the eight MBF bytes of each amount");

  CheckArgs checkArgs;
  CLI::App* checkCommand = app.add_subcommand(
      "check", "Read every data file and report, one line each, what does not hold.");
  checkCommand->footer(
      "Nothing is repaired. Exit status 0: all holds; 1: something was reported; 2: bad usage.");
  addDriveOptions(*checkCommand, checkArgs.drive);

  ImportArgs importArgs;
  CLI::App* importCommand = app.add_subcommand(
      "import",
      "Add the transactions of a bank statement (OFX, QFX or CSV) to a checking register.");
  importCommand->footer(
      "Checks (with their numbers), withdrawals and deposits are stored as the entry screen\n"
      "stores them; a transaction already in the register (by the bank's id, or by date, amount\n"
      "and payee) is skipped. All or nothing: on any error nothing is written. A CSV file needs\n"
      "--rules (its format is in the manual page); the same rules give payees their groups.");
  importCommand
      ->add_option("FILE", importArgs.file,
                   "The statement: an OFX or QFX file, or CSV with --rules")
      ->type_name("")
      ->required();
  importCommand
      ->add_option("--account", importArgs.account, "The checking account N (1-16) to add to")
      ->type_name("N")
      ->required()
      ->check(CLI::Range(1, kHighestAccount));
  addDriveOptions(*importCommand, importArgs.drive);
  importCommand
      ->add_option("--rules", importArgs.rules,
                   "How to read a CSV file, and payee patterns that give purchase groups")
      ->type_name("FILE");
  importCommand
      ->add_option("--group", importArgs.group,
                   "The purchase group G of the debits no rule gives one")
      ->type_name("G");
  importCommand->add_flag("--dry-run", importArgs.dryRun,
                          "Show what would be added and skipped; write nothing");

  const std::string name = std::string(kProgramName) + " " + argv[1];
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << name << ": " << oneLine(e.what()) << '\n';
    return kUsageStatus;
  }

  try {
    exportArgs.format = kFormats.at(formatName);
    exportArgs.drive.dataDriveGiven = exportCommand->count("--data-drive") > 0;
    dumpArgs.drive.dataDriveGiven = dumpCommand->count("--data-drive") > 0;
    checkArgs.drive.dataDriveGiven = checkCommand->count("--data-drive") > 0;
    importArgs.drive.dataDriveGiven = importCommand->count("--data-drive") > 0;
    if (exportCommand->parsed()) return runExport(exportArgs);
    if (dumpCommand->parsed()) return runDump(dumpArgs);
    if (importCommand->parsed()) {
      return runImport(importArgs, importCommand->count("--rules") > 0,
                       importCommand->count("--group") > 0);
    }
    return runCheck(checkArgs);
  } catch (const UsageError& e) {
    std::cerr << name << ": " << oneLine(e.what()) << '\n';
    return kUsageStatus;
  } catch (const std::exception& e) {
    // DriveError, ExportError, ImportError, a drive held by another program and any other
    // failure to read or write: one line.
    std::cerr << name << ": " << oneLine(e.what()) << '\n';
    return kFailureStatus;
  }
}

}  // namespace qb
