// The subcommands' command line (CLI11) and the table of the subcommands. Each subcommand is
// its arguments, the function that declares them as options on its command line, the function
// that runs it, and one row of kCommands that names it and gives its texts; runSubcommand
// declares every row, parses, and runs the one subcommand named.
//
// Every usage rule is checked before any file is read. The drive options keep the scripted
// mode's rules and messages (they are parsed by the same parser); --output may not name a file
// of the system, so that the export can never replace a data file, and is written whole into a
// file beside it and then renamed over it.
#include "app/commands.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "exchange/backup.h"
#include "exchange/chart_series.h"
#include "exchange/check.h"
#include "exchange/drive_files.h"
#include "exchange/drive_storage.h"
#include "exchange/dump.h"
#include "exchange/export.h"
#include "exchange/import.h"
#include "exchange/overview.h"
#include "exchange/svg.h"
#include "foundation/files/data_drive.h"
#include "foundation/files/textfile.h"
#include "foundation/files/tool_error.h"
#include "foundation/values/dates.h"
#include "foundation/values/text.h"
#include "platform/devices.h"
#include "platform/failure.h"
#include "platform/file_storage.h"
#include "platform/options.h"
#include "shell/startup.h"

namespace qb {
namespace {

// The name leads the error lines and the warnings on standard error, and CLI11 shows it in the
// help.
constexpr std::string_view kProgramName = "quillbay";
// The bounds checkExportArgs holds --century to. A two-digit year added to an accepted century
// lies between 1000 and 9999, so it has four digits.
constexpr int kFirstCentury = 1000, kLastCentury = 9900;

// Whether an option was on the command line; its variable keeps its default otherwise.
bool given(const CLI::Option* option) { return option->count() > 0; }

// The numbers of the command line are written in decimal digits, a minus sign before them at
// most: CLI11 would also take 0x1, 0b1, 1e0, an octal 010 and blanks around the digits. Given
// to every numeric option as a transform, which runs ahead of the option's own checks; the
// digits are handed on without leading zeros, so that CLI11 reads them as decimal.
const CLI::Validator kDecimalNumber(
    [](std::string& value) -> std::string {
      // CLI11 takes an empty return as success and a text as the reason of refusal, and value is
      // rewritten in place. Traced for "-007": negative is true, digits is "007", first is 2,
      // significant is "7" and value becomes "-7".
      const bool negative = value.starts_with('-');
      const std::string_view digits = std::string_view(value).substr(negative ? 1 : 0);
      // The empty case needs its own test: all_of is true of no characters at all, so "" and a
      // lone "-" would pass, and digits.size() - 1 below would wrap round to a huge number.
      if (digits.empty() ||
          !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return "'" + value + "' is not a number in decimal digits";
      }
      // When every digit is a zero, find_first_not_of gives npos, and the minimum falls back to
      // the last digit: "000" has size 3, first becomes 2 and one "0" is kept.
      const size_t first = std::min(digits.find_first_not_of('0'), digits.size() - 1);
      const std::string_view significant = digits.substr(first);
      // The right side is built in full before the assignment, which matters because digits and
      // significant are views into value. The sign is dropped from a zero, so "-0" is handed on as
      // "0".
      value = (negative && significant != "0" ? "-" : "") + std::string(significant);
      return {};
    },
    "");

// The texts stay unchecked while CLI11 parses; driveDirectories and givenDataDrive judge them when
// the subcommand runs. addDriveOptions has to fill dataDriveOption first, since dataDriveGiven
// dereferences it.
struct DriveOptions {
  std::vector<std::string> drives;  // X=DIR, as given
  std::string dataDrive;
  const CLI::Option* dataDriveOption = nullptr;
  bool dataDriveGiven() const { return given(dataDriveOption); }
};

// CLI11 binds the options to the fields of o by reference and fills them during the parse, so o
// must still be alive, at the same address, when app.parse runs.
void addDriveOptions(CLI::App& command, DriveOptions& o) {
  // A vector option would otherwise take every plain word that follows it. With
  // allow_extra_args(false) each --drive takes one value, so in "dump --drive B=old check1.dat"
  // the last word is still left for FILE; several drives are given by repeating the option.
  command.add_option("--drive", o.drives, "Drive X (A-F) is directory DIR (default: ./X)")
      ->type_name("X=DIR")
      ->allow_extra_args(false);
  o.dataDriveOption = command
                          .add_option("--data-drive", o.dataDrive,
                                      "Read drive X, not the data drive of config.qw or CHAIN.qw")
                          ->type_name("X");
}

// Rebuilds the arguments as the scripted mode would get them, a "--drive" before each text, and
// lets parseOptions do the work: {"B=old"} becomes "--drive" "B=old". UsageError is turned into
// the error that runSubcommand reports as one line.
std::map<char, std::string> driveDirectories(const DriveOptions& o) {
  std::vector<std::string> args;
  for (const std::string& d : o.drives) {
    args.emplace_back("--drive");
    args.push_back(d);
  }
  try {
    return parseOptions(args).drives;
  } catch (const UsageError& e) {
    throw badUsage(e.what());  // the scripted mode's own rules and words
  }
}

// Gives the drive in the form the rest of the code puts before a file name, a capital letter and a
// colon: "b" and "b:" both become "B:". The message quotes the text as it was typed, which is why
// v is a copy.
std::string givenDataDrive(const DriveOptions& o) {
  std::string v = o.dataDrive;
  if (v.size() == 2 && v[1] == ':') v.pop_back();
  // A text that is not exactly one character becomes 0, which is below 'A' and so fails the same
  // range test as a wrong letter. The cast to unsigned char is needed because toupper is undefined
  // for a negative char.
  const char letter =
      v.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(v[0]))) : 0;
  if (letter < 'A' || letter > 'F') {
    throw badUsage("--data-drive wants a drive letter A-F, not '" + o.dataDrive + "'");
  }
  return std::string(1, letter) + ":";
}

