// The subcommands of the executable, run from the shell without a terminal: export, dump and
// check read the data drive and never write to it; import adds a bank statement to one
// checking register (exchange/import.h), holding the drive as the program does.
//
// A subcommand is one row of the command table (app/commands.cpp) and the function that runs
// it: the row gives its name, its texts and the options it declares (with CLI11), and from the
// table are read the command line, each subcommand's --help, the list of commands in the
// program's --help (app/usage.cpp) and with it the check of the manual page
// (scripts/check-manpage, which also reads each subcommand's --help).
//
// The data drive is the one the program starts with (config.qw's, or CHAIN.qw's when that is
// present, as start-up keeps them), or the drive --data-drive names; --drive maps drive letters
// to directories exactly as in scripted mode. Bad usage is status 2 and one line on standard
// error; a file or drive that cannot be read (or a statement that cannot be imported) is
// status 1 and one line (foundation/files/tool_error.h); check ends with 1 also when it
// reports anything.
#pragma once

#include <functional>
#include <span>
#include <string_view>

namespace CLI {
class App;
}

namespace qb {

// Runs a subcommand on the command line parsed into its options; returns the exit status.
using CommandRun = std::function<int()>;

struct Command {
  std::string_view name;     // the word after the program's name
  std::string_view summary;  // the first line of its own --help
  std::string_view listing;  // its text under "Commands:" in the program's --help
  std::string_view footer;   // the closing lines of its own --help
  // Declares its options on `command` and returns what runs it once they are parsed.
  CommandRun (*declare)(CLI::App& command);
};

std::span<const Command> commandTable();

// True when the command line names a subcommand (its first argument is one); the program's
// own options are then not read at all.
bool isSubcommand(int argc, char** argv);

// Runs the subcommand and returns the exit status.
int runSubcommand(int argc, char** argv);

}  // namespace qb
