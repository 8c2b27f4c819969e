// The include check of CI: the program's own tree passes, and a tree with includes planted the
// wrong way fails with each file and line named.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/shell.h"
#include "tests/support/temp_dir.h"

namespace qb::test {
namespace {

ShellResult checkLayers(const std::string& root) {
  return runShell(std::string(QUILLBAY_SOURCE_DIR) + "/scripts/check-layers " + shellQuoted(root) +
                  " 2>&1");
}

TEST(Layers, TheProgramsTreePasses) {
  const ShellResult r = checkLayers(QUILLBAY_SOURCE_DIR);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, "");
}

TEST(Layers, WrongWayIncludesAreNamedByFileAndLine) {
  TempDir tree;
  for (const char* folder :
       {"platform", "foundation/files", "foundation/values", "foundation/kit",
        "foundation/reporting", "exchange", "reports", "checking", "shell", "app"}) {
    std::filesystem::create_directories(tree / folder);
  }
  tree.put("platform/p.h", "#include \"platform/q.h\"\n#include \"foundation/files/f.h\"\n");
  // The files part includes nothing of the screen kit or the report machinery.
  tree.put("foundation/files/f.cpp",
           "#include \"foundation/values/v.h\"\n#include <vector>\n"
           "#include \"foundation/kit/form.h\"\n#include \"foundation/session.h\"\n");
  tree.put("foundation/values/v.cpp", "#include \"foundation/reporting/report_channel.h\"\n");
  tree.put("foundation/kit/k.cpp",
           "#include \"foundation/files/f.h\"\n#include \"foundation/reporting/r.h\"\n");
  tree.put("foundation/loose.h", "#include \"platform/p.h\"\n");
  // The exchange room uses the files part only.
  tree.put("exchange/e.cpp",
           "#include \"foundation/files/records.h\"\n#include \"foundation/kit/screen.h\"\n"
           "#include \"checking/entry.h\"\n");
  // Screen folders never include one another; they may use the exchange room.
  tree.put("reports/r.cpp",
           "// text\n#include \"foundation/kit/form.h\"\n#include \"checking/k.h\"\n"
           "#include \"exchange/export.h\"\n");
  tree.put("checking/c.cpp", "#include \"shell/menus.h\"\n");
  tree.put("shell/s.cpp", "#include \"reports/r.h\"\n#include \"app/program.h\"\n");
  tree.put("app/a.cpp", "#include \"shell/s.h\"\n#include \"utilities/u.h\"\n");
  const ShellResult r = checkLayers(tree.path);
  EXPECT_EQ(r.status, 1);
  for (const char* named :
       {"platform/p.h:2:", "foundation/files/f.cpp:3:", "foundation/values/v.cpp:1:",
        "foundation/kit/k.cpp:2:", "foundation/loose.h:1:", "exchange/e.cpp:2:",
        "exchange/e.cpp:3:", "reports/r.cpp:3:", "checking/c.cpp:1:", "shell/s.cpp:2:"}) {
    EXPECT_NE(r.output.find(named), std::string::npos) << named << " in:\n" << r.output;
  }
  // The right-way includes are not named.
  for (const char* fine :
       {"platform/p.h:1:", "foundation/files/f.cpp:1:", "foundation/files/f.cpp:4:",
        "foundation/kit/k.cpp:1:", "exchange/e.cpp:1:", "reports/r.cpp:2:", "reports/r.cpp:4:",
        "shell/s.cpp:1:", "app/a.cpp"}) {
    EXPECT_EQ(r.output.find(fine), std::string::npos) << fine << " in:\n" << r.output;
  }
}

}  // namespace
}  // namespace qb::test