// An absent file is an ordinary case and gives nullopt, so that dataDriveOf keeps the value it
// has. A failure while the file is read is thrown on to the caller.
std::optional<std::string> firstItem(Storage& storage, std::string_view name) {
  const std::string dosName(name);
  if (!storage.exists(dosName)) return std::nullopt;
  const std::string data = readWholeFile(storage, dosName);
  return TextItemReader(data).next();
}

// The data drive as the program takes it at start-up: config.qw's, replaced by CHAIN.qw's.
std::string dataDriveOf(Storage& storage, const DriveOptions& o) {
  // --data-drive wins outright: neither start-up file is opened then, so an unreadable one cannot
  // stop a command that names its drive.
  if (o.dataDriveGiven()) return givenDataDrive(o);
  std::string drive;
  try {
    // The order is the rule: the chain file is read second so that its item overwrites the
    // configuration's. With "B:" in the first and "C:" in the second the result is "C:"; with no
    // chain file it stays "B:".
    if (auto item = firstItem(storage, kConfigFileName)) drive = *item;
    if (auto item = firstItem(storage, kChainFileName)) drive = *item;
  } catch (const Failure& f) {
    throw ToolError("the current directory: " + failureText(f.code));
  }
  // An item the program would not accept as a drive gives the empty string, as when neither file
  // exists. Put before a file name it adds nothing, so the name goes to the storage without a
  // drive letter.
  return isStartUpDataDrive(drive) ? drive : std::string();
}

// For texts that are complete before they are written. The flush is part of the check: fwrite may
// only fill the buffer, and a full disk or a closed pipe can first show when the buffer is
// emptied.
void writeStandardOutput(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    throw ToolError("cannot write to standard output");
  }
}

// A text made as it is written (an export of a large drive), handed on through a sink.
using TextProducer = std::function<void(const TextSink& sink)>;

// --output FILE may not name a file of the system, so that no tool can replace a data file.
void checkOutputName(const std::string& output) {
  // Only the last part of the path is compared, so a system file's name is refused in every
  // directory, on a drive or not: "old/check1.dat" is turned down like "check1.dat".
  const std::string name = baseName(output);
  if (output != "-" && (classifyDataFile(name) || sameFileName(name, kConfigFileName) ||
                        sameFileName(name, kChainFileName))) {
    throw badUsage("--output may not name a file of this system ('" + output + "')");
  }
}

// To standard output ("-") piece by piece as it is made, or written whole beside FILE and
// renamed over it (a text that fails half made leaves FILE as it was).
void writeOutput(const std::string& output, const TextProducer& produce) {
  // Nothing is held back here, so when the producer throws part way, the pieces already written
  // have gone out; the file branch below differs in this.
  if (output == "-") {
    produce([](std::string_view piece) {
      if (std::fwrite(piece.data(), 1, piece.size(), stdout) != piece.size()) {
        throw ToolError("cannot write to standard output");
      }
    });
    if (std::fflush(stdout) != 0) throw ToolError("cannot write to standard output");
    return;
  }
  try {
    // The lambda only adapts one callback to the other: the file's writer takes the place of the
    // sink, so the producer does not know which of the two outputs it feeds.
    replaceHostFile(output, [&produce](const HostFileWriter& write) { produce(write); });
  } catch (const Failure& f) {
    throw ToolError("cannot write '" + output + "': " + failureText(f.code));
  }
}

// For a text that is already whole, handed on as a single piece. Its maker has finished before
// this is entered, so an error in making it cannot touch the output.
void writeOutput(const std::string& output, const std::string& text) {
  writeOutput(output, [&text](const TextSink& sink) { sink(text); });
}

// The drive options' usage, checked before anything is read.
std::map<char, std::string> checkedDrives(const DriveOptions& o) {
  // Called only for its throw; the letter is worked out again in dataDriveOf. The subcommands call
  // this function while building their storage, or earlier, so a bad letter or directory rule is
  // refused before config.qw is looked for.
  if (o.dataDriveGiven()) givenDataDrive(o);
  return driveDirectories(o);
}

// Declares a subcommand's options on its command line, bound to arguments of its own, and
// gives what runs it on them: the glue every row of kCommands shares.
template <class Args, void (*options)(CLI::App&, Args&), int (*run)(const Args&)>
CommandRun declared(CLI::App& command) {
  // The arguments live on the heap because two parties need them at different times: CLI11 writes
  // into their fields during the parse, after this function has returned, and the returned closure
  // reads them when it is run. The closure's shared pointer keeps them alive in between, and
  // copies of the closure share the same arguments.
  auto args = std::make_shared<Args>();
  options(command, *args);
  return [args] { return run(*args); };
}

// ------------------------------------------------------------------ export

const std::map<std::string, ExportFormat> kFormats = {{"ledger", ExportFormat::Ledger},
                                                      {"csv", ExportFormat::Csv},
                                                      {"qif", ExportFormat::Qif},
                                                      {"beancount", ExportFormat::Beancount}};

// The values start as the defaults. The option pointers are kept where it matters whether the user
// gave the option, which the value alone cannot tell.
struct ExportArgs {
  DriveOptions drive;
  std::string format = "ledger";
  std::string output = "-";
  // checkExportArgs tests this value even when --century was not given, so the default must itself
  // be a multiple of 100 within the bounds; otherwise every export without the option would be
  // refused.
  int century = kDefaultCentury;
  const CLI::Option* centuryOption = nullptr;
  std::string commodity;
  const CLI::Option* commodityOption = nullptr;
};

// The commodity gets no default here, because the default depends on the format.
void exportOptions(CLI::App& command, ExportArgs& a) {
  addDriveOptions(command, a.drive);
  // The names accepted here must be the keys of kFormats: checkExportArgs and runExport look the
  // format up with at(), which throws for a key the map does not hold. A new format therefore
  // needs an entry in both lists.
  command.add_option("--format", a.format, "ledger (the default), csv, qif or beancount")
      ->type_name("FORMAT")
      ->check(CLI::IsMember({"ledger", "csv", "qif", "beancount"}));
  command.add_option("--output", a.output, "Write to FILE, replacing it whole (default -)")
      ->type_name("FILE");
  a.centuryOption =
      command
          .add_option("--century", a.century,
                      "The century of every two-digit year (default: 00-49 are 2000-2049, "
                      "50-99 are 1950-1999)")
          ->type_name("N")
          ->transform(kDecimalNumber);
  a.commodityOption =
      command
          .add_option("--commodity", a.commodity,
                      "The commodity of a ledger journal (default $) or a beancount ledger "
                      "(default USD)")
          ->type_name("TEXT");
}

