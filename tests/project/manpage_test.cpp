// The manual page check of CI: the page in the tree agrees with the program's --help and its
// commands' own --help, and a page or a help that has an option or command the other lacks is
// named.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <string>

#include "tests/support/temp_dir.h"

namespace qb::test {
namespace {

struct CheckResult {
  // Stays -1 when the pipe cannot be opened, and is set to -1 when the command did not end by a
  // normal exit, so neither passes for a status of 0 or 1.
  int status = -1;
  std::string output;
};

CheckResult checkManpage(const std::string& binary, const std::string& page) {
  // Single quotes keep blanks in the two paths from splitting them, so a path must not hold a
  // single quote itself. Standard error is joined to the output so that a failing test can show
  // it.
  const std::string command = std::string(QUILLBAY_SOURCE_DIR) + "/scripts/check-manpage '" +
                              binary + "' '" + page + "' 2>&1";
  CheckResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 256> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) result.output += buffer.data();
  // pclose gives a wait status, not the exit code, hence the decoding below. The output is read to
  // its end first, so the command is not cut off while writing.
  const int raw = pclose(pipe);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

TEST(ManPage, TheTreesPageAgreesWithTheHelp) {
  const CheckResult r =
      checkManpage(QUILLBAY_BINARY, std::string(QUILLBAY_SOURCE_DIR) + "/quillbay.1");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, "");
}

TEST(ManPage, OptionsAndCommandsMissingOnEitherSideAreNamed) {
  TempDir dir;
  // A program whose help has two options and two commands.
  dir.put("program",
          "#!/bin/sh\n"
          "if [ \"$1\" = --version ]; then echo 'quillbay (Quillbay) 9.1'; exit 0; fi\n"
          "printf 'Usage: quillbay [OPTION]...\\n\\nOptions:\\n  --keys FILE   keys\\n"
          "  --dump-attrs  attributes\\n\\nCommands:\\n  export  write\\n  check   look\\n"
          "\\nExit status:\\n  0  fine\\n'\n");
  // The check is given this script in place of the real binary, so it needs its execute bit.
  chmod((dir.path + "/program").c_str(), 0755);
  dir.put("quillbay.1",
          ".TH QUILLBAY 1 \"\" \"Quillbay 9.1\" \"User Commands\"\n"
          ".SH OPTIONS\n.TP\n.BI \\-\\-keys \" FILE\"\nKeys.\n"
          ".TP\n.B \\-\\-no\\-such\nNothing.\n"
          ".SH COMMANDS\n.TP\n.B export\nWrites.\n.TP\n.B import\nReads.\n");
  const CheckResult r = checkManpage(dir.path + "/program", dir.path + "/quillbay.1");
  EXPECT_EQ(r.status, 1);
  for (const char* named :
       {"option --dump-attrs is not in quillbay.1", "option --no-such is not in --help",
        "command check is not in quillbay.1", "command import is not in --help"}) {
    EXPECT_NE(r.output.find(named), std::string::npos) << named << " in:\n" << r.output;
  }
  // What both sides share must not be reported: --keys, export, and the version, which is 9.1 in
  // the script and in the page.
  for (const char* fine : {"--keys", "export", "version"}) {
    EXPECT_EQ(r.output.find(fine), std::string::npos) << fine << " in:\n" << r.output;
  }
}

// A program whose help lists two commands, each with a --help of its own: export's has an
// option of its own, import's fails.
void putProgramWithCommands(TempDir& dir, const std::string& importHelp) {
  dir.put("program",
          "#!/bin/sh\n"
          "if [ \"$1\" = --version ]; then echo 'quillbay (Quillbay) 9.1'; exit 0; fi\n"
          "if [ \"$1\" = export ]; then printf 'Usage: quillbay export [OPTIONS]\\n\\nOptions:\\n"
          "  -h,--help  help\\n  --format FORMAT  format\\n  --drive X=DIR  drive\\n'; exit 0; fi\n"
          "if [ \"$1\" = import ]; then " +
              importHelp +
              "; fi\n"
              "printf 'Usage: quillbay [OPTION]...\\n\\nOptions:\\n  --help  help\\n"
              "\\nCommands:\\n  export  write\\n  import  read\\n'\n");
  chmod((dir.path + "/program").c_str(), 0755);
  dir.put("quillbay.1",
          ".TH QUILLBAY 1 \"\" \"Quillbay 9.1\" \"User Commands\"\n"
          ".SH OPTIONS\n.TP\n.B \\-\\-help\nHelp.\n"
          ".SH COMMANDS\n.TP\n.B export\nWrites with\n.BI \\-\\-drive \" X\"\n.TP\n"
          ".B import\nReads with\n.BI \\-\\-rules \" FILE\"\n");
}

TEST(ManPage, EachCommandsOwnHelpIsCheckedToo) {
  TempDir dir;
  putProgramWithCommands(dir, "printf '  --rules FILE  rules\\n'; exit 0");
  CheckResult r = checkManpage(dir.path + "/program", dir.path + "/quillbay.1");
  EXPECT_EQ(r.status, 1);
  // --format is only in export's help; --drive and --rules only there and in the page.
  EXPECT_EQ(r.output, "check-manpage: export option --format is not in quillbay.1\n");

  putProgramWithCommands(dir, "exit 1");
  r = checkManpage(dir.path + "/program", dir.path + "/quillbay.1");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("program import --help failed"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace qb::test
