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
  for (const char* folder : {"platform", "foundation", "reports", "checking", "shell", "app"}) {
    std::filesystem::create_directories(tree / folder);
  }
  tree.put("platform/p.h", "#include \"platform/q.h\"\n#include \"foundation/f.h\"\n");
  tree.put("foundation/f.cpp", "#include \"foundation/f.h\"\n#include <vector>\n");
  tree.put("reports/r.cpp", "// text\n#include \"foundation/f.h\"\n#include \"checking/k.h\"\n");
  tree.put("checking/c.cpp", "#include \"shell/menus.h\"\n");
  tree.put("shell/s.cpp", "#include \"reports/r.h\"\n#include \"app/program.h\"\n");
  tree.put("app/a.cpp", "#include \"shell/s.h\"\n#include \"utilities/u.h\"\n");
  const ShellResult r = checkLayers(tree.path);
  EXPECT_EQ(r.status, 1);
  for (const char* named :
       {"platform/p.h:2:", "reports/r.cpp:3:", "checking/c.cpp:1:", "shell/s.cpp:2:"}) {
    EXPECT_NE(r.output.find(named), std::string::npos) << named << " in:\n" << r.output;
  }
  // The right-way includes are not named.
  for (const char* fine :
       {"platform/p.h:1:", "foundation/f.cpp", "reports/r.cpp:2:", "shell/s.cpp:1:", "app/a.cpp"}) {
    EXPECT_EQ(r.output.find(fine), std::string::npos) << fine << " in:\n" << r.output;
  }
}

}  // namespace
}  // namespace qb::test