// Holds the rules that CLI11's checks on single options cannot express, above all those that
// depend on two options together. It reads no file, and runExport calls it first.
void checkExportArgs(const ExportArgs& a) {
  const ExportFormat format = kFormats.at(a.format);
  if (given(a.commodityOption)) {
    if (format == ExportFormat::Csv || format == ExportFormat::Qif) {
      throw badUsage("--commodity is for --format ledger or beancount; " + a.format +
                     " carries no commodity");
    }
    // Each of the two formats has its own rule for a commodity. The fault functions give nullopt
    // for a good text and otherwise the words that go into the middle of the message.
    if (format == ExportFormat::Beancount) {
      if (const std::optional<std::string> fault = beancountCommodityFault(a.commodity)) {
        throw badUsage("--commodity '" + a.commodity + "' " + *fault +
                       ": a Beancount commodity is 2 to 24 capital letters, digits and ' . _ -, "
                       "from a capital letter to a capital letter or digit (USD, EUR)");
      }
    } else if (const std::optional<std::string> fault = commodityFault(a.commodity)) {
      throw badUsage("--commodity '" + a.commodity + "' " + *fault +
                     ": it wants letters, '$' and single blanks between words");
    }
  }
  // The remainder test refuses 1950 (1950 % 100 is 50) and lets 1900 through. A negative number is
  // well formed for kDecimalNumber and is caught here by the lower bound.
  if (a.century < kFirstCentury || a.century > kLastCentury || a.century % 100 != 0) {
    throw badUsage("--century wants a multiple of 100 from 1000 to 9900, not " +
                   std::to_string(a.century));
  }
  checkOutputName(a.output);
}

int runExport(const ExportArgs& a) {
  checkExportArgs(a);
  // Names without a drive letter are looked up in the current directory, the "." here; config.qw
  // and CHAIN.qw are among them.
  DirectoryStorage storage(checkedDrives(a.drive), ".");
  const std::string drive = dataDriveOf(storage, a.drive);
  // Each transaction file is read again while it is exported, so that the export of the largest
  // drive holds one file and one piece of the text at a time.
  const DriveFiles files = readDataDrive(storage, drive, {}, RecordReading::WhenWorkedOn);
  ExportOptions options;
  options.format = kFormats.at(a.format);
  // Both are set only when they were given; otherwise ExportOptions keeps its own defaults, so
  // that exportDrive can tell a chosen century from the split of two-digit years at 50.
  if (given(a.centuryOption)) options.century = a.century;
  if (given(a.commodityOption)) options.commodity = a.commodity;
  ExportResult result;
  // The export runs inside writeOutput, piece by piece, so its result has to be carried out
  // through the captured variable. It is complete only once writeOutput has returned, which is why
  // the warnings are printed after the text.
  writeOutput(a.output, [&](const TextSink& sink) { result = exportDrive(files, options, &sink); });
  for (const std::string& w : result.warnings) {
    // Standard error keeps the warnings out of a journal written to standard output. They do not
    // change the exit status.
    std::cerr << kProgramName << " export: warning: " << w << '\n';
  }
  return 0;
}

// ------------------------------------------------------------------ dump

struct DumpArgs {
  DriveOptions drive;
  std::string file;
  bool raw = false;
};

void dumpOptions(CLI::App& command, DumpArgs& a) {
  command
      .add_option("FILE", a.file,
                  "check1.dat (on the data drive), B:check1.dat, or a path with a /")
      ->type_name("")
      ->required();
  addDriveOptions(command, a.drive);
  command.add_flag("--raw", a.raw, "Also show the eight MBF bytes of each amount");
}

int runDump(const DumpArgs& a) {
  // Done first and for every form of FILE, so that a wrong --drive or --data-drive is refused even
  // when FILE is a path and the drives are not used.
  const std::map<char, std::string> drives = checkedDrives(a.drive);
  // A slash decides before a colon does. "old/check1.dat" is a path, "B:check1.dat" names its own
  // drive, and "check1.dat" is on the data drive; "B:/check1.dat" counts as a path because of its
  // slash.
  const bool hostPath = a.file.find('/') != std::string::npos;
  const bool onDrive = !hostPath && a.file.size() >= 2 && a.file[1] == ':';
  const std::string name = hostPath ? baseName(a.file) : onDrive ? a.file.substr(2) : a.file;
  // The name alone decides which kind of file this is and so how its bytes are read. It is judged
  // before the file is opened, so a file with another name is a usage error even if it exists.
  const std::optional<DataFileName> what = classifyDataFile(name);
  if (!what) {
    throw badUsage("'" + a.file +
                   "' is no data file of this system (check<n>.dat, group<n>.dat, "
                   "unpaid.dat, INVEST.DAT, INVCAT.DAT, account.qw, SORT.DAT)");
  }
  std::string bytes;
  if (hostPath) {
    // What is left of the path before the name, its slash included: "old/check1.dat" has 14
    // characters and the name 10, so the first 4, "old/", are the directory. That directory
    // becomes the storage's own, and no drives are needed.
    const std::string directory = a.file.substr(0, a.file.size() - name.size());
    DirectoryStorage storage({}, directory);
    bytes = readWholeFile(storage, name, a.file);
  } else {
    DirectoryStorage storage(drives, ".");
    // A FILE with its own drive letter needs no lookup, so the start-up files are not read for it.
    // The prefix is empty then, because a.file already begins with the drive; "check1.dat" on data
    // drive "B:" is read as "B:check1.dat".
    const std::string drive = onDrive ? std::string() : dataDriveOf(storage, a.drive);
    bytes = readWholeFile(storage, drive + a.file);
  }
  writeOutput("-", [&](const TextSink& sink) { dumpDataFile(name, *what, bytes, a.raw, &sink); });
  return 0;
}

