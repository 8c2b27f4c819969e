// The text-file reader on any bytes: it ends, every item is taken from the data, and what the
// writer makes of a list of items (without the end-of-file byte, which ends a file) reads back
// item for item, a double quote as the apostrophe the writer puts in its place.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/files/textfile.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  qb::TextItemReader reader(text);
  size_t items = 0;
  while (auto item = reader.next()) {
    FUZZ_CHECK(item->size() <= size);
    FUZZ_CHECK(++items <= size);  // each item takes at least one byte
  }
  qb::TextItemReader numbers(text);
  int value = 0;
  for (size_t i = 0; i <= size && numbers.readInteger(value); ++i) {
  }

  // Items split at NUL, as a writer is given them.
  std::vector<std::string> written(1);
  for (char c : text) {
    if (c == '\0') {
      written.emplace_back();
    } else if (c != '\x1A') {
      written.back() += c;
    }
  }
  const std::string file = qb::writeTextItems(written);
  qb::TextItemReader back(file);
  for (std::string expected : written) {
    for (char& c : expected)
      if (c == '"') c = '\'';
    const auto item = back.next();
    FUZZ_CHECK(item.has_value());
    FUZZ_CHECK(*item == expected);
  }
  FUZZ_CHECK(!back.next().has_value());
  return 0;
}
