// The key-script parser on any bytes: a script is either refused as a usage error or read as
// keys, and the keys it reads, written back as a script of named keys and codes, read the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "platform/options.h"
#include "platform/scripted.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

std::string scriptOf(const std::vector<qb::ScriptStep>& steps) {
  std::string out;
  for (const qb::ScriptStep& step : steps) {
    if (step.dump) {
      out += "{Dump}";
    } else if (!step.key.extended) {
      out += "{Code:" + std::to_string(step.key.code) + "}";
    } else {
      bool named = false;
      for (const qb::KeyName& k : qb::keyNameTable()) {
        if (k.key == step.key) {
          out += "{" + std::string(k.name) + "}";
          named = true;
          break;
        }
      }
      FUZZ_CHECK(named);
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<qb::ScriptStep> steps;
  try {
    steps = qb::parseKeyScript(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const qb::UsageError&) {
    return 0;
  }
  FUZZ_CHECK(steps.size() <= size);
  FUZZ_CHECK(qb::parseKeyScript(scriptOf(steps)) == steps);
  return 0;
}