// ------------------------------------------------------------------ check

struct CheckArgs {
  DriveOptions drive;
};

void checkOptions(CLI::App& command, CheckArgs& a) { addDriveOptions(command, a.drive); }

// The report goes to standard output whether or not anything was found; only the exit status tells
// the two apart, so that a script can act on it without reading the lines.
int runCheck(const CheckArgs& a) {
  DirectoryStorage storage(checkedDrives(a.drive), ".");
  const std::string drive = dataDriveOf(storage, a.drive);
  const CheckReport report =
      checkDrive(readDataDrive(storage, drive, {}, RecordReading::WhenWorkedOn));
  std::string out;
  for (const std::string& line : checkReportLines(report)) out += line + '\n';
  writeStandardOutput(out);
  return report.findings.empty() ? 0 : kFailureStatus;
}

// ------------------------------------------------------------------ import

struct ImportArgs {
  // The two account numbers are kept apart since each has its own range and kind of register;
  // runImport puts the one that was given into ImportOptions.
  DriveOptions drive;
  int account = 0;
  int investmentAccount = 0;
  std::string rules;
  int group = 0;
  bool dryRun = false;
  std::string qifAccount;
  std::string dateOrder;
  std::string file;
  const CLI::Option* accountOption = nullptr;
  const CLI::Option* investmentAccountOption = nullptr;
  const CLI::Option* rulesOption = nullptr;
  const CLI::Option* groupOption = nullptr;
  const CLI::Option* qifAccountOption = nullptr;
  const CLI::Option* dateOrderOption = nullptr;
};

void importOptions(CLI::App& command, ImportArgs& a) {
  command.add_option("FILE", a.file, "The statement: an OFX, QFX or QIF file, or CSV with --rules")
      ->type_name("")
      ->required();
  // Kept as a pointer that is not const, because excludes() below needs one; the copy in the
  // arguments is const and only asked whether it was given.
  CLI::Option* account =
      command.add_option("--account", a.account, "The checking account N (1-16) to add to")
          ->type_name("N")
          ->check(CLI::Range(1, kHighestAccount))
          ->transform(kDecimalNumber);
  a.accountOption = account;
  // Because of excludes, the parse itself refuses a command line that gives both accounts.
  // Together with the first test of runImport, which refuses neither, exactly one is left.
  a.investmentAccountOption =
      command
          .add_option("--investment-account", a.investmentAccount,
                      "A QIF investment account (!Type:Invst) into investment account N (1-99)")
          ->type_name("N")
          ->check(CLI::Range(1, 99))
          ->transform(kDecimalNumber)
          ->excludes(account);
  a.qifAccountOption =
      command
          .add_option("--qif-account", a.qifAccount,
                      "Of a QIF file of several accounts, read the one of !Account name NAME")
          ->type_name("NAME");
  // The check lets only the two words through, so runImport can take whatever is not "dmy" as
  // month first.
  a.dateOrderOption = command
                          .add_option("--date-order", a.dateOrder,
                                      "A QIF file's dates: month first (mdy) or day first (dmy)")
                          ->type_name("mdy|dmy")
                          ->check(CLI::IsMember({"mdy", "dmy"}));
  addDriveOptions(command, a.drive);
  a.rulesOption =
      command
          .add_option("--rules", a.rules,
                      "How to read a CSV file, and payee patterns that give purchase groups")
          ->type_name("FILE");
  a.groupOption =
      command
          .add_option("--group", a.group, "The purchase group G of the debits no rule gives one")
          ->type_name("G")
          ->transform(kDecimalNumber);
  command.add_flag("--dry-run", a.dryRun, "Show what would be added and skipped; write nothing");
}

int runImport(const ImportArgs& a) {
  if (!given(a.accountOption) && !given(a.investmentAccountOption)) {
    throw badUsage("--account N or --investment-account N is required");
  }
  // A name of blanks only is the same as none after trimming, and would reach the importer as if
  // the option had not been given.
  if (given(a.qifAccountOption) && trimmed(a.qifAccount).empty()) {
    throw badUsage("--qif-account wants the name of an account");
  }
  if (given(a.investmentAccountOption) && (given(a.rulesOption) || given(a.groupOption))) {
    throw badUsage("--rules and --group are for a checking account, not --investment-account");
  }
  DirectoryStorage storage(checkedDrives(a.drive), ".");
  const std::string drive = dataDriveOf(storage, a.drive);
  // Held from before the register is read until it is written, as the program holds its drive
  // while it runs: no other program can write the register in between. A dry run writes
  // nothing and, like the other tools, leaves a running program alone. A read-only drive is
  // refused at once: nothing could be written there.
  if (!a.dryRun) holdDriveToWrite(storage, drive);
  // Starts as an import into a checking account. For an investment account both target and number
  // are replaced together; a.account is still 0 then and must not be used.
  ImportOptions options;
  options.account = a.account;
  if (given(a.investmentAccountOption)) {
    options.target = ImportTarget::Investments;
    options.account = a.investmentAccount;
  }
  if (given(a.groupOption)) options.group = a.group;
  options.dryRun = a.dryRun;
  options.qifAccount = trimmed(a.qifAccount);
  // Without the option the field keeps the default of ImportOptions, so the user's choice is
  // passed on only when there is one.
  if (given(a.dateOrderOption)) {
    options.dateOrder = a.dateOrder == "dmy" ? DateOrder::DayFirst : DateOrder::MonthFirst;
  }
  // The report is collected and printed after importStatement has returned. When the import
  // throws, standard output stays empty and only the error line appears.
  std::ostringstream out;
  SystemClock clock;
  importStatement(storage, clock, drive, a.file,
                  given(a.rulesOption) ? std::optional(a.rules) : std::nullopt, options, out);
  writeStandardOutput(out.str());
  return 0;
}

