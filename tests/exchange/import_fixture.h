// The import over real files, as the import tests run it: the statement (and its rules, when
// there are any, as bank.rules) put in the folder in/ of a data directory, imported into the
// drive of that directory on a fixed day, and what it printed or the one line it refused with.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "exchange/import.h"
#include "platform/devices.h"
#include "platform/file_storage.h"
#include "tests/support/temp_dir.h"

namespace qb::test {

struct ImportOutcome {
  std::string out;
  std::string error;  // empty: done
};

class ImportFixture : public TempDirTest {
 protected:
  ImportOutcome importFile(const std::string& statement, const std::string& rules,
                           const ImportOptions& options, const std::string& name) {
    namespace fs = std::filesystem;
    fs::create_directories(dir_ / "in");
    put("in/" + name, statement);
    if (!rules.empty()) put("in/bank.rules", rules);
    DirectoryStorage storage({}, dir_.path);
    std::ostringstream out;
    FixedClock clock("01-15-2027");
    ImportOutcome o;
    try {
      importStatement(storage, clock, "", (dir_ / "in" / name).string(),
                      rules.empty() ? std::nullopt
                                    : std::optional<std::string>((dir_ / "in/bank.rules").string()),
                      options, out);
    } catch (const ImportError& e) {
      // The one line names the statement as given; shown here without this test's directory.
      o.error = withoutFolder(e.what());
    }
    o.out = out.str();
    return o;
  }

  // `text` with the folder in/ of this test's directory taken out of every path in it.
  std::string withoutFolder(std::string text) const {
    const std::string prefix = (dir_ / "in").string() + "/";
    for (size_t at; (at = text.find(prefix)) != std::string::npos;) text.erase(at, prefix.size());
    return text;
  }

  // Every file of the data directory (the statements aside) with its bytes.
  std::map<std::string, std::string> dataFiles() {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path)) {
      if (e.is_regular_file()) files[e.path().filename()] = get(e.path().filename());
    }
    return files;
  }
};

}  // namespace qb::test
