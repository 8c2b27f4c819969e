/*
 * Trims and pads text and splits paths; trimming narrows a view, which trimmed then copies.
 */
#include "foundation/values/text.h"

namespace qb {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmedView(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string trimmed(std::string_view text) { return std::string(trimmedView(text)); }

std::string padded(std::string text, size_t width) {
  // Without this test the unsigned subtraction would wrap for a longer text.
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string baseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  // For "out/", slash + 1 equals the size, which substr accepts, giving "".
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace qb