// ------------------------------------------------------------------ chart and overview

// MM/DD/YY as the report range form takes a date (one-digit months and days too).
std::optional<DateValue> rangeDate(const std::string& text) {
  // The shape is checked before any conversion: with one or two digits a field, stoi cannot fail
  // and the value fits an int16_t. "3/5/24" gives month 3, day 5, year 24; "03/05/2024" does not
  // match, as the year must have exactly two digits. The expression is static so that it is
  // compiled once.
  static const std::regex kDate(R"(([0-9]{1,2})/([0-9]{1,2})/([0-9]{2}))");
  std::smatch m;
  if (!std::regex_match(text, m, kDate) || firstInvalidDateField(m[1], m[2], m[3]) != 0) {
    return std::nullopt;
  }
  return DateValue{static_cast<int16_t>(std::stoi(m[1])), static_cast<int16_t>(std::stoi(m[2])),
                   static_cast<int16_t>(std::stoi(m[3]))};
}

struct RangeOptions {
  std::string from, to;
  const CLI::Option* fromOption = nullptr;
  const CLI::Option* toOption = nullptr;
};

// The two texts only describe the defaults in the help. The defaults themselves are the fallback
// each subcommand gives to checkedRange, so a change to one has to be made to the other.
void addRangeOptions(CLI::App& command, RangeOptions& o, std::string_view firstWords,
                     std::string_view lastWords) {
  o.fromOption =
      command
          .add_option("--from", o.from,
                      "The first day of the period (default: " + std::string(firstWords) + ")")
          ->type_name("MM/DD/YY");
  o.toOption =
      command
          .add_option("--to", o.to,
                      "The last day of the period (default: " + std::string(lastWords) + ")")
          ->type_name("MM/DD/YY");
}

// Checks the dates given; the ends not given are those of `fallback`.
ReportRange checkedRange(const RangeOptions& o, const ReportRange& fallback) {
  // Starts from the fallback and overwrites the start, the end or both, so one option can be given
  // without the other.
  ReportRange range = fallback;
  // One loop serves both ends: isStart chooses the option's name for the message and the three
  // fields that are written.
  for (const auto& [option, text, isStart] :
       {std::tuple{o.fromOption, o.from, true}, std::tuple{o.toOption, o.to, false}}) {
    if (!given(option)) continue;
    const std::optional<DateValue> d = rangeDate(text);
    if (!d) {
      throw badUsage(std::string(isStart ? "--from" : "--to") + " wants a date as MM/DD/YY, not '" +
                     text + "'");
    }
    (isStart ? range.startMonth : range.endMonth) = d->month;
    (isStart ? range.startDay : range.endDay) = d->day;
    (isStart ? range.startYear : range.endYear) = d->year;
  }
  // The test is on the merged period, so a single given date can fail against a fallback end:
  // --from 01/01/25 with a fallback that ends on 12/31/24 is refused. A period of one day, with
  // both ends equal, is accepted.
  if (dateKey(range.startMonth, range.startDay, range.startYear) >
      dateKey(range.endMonth, range.endDay, range.endYear)) {
    throw badUsage("the period " + chartPeriod(range) + " ends before it starts");
  }
  return range;
}

// A drive read for the charts and the overview: its files, and a FileState over them that
// reads the same bytes and cannot write (nothing on the drive is opened for writing, created
// or locked). A file whose header counts records past its end is refused: the figures would be
// made of zeros.
struct ReadBooks {
  // Members are initialised in the order of their declaration, and each is built from the one
  // before it: files, then memory, then state. Reordering the declarations would build one from a
  // member that does not exist yet.
  explicit ReadBooks(DriveFiles read) : files(std::move(read)), memory(files), state(memory) {
    state.dataDrive = files.drive;
  }
  DriveFiles files;
  DriveFilesStorage memory;
  FileState state;
};

// The books are made in place on the heap and handed over by pointer, so the three members keep
// their addresses for as long as the caller holds them.
std::unique_ptr<ReadBooks> readBooks(Storage& storage, const std::string& drive) {
  auto books = std::make_unique<ReadBooks>(readDataDrive(storage, drive));
  // Gathers the transaction files the drive has into one list for the check below; bills and
  // investments may be absent. The pointers lead into books->files, which is not changed while
  // they are used.
  std::vector<const TransactionFileData*> held;
  for (const auto& entry : books->files.checking) held.push_back(&entry.second);
  if (books->files.bills) held.push_back(&*books->files.bills);
  if (books->files.investments) held.push_back(&*books->files.investments);
  for (const TransactionFileData* file : held) {
    if (!file->recordsInUseWithinFile()) {
      // The header is record 1, so both counts are lowered by one to give the records after it: 41
      // in use is told as 40. The maximum with 0 keeps a file too short for even its header from
      // being told as holding -1 records.
      throw ToolError(driveWords(drive) + ", " + file->name + ": its header counts " +
                      std::to_string(file->lastRecordInUse() - 1) + " records, the file holds " +
                      std::to_string(std::max(0, file->wholeRecords() - 1)) +
                      " (quillbay check tells more)");
    }
  }
  return books;
}

// The active account as start-up makes it: config.qw's second item, else account 1.
int startAccountOf(Storage& storage) {
  // Declared outside the try so that the message in the handler can quote it. It stays "1" when
  // there is no config.qw.
  std::string item = "1";
  try {
    if (storage.exists(std::string(kConfigFileName))) {
      const std::string data = readWholeFile(storage, std::string(kConfigFileName));
      TextItemReader reader(data);
      // Steps over the first item, the data drive, so that the next read gets the account.
      reader.next();
      reader.readText(item);
    }
    FileState names(storage);
    // The number goes through the same selection of files as any account and is then read back
    // from the state, so the rules for a valid account are not written a second time here. The
    // FileState serves only for this.
    selectAccountFiles(names, integerFromText(item));
    return activeAccountNumber(names);
  } catch (const Failure& f) {
    throw ToolError("config.qw: its active account '" + item + "' is no account number");
  }
}

