// The help and version texts. The option table is the help's list and tells which options
// take a value, so that "--today --help" is not read as a request for help; the parsing
// itself (and every usage error) stays with the command-line parser.
#include "app/usage.h"

#include "app/commands.h"
#include "foundation/values/text.h"

#ifndef QUILLBAY_VERSION
#error "QUILLBAY_VERSION is set by the build"
#endif

namespace qb {
namespace {

constexpr std::string_view kProgram = "quillbay";
// Counted from 0, so a row's name and value share the 23 characters before its text. "
// --printer-timeout S" takes 21 and fits, while "  --graphing-program PATH" takes 25 and pushes
// its text to the next line.
constexpr size_t kOptionColumn = 23;  // where the texts of the option list start

// A row with an empty name carries on the text of the row above, so its place in the list matters.
// The value column does more than print: answerInformationRequest skips the next argument when it
// is not empty, so an option that takes a value must show one here.
constexpr OptionHelp kOptions[] = {
    {"--keys", "FILE", "run without a terminal, typing the key script FILE"},
    {"--dump", "FILE", "write dumps of the shown page to FILE (started empty)"},
    {"--dump-attrs", "", "add each cell's attribute byte to every dump"},
    {"--dump-tones", "", "also dump the page just before every tone"},
    {"--sound-log", "FILE", "write each tone to FILE as a line FREQUENCY TICKS"},
    {"--today", "MM-DD-YYYY", "take this date as today"},
    {"--drive", "X=DIR", "drive letter X (A-F) is the directory DIR; repeatable"},
    {"--printer", "N=TARGET", "printer port LPTn (1-3) writes to TARGET: a file (appended to)"},
    {"", "", "or |command (piped to sh -c command); repeatable"},
    {"--printer-timeout", "S", "a printer write or job may wait S seconds (default 10)"},
    {"--graphing-program", "PATH", "start the program PATH for the graphing choice in place"},
    {"", "", "of the charts built in"},
    {"--mono", "", "behave as a monochrome display: no colours, no page flipping"},
    {"--help", "", "display this help and exit"},
    {"--version", "", "output version information and exit"},
};

constexpr std::string_view kIntroduction =
    "Quillbay keeps checking registers, unpaid bills and investments on the\n"
    "full-screen text console (at least 80 columns by 25 rows), in its users' existing\n"
    "data files, read and written byte for byte.\n"
    "\n"
    "With --keys it runs without a terminal: keys come from the script, the screen stays\n"
    "in memory and can be dumped, tones are logged and take no time. Every other option\n"
    "works on the terminal too.\n";

// Starts with a line break because it follows directly on whichever list helpText wrote last. The
// exit statuses repeat what main.cpp does: a script that runs out ends as EndOfInput with 0, and
// an exception that reaches main gives 1.
constexpr std::string_view kClosing =
    "\n"
    "Files:\n"
    "  The data files (account.qw, check1.dat to check16.dat, group1.dat to\n"
    "  group16.dat, unpaid.dat, INVEST.DAT, INVCAT.DAT) and report files (NAME.QWP)\n"
    "  are on the data drive, which the program's screens choose: A: to F:, or the\n"
    "  current directory. Drive X is the directory X inside the current directory\n"
    "  unless --drive names another. The settings (config.qw) and CHAIN.qw are in the\n"
    "  current directory. File names match in any case.\n"
    "  PRINTER.LOG, on the data drive, holds what a |command printer wrote to its\n"
    "  output and error: the reason for a PRINTER ERROR (sh: 1: lp: not found).\n"
    "  Started by the source tree's scripts/run, the current directory is the data\n"
    "  directory $QUILLBAY_DATA, else ~/.local/share/quillbay.\n"
    "\n"
    "Environment:\n"
    "  NO_COLOR   when set and not empty, show the screens without colours\n"
    "  TERM       the terminal type; one that cannot move the cursor is refused\n"
    "\n"
    "Exit status:\n"
    "  0      the program ended normally, or the key script ran out\n"
    "  1      the terminal cannot be used, the data drive is in use by another\n"
    "         program, or the program stopped on an unexpected condition\n"
    "  2      bad usage: an unknown option, a missing or bad value, an unreadable key\n"
    "         script\n"
    "  128+N  ended by signal N (SIGINT, SIGTERM, SIGHUP)\n";

constexpr std::string_view kNotice =
    "You may copy this program and give it away freely, as long as every copy is\n"
    "complete, unchanged and carries this notice. It is provided as it is, without\n"
    "warranty of any kind.\n";

const OptionHelp* findOption(std::string_view name) {
  for (const OptionHelp& o : kOptions) {
    // Continuation rows have no name of their own, so they are passed over and can never be the
    // answer. The match is exact: "--today=01-01-1990" is not found.
    if (!o.name.empty() && o.name == name) return &o;
  }
  return nullptr;
}

// `text` and the blanks that bring what follows to the column `width`; a text that leaves no
// blank before it gets a line of its own.
std::string upToColumn(std::string text, size_t width) {
  // The 1 is the blank that must part the two columns: at width 23 a text of 22 characters still
  // fits, and one of 23 gets its own line.
  if (text.size() + 1 > width) return text + "\n" + std::string(width, ' ');
  return padded(text, width);
}

}  // namespace

// The table is static, so the span stays valid for the whole run. It includes the continuation
// rows, so a caller must be ready for empty names.
std::span<const OptionHelp> optionHelpTable() { return kOptions; }

std::string helpText() {
  std::string out = "Usage: " + std::string(kProgram) + " [OPTION]...\n";
  if (!commandTable().empty())
    out += "  or:  " + std::string(kProgram) + " COMMAND [ARGUMENT]...\n";
  out += kIntroduction;
  out += "\nOptions:\n";
  for (const OptionHelp& o : kOptions) {
    std::string left = "  " + std::string(o.name);
    // For a continuation row `left` is only the two leading blanks and goes unused. Such a row
    // pads an empty text to 25 instead of 23, which sets its words two columns deeper than the
    // text they continue.
    if (!o.value.empty()) left += " " + std::string(o.value);
    // A line without a name goes on the text of the option above it.
    out +=
        upToColumn(o.name.empty() ? std::string() : left, kOptionColumn + (o.name.empty() ? 2 : 0));
    out += std::string(o.text) + "\n";
  }
  if (!commandTable().empty()) {
    out += "\nCommands:\n";
    for (const Command& c : commandTable()) {
      // Lines after the first of a text are indented to its column.
      std::string text(c.listing);
      // The search resumes just after the line break found, at the blanks just inserted. They hold
      // no line break, so each one is indented once and the loop ends.
      for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        text.insert(at + 1, std::string(kOptionColumn, ' '));
      }
      out += upToColumn("  " + std::string(c.name), kOptionColumn) + text + "\n";
    }
    out +=
        "\nEach command also takes --drive X=DIR and --data-drive X (the drive to read, in\n"
        "place of the one config.qw or CHAIN.qw names) and has its own --help. export,\n"
        "dump and check only read the data drive; import adds to one of its registers.\n";
  }
  out += kClosing;
  return out;
}

std::string versionText() {
  return std::string(kProgram) + " (Quillbay) " + QUILLBAY_VERSION + "\n" + std::string(kNotice);
}

std::optional<int> answerInformationRequest(const std::vector<std::string>& args,
                                            std::ostream& out) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Tested before the table lookup, so a request counts wherever an option may stand. A "--help"
    // that is the value of the option before it never gets here, because the index has already
    // moved past it.
    if (arg == "--help" || arg == "--version") {
      out << (arg == "--help" ? helpText() : versionText());
      out.flush();
      return 0;
    }
    // The prefix test stops at the first word that is not an option: in "export --help" the loop
    // ends at "export" and nothing is written.
    if (arg.rfind("--", 0) != 0) break;  // a subcommand, or a word the parser refuses
    const OptionHelp* option = findOption(arg);
    // With "--today --help" the index goes from 0 to 1 here and to 2 in the loop header, so the
    // loop ends and the parser sees both words. An option missing its value at the end also just
    // ends the loop. An unknown option skips nothing, so "--bogus --help" still prints the help.
    if (option != nullptr && !option->value.empty()) ++i;
  }
  return std::nullopt;
}

}  // namespace qb
