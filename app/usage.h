// The answers to --help and --version, in the form of GNU programs: on standard output, with
// status 0, before anything else is checked or run. The help is built from one table of the
// options and from the table of the subcommands (app/commands.h), which the manual page is
// checked against.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

struct OptionHelp {
  std::string_view name;   // "--keys"
  std::string_view value;  // "FILE"; empty for an option without a value
  std::string_view text;   // one line of what it does
};

std::span<const OptionHelp> optionHelpTable();

std::string helpText();
std::string versionText();

// When the arguments ask for the help or the version (--help or --version before any word that
// is not an option, values of options skipped), writes it to `out` and returns the status 0;
// otherwise nothing is written and the arguments are for the program.
std::optional<int> answerInformationRequest(const std::vector<std::string>& args,
                                            std::ostream& out);

}  // namespace qb