// What a series or the page raises while it reads, as one line.
template <class Make>
std::string fromTheRecords(const std::string& drive, const Make& make) {
  // make() returns the finished text, so an error on the way is told as one of reading, with the
  // drive named, before any output is opened. Only Failure is reworded; a ToolError with words of
  // its own is not one this handler is written for.
  try {
    return make();
  } catch (const Failure& f) {
    throw ToolError(driveWords(drive) + ": cannot read the records: " + failureText(f.code));
  }
}

struct ChartArgs {
  DriveOptions drive;
  std::string kind;
  int account = 0;
  const CLI::Option* accountOption = nullptr;
  RangeOptions range;
  std::string output = "-";
};

// Taken from kChartKinds, so a chart added to that table is accepted by the KIND argument without
// a change here; only the help texts name the charts by hand.
std::vector<std::string> chartNames() {
  std::vector<std::string> names;
  for (const ChartKind& kind : kChartKinds) names.emplace_back(kind.name);
  return names;
}

void chartOptions(CLI::App& command, ChartArgs& a) {
  command.add_option("KIND", a.kind, "balance, groups, months, budget or holdings")
      ->type_name("")
      ->required()
      ->check(CLI::IsMember(chartNames()));
  addDriveOptions(command, a.drive);
  a.accountOption =
      command
          .add_option("--account", a.account,
                      "The checking account N (default: the active account of config.qw)")
          ->type_name("N")
          ->check(CLI::Range(1, kHighestAccount))
          ->transform(kDecimalNumber);
  addRangeOptions(command, a.range, "01/01/01", "12/31/99");
  command.add_option("--output", a.output, "Write to FILE, replacing it whole (default -)")
      ->type_name("FILE");
}

int runChart(const ChartArgs& a) {
  // The fallback is the default ReportRange, the full period of the range form, so the dates can
  // be checked completely before the drive is read.
  const ReportRange range = checkedRange(a.range, ReportRange{});
  checkOutputName(a.output);
  DirectoryStorage storage(checkedDrives(a.drive), ".");
  // Dereferenced without a test because the parse has accepted only names that chartNames took
  // from kChartKinds.
  const ChartKind& kind = *findChartKind(a.kind);
  // Needed even when --account is given, since the active account also widens the set of accounts
  // a chart takes.
  const int active = startAccountOf(storage);
  const int account = given(a.accountOption) ? a.account : active;
  // The parse allows numbers up to kHighestAccount; this narrows them. With account 12 active, 12
  // is accepted and 11 refused. A chart that is not of one account skips the test.
  if (kind.ofAccount && !isEntryAccount(account, active)) {
    throw badUsage("--account " + std::to_string(account) +
                   ": the charts take accounts 1-10 and the active account (" +
                   std::to_string(active) + ")");
  }
  const std::string drive = dataDriveOf(storage, a.drive);
  const std::unique_ptr<ReadBooks> books = readBooks(storage, drive);
  // Accounts above kNamedAccounts have no name to look up, so the chart gets an empty one.
  const std::string name =
      account <= kNamedAccounts ? books->files.accountName(account) : std::string();
  // The argument is evaluated before writeOutput is entered: the whole SVG exists before FILE is
  // touched, and a failure to read is not reported as a failure to write.
  writeOutput(a.output, fromTheRecords(drive, [&] {
                return chartSvg(kind.series(books->state, account, name, range));
              }));
  return 0;
}

struct OverviewArgs {
  DriveOptions drive;
  RangeOptions range;
  std::string today;
  const CLI::Option* todayOption = nullptr;
  std::string output = "-";
};

void overviewOptions(CLI::App& command, OverviewArgs& a) {
  addDriveOptions(command, a.drive);
  addRangeOptions(command, a.range, "the first of the last twelve months with records",
                  "the end of the last month with records");
  a.todayOption = command
                      .add_option("--today", a.today,
                                  "The date the bills are due against (default: the clock's)")
                      ->type_name("MM-DD-YYYY");
  command.add_option("--output", a.output, "Write to FILE, replacing it whole (default -)")
      ->type_name("FILE");
}

// Today as the program compares bill dates with it: the clock's (or --today's) year in two
// digits, as the scripted mode's --today sets the clock.
DateValue todayOf(const OverviewArgs& a) {
  // Both sources give month, day and year at fixed places, so one conversion serves them.
  // "03-05-2024" gives 3 from position 0, 5 from position 3 and 24 from the last two characters.
  std::string today;
  if (given(a.todayOption)) {
    try {
      // The parser is given this one option alone, so its result holds the date whenever it
      // returns; a date it refuses comes back as UsageError and is turned into a usage error of
      // the subcommand.
      today = *parseOptions({"--today", a.today}).today;
    } catch (const UsageError& e) {
      throw badUsage(e.what());
    }
  } else {
    today = SystemClock().today();
  }
  return DateValue{static_cast<int16_t>(std::stoi(today.substr(0, 2))),
                   static_cast<int16_t>(std::stoi(today.substr(3, 2))),
                   static_cast<int16_t>(std::stoi(today.substr(today.size() - 2)))};
}

int runOverview(const OverviewArgs& a) {
  // The result is dropped: the default period depends on the records, which are not read yet. This
  // pass catches malformed dates and, when both are given, a reversed pair.
  checkedRange(a.range, ReportRange{});  // the usage, before anything is read
  checkOutputName(a.output);
  const DateValue today = todayOf(a);
  DirectoryStorage storage(checkedDrives(a.drive), ".");
  OverviewOptions options;
  options.today = today;
  // There is no option for the account here, so the charts are those of the active one.
  options.account = startAccountOf(storage);
  const std::string drive = dataDriveOf(storage, a.drive);
  const std::unique_ptr<ReadBooks> books = readBooks(storage, drive);
  // The second pass uses the real fallback and can refuse what the first let through. With records
  // up to 12/31/24, --from 01/01/25 passes against the default end of 12/31/99 and fails here. A
  // drive without records falls back to the default range.
  options.range = checkedRange(a.range, lastTwelveMonths(books->files).value_or(ReportRange{}));
  writeOutput(a.output, fromTheRecords(drive, [&] {
                return overviewPage(books->files, books->state, options);
              }));
  return 0;
}

