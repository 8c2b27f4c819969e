// The subcommands of the executable, run from the shell without a terminal:
//
//   quillbay export [--drive X=DIR]... [--data-drive X] [--format ledger|csv] [--output FILE]
//                   [--century N]
//   quillbay dump FILE [--drive X=DIR]... [--data-drive X] [--raw]
//   quillbay check [--drive X=DIR]... [--data-drive X]
//   quillbay import --account N [--drive X=DIR]... [--data-drive X] [--rules FILE] [--group G]
//                   [--dry-run] FILE
//
// The first three read the data drive and never write to it; import adds a bank statement to
// one checking register (app/import.h), holding the drive as the program does. The data drive is
// the one the program starts with (config.qw's, or CHAIN.qw's when that is present, as start-up
// keeps them), or the drive --data-drive names; --drive maps drive letters to directories exactly
// as in scripted mode. Every subcommand has --help. Bad usage is status 2 and one line on standard
// error; a file or drive that cannot be read (or a statement that cannot be imported) is status 1
// and one line; check ends with 1 also when it reports anything.
#pragma once

namespace qb {

// True when the command line names a subcommand (its first argument is one); the program's
// own options are then not read at all.
bool isSubcommand(int argc, char** argv);

// Runs the subcommand and returns the exit status.
int runSubcommand(int argc, char** argv);

}  // namespace qb
