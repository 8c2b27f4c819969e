// The template formatter on any template and items: it either gives text or refuses the pair
// with its failure (5 for a template it cannot use, 13 for an item of the wrong type, 6 for a
// number that is not finite); it never crashes, reads out of bounds or loops (libFuzzer's
// time-out would stop it).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/values/templates.h"
#include "platform/failure.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte tells how many items follow; each is one kind byte and its value. The
  // rest is the template.
  size_t at = 0;
  const size_t count = data[at++] % 8;
  std::vector<qb::TemplateItem> items;
  bool notFinite = false;
  for (size_t i = 0; i < count && at < size; ++i) {
    const uint8_t kind = data[at++] % 3;
    if (kind == 0 && at + 2 <= size) {
      items.emplace_back(static_cast<int>(static_cast<int16_t>(data[at] | (data[at + 1] << 8))));
      at += 2;
    } else if (kind == 1 && at + 8 <= size) {
      double v = 0;
      std::memcpy(&v, data + at, sizeof v);
      items.emplace_back(v);
      notFinite = notFinite || !std::isfinite(v);
      at += 8;
    } else if (at < size) {
      const size_t wanted = data[at++] % 32;
      const size_t n = std::min<size_t>(wanted, size - at);
      items.emplace_back(std::string(reinterpret_cast<const char*>(data + at), n));
      at += n;
    }
  }
  const std::string_view tmpl(reinterpret_cast<const char*>(data + at), size - at);
  try {
    qb::formatTemplate(tmpl, items);
  } catch (const qb::Failure& f) {
    FUZZ_CHECK(f.code == qb::code::IllegalFunctionCall || f.code == qb::code::TypeMismatch ||
               (f.code == qb::code::Overflow && notFinite));
  }
  return 0;
}