// ------------------------------------------------------------------ backup and restore

struct BackupArgs {
  DriveOptions drive;
};

void backupOptions(CLI::App& command, BackupArgs& a) { addDriveOptions(command, a.drive); }

// Shared by backup and restore, which uses it for the backup it makes of the replaced files. Only
// a count of 1 takes the singular, so 0 reads "0 files".
std::string backupLine(const BackupMade& made) {
  return made.name + ": " + std::to_string(made.files) +
         (made.files == 1 ? " file, " : " files, ") + sizeWords(made.size);
}

int runBackup(const BackupArgs& a) {
  DirectoryStorage storage(checkedDrives(a.drive), ".");
  const std::string drive = dataDriveOf(storage, a.drive);
  // The drive is held before the first file is read, so that no other program can change one file
  // between the copying of two and leave a backup of mixed states.
  holdDriveToWrite(storage, drive);
  SystemClock clock;
  const BackupMade made = makeBackup(storage, drive, backupStamp(clock));
  writeStandardOutput("backup " + backupLine(made) + " in " + std::string(kBackupFolderName) + "/" +
                      made.name + " of " + driveWords(drive) + "\n");
  return 0;
}

struct RestoreArgs {
  DriveOptions drive;
  std::string name;
  bool list = false;
  const CLI::Option* nameOption = nullptr;
};

void restoreOptions(CLI::App& command, RestoreArgs& a) {
  a.nameOption =
      command.add_option("NAME", a.name, "The backup: YYYYMMDD-HHMMSS, as --list names it")
          ->type_name("");
  addDriveOptions(command, a.drive);
  command.add_flag("--list", a.list, "List the backups, newest first, with their date and size");
}

int runRestore(const RestoreArgs& a) {
  // One comparison refuses two cases: both given (true and true) and neither given (false and
  // false). What remains is exactly one of the two, and the code below relies on it.
  if (a.list == given(a.nameOption)) throw badUsage("give the NAME of a backup, or --list");
  // A name, never a path: nothing but a backup folder's own name reaches the drive.
  if (!a.list && !isBackupName(a.name)) {
    throw badUsage("NAME wants a backup's name, YYYYMMDD-HHMMSS as --list gives it, not '" +
                   a.name + "'");
  }
  DirectoryStorage storage(checkedDrives(a.drive), ".");
  const std::string drive = dataDriveOf(storage, a.drive);
  // Listing returns before the drive is held, so it also works while another program is using the
  // drive.
  if (a.list) {
    std::string out;
    for (const BackupListing& b : listBackups(storage, drive)) {
      out += b.name + "  " + backupWhen(b.name) + "  ";
      // A folder without a complete backup is still listed, but without a count or size.
      out += b.complete ? std::to_string(b.files) + (b.files == 1 ? " file, " : " files, ") +
                              sizeWords(b.size)
                        : std::string("not complete");
      out += '\n';
    }
    // No backups is an answer and not an error: the line goes to standard output and the status is
    // 0.
    if (out.empty()) out = "no backups on " + driveWords(drive) + "\n";
    writeStandardOutput(out);
    return 0;
  }
  holdDriveToWrite(storage, drive);
  SystemClock clock;
  // The stamp is for the backup made of the present files, not for the one being restored. It
  // comes back as done.undo, and its name is printed so that the user can restore it to undo this
  // step.
  const RestoreDone done = restoreBackup(storage, drive, a.name, backupStamp(clock));
  writeStandardOutput("backup " + a.name + " restored: " + std::to_string(done.files) +
                      " files put in place, " + std::to_string(done.removed) +
                      " removed; the files as they were are in backup " + backupLine(done.undo) +
                      "\n");
  return 0;
}

// ------------------------------------------------------------------ the table

