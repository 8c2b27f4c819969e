// Small text helpers that the tools, the help and the reports share: blanks cut from both ends,
// blanks added up to a width, and the last part of a host path. Each keeps the whole text it
// is given apart from what it says it cuts; none knows code pages or the screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qb {

// A blank or a tab: what a field of text may be padded with.
bool isBlank(char c);

// `text` without the blanks and tabs at either end.
std::string trimmed(std::string_view text);
// The same as a view of `text`.
std::string_view trimmedView(std::string_view text);

// `text` followed by blanks up to `width` characters; a longer text is kept whole.
std::string padded(std::string text, size_t width);

// What follows the last '/' of a host path: "out/check1.dat" -> "check1.dat". A path without
// one is its own base name, and one that ends in '/' has none.
std::string baseName(const std::string& path);

}  // namespace qb