// A row: {name, summary, listing, footer, declared<its arguments, their options, its run>}.
constexpr Command kCommands[] = {
    {"export",
     "Write every file of the data drive as one journal for ledger and hledger, as CSV, as QIF or "
     "for Beancount.",
     "write every file of the data drive as a journal for ledger and\n"
     "hledger (--format ledger) in --commodity TEXT ($), as CSV\n"
     "(--format csv), as QIF (--format qif) or as a Beancount ledger\n"
     "(--format beancount) in --commodity TEXT (USD), to standard\n"
     "output or --output FILE",
     "Cash purchases are paid from Assets:Cash and budget amounts are virtual postings, so\n"
     "the checking accounts keep the balances of their headers. Unpaid bills are periodic\n"
     "transactions. Two-digit years 00-49 are 2000-2049 and 50-99 are 1950-1999, and a bill's\n"
     "year of 100 is 2000; with --century N a year is N plus its digits. QIF has a Bank\n"
     "register per checking account (its cash purchases a Cash one) and the investment\n"
     "register as Invst; Beancount has the journal's accounts with their names cleaned, and\n"
     "budget amounts, transfers and bills as custom directives. Warnings go to standard\n"
     "error; the data drive is only read.",
     declared<ExportArgs, exportOptions, runExport>},
    {"dump", "Show the header and every record of one data file, each field as it is read.",
     "show the header and every record of one data file FILE, each field\n"
     "as it is read; --raw adds the eight MBF bytes of each amount",
     "Record numbers are the file's own (the header is record 1; the screens show one less).\n"
     "Records past the header's count are shown too, marked.",
     declared<DumpArgs, dumpOptions, runDump>},
    {"check", "Read every data file and report, one line each, what does not hold.",
     "report, a line each, what does not hold in the data drive's files;\n"
     "status 1 when anything is reported",
     "Nothing is repaired. Exit status 0: all holds; 1: something was reported; 2: bad usage.",
     declared<CheckArgs, checkOptions, runCheck>},
    {"import",
     "Add the transactions of a bank statement (OFX, QFX, QIF or CSV) to a checking register.",
     "add a bank statement FILE (OFX, QFX, QIF, or CSV read by --rules) to\n"
     "checking account --account N, or a QIF investment account to\n"
     "--investment-account N, skipping what the register holds; --group G\n"
     "for debits no rule or category gives a group; --dry-run writes nothing",
     "Checks (with their numbers), withdrawals and deposits are stored as the entry screen\n"
     "stores them; a transaction already in the register (by the bank's id, or by date, amount\n"
     "and payee) is skipped. All or nothing: on any error nothing is written. A CSV file needs\n"
     "--rules (its format is in the manual page); the same rules give payees their groups. A\n"
     "QIF file's categories name purchase groups; of several accounts in it, --qif-account\n"
     "NAME reads one; --date-order says which of a date's numbers is the month.",
     declared<ImportArgs, importOptions, runImport>},
    {"chart", "Write one of the five charts of the graphing program as an SVG file.",
     "write chart KIND (balance, groups, months, budget, holdings) of\n"
     "--account N over --from/--to as SVG, to standard output or\n"
     "--output FILE",
     "The same SVG the graphing program writes to disk for the same chart, account and period.\n"
     "The account is the active one of config.qw unless --account is given; the period is the\n"
     "range form's own (01/01/01 to 12/31/99) for the ends not given. The data drive is only\n"
     "read: nothing there is opened for writing, created or locked.",
     declared<ChartArgs, chartOptions, runChart>},
    {"overview", "Write the books as one HTML page: accounts, charts, bills and registers.",
     "write one HTML page of every account's balance and holdings, the\n"
     "five charts, the bills overdue and due in 30 days and each\n"
     "register over --from/--to, to standard output or --output FILE",
     "The page needs nothing else: no script, no outside style, font or picture; it follows the\n"
     "browser's light or dark scheme and prints a section to a page. The period is the last\n"
     "twelve months that hold records, for the ends not given; the charts are of the active\n"
     "account; bills are due against --today (default: the clock). The drive is only read.",
     declared<OverviewArgs, overviewOptions, runOverview>},
    {"backup", "Copy every data file of the data drive into a new folder BACKUP/YYYYMMDD-HHMMSS.",
     "copy every data file of the data drive into a new folder\n"
     "BACKUP/YYYYMMDD-HHMMSS there; prints its name and size",
     "Each file is written whole and synced into a folder of a temporary name, which is\n"
     "renamed last: a backup is complete or not there. Two in the same second get -2, -3.\n"
     "The data drive is held meanwhile.",
     declared<BackupArgs, backupOptions, runBackup>},
    {"restore", "Put a backup's files back in place of the data drive's, or --list the backups.",
     "put backup NAME (YYYYMMDD-HHMMSS) back in place of the data drive's\n"
     "files, after backing them up; --list lists the backups",
     "A backup not complete or damaged (as check finds it) is refused. The files as they were\n"
     "are backed up first; each file is replaced whole, and a data file the backup does not\n"
     "hold is removed. A restore cut short is completed at the next start or restore.",
     declared<RestoreArgs, restoreOptions, runRestore>},
};

// Lets an error of several lines, as CLI11 can give, be printed as one. Line ends become blanks
// first, so those at the end of the text are then trimmed with the other trailing blanks.
std::string oneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

// The span refers to the static table, so it stays valid for the whole run and copies nothing.
std::span<const Command> commandTable() { return kCommands; }

// Only the first argument counts, and it must match a name exactly, case included: "export" is a
// subcommand, while "Export" or an option put before the name is not.
bool isSubcommand(int argc, char** argv) {
  if (argc < 2) return false;
  for (const Command& c : kCommands) {
    if (c.name == argv[1]) return true;
  }
  return false;
}

// Expects a command line that isSubcommand has accepted, since argv[1] is used for the messages
// without a test of argc. The returned number is the exit status.
int runSubcommand(int argc, char** argv) {
  CLI::App app{
      "Quillbay's tools for a data drive: export, dump, check, chart and overview only read it; "
      "import adds a bank statement to one of its checking registers; backup and restore copy "
      "its files aside and put them back.",
      std::string(kProgramName)};
  // At least one and at most one subcommand: a command line without one becomes a parse error here
  // instead of leaving nothing to run.
  app.require_subcommand(1, 1);
  // Pairs each parser with the closure that runs it. The closures also own the arguments the
  // options are bound to, so this list must live through the parse.
  std::vector<std::pair<const CLI::App*, CommandRun>> runs;
  for (const Command& c : kCommands) {
    // Every row is declared, not only the one named, so that the general help can list them all.
    // The app owns the parser it returns, and the pointer stays valid as more are added.
    CLI::App* command = app.add_subcommand(std::string(c.name), std::string(c.summary));
    command->footer(std::string(c.footer));
    runs.emplace_back(command, c.declare(*command));
  }

  const std::string name = std::string(kProgramName) + " " + argv[1];
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // CallForHelp is itself a ParseError, so its handler has to come first; otherwise asking for
    // help would be reported as a usage error. exit() prints the help and gives status 0.
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // Printed here and not through app.exit(), so that a parse error has the same form as the
    // errors below: program, subcommand and one line.
    std::cerr << name << ": " << oneLine(e.what()) << '\n';
    return kUsageStatus;
  }

  // The parse has required exactly one subcommand.
  const auto named = std::find_if(runs.begin(), runs.end(),
                                  [](const auto& entry) { return entry.first->parsed(); });
  try {
    return named->second();
  } catch (const ToolError& e) {
    std::cerr << name << ": " << oneLine(e.what()) << '\n';
    // A ToolError carries its own status, so a usage rule that a run function finds broken after
    // the parse need not end with the general failure status given below.
    return e.status;
  } catch (const std::exception& e) {
    // A drive held by another program, or any other failure to read or write: one line.
    std::cerr << name << ": " << oneLine(e.what()) << '\n';
    return kFailureStatus;
  }
}

}  // namespace qb
