// Output templates: every number, date, amount and fixed-width column goes through one template
// language, so the screen, the printer and a disk file get the same characters, and the form
// editor can read values back from what a template wrote.
//
// Fields: "!" (first character), "\  \" (fixed text, backslashes included in the width), "&"
// (whole text), and number fields of "#" positions with an optional leading "$$", a point and
// decimal "#"s. "_" makes the next character literal; everything else is literal. Items are poured
// into the fields in order, the template starting again from its beginning while items remain;
// output stops at the first field left without an item.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qb {

// One value poured into a template: a 16-bit whole number, a double, or a code page 437 text.
struct TemplateItem {
  enum class Kind : uint8_t { Whole, Floating, Text };
  Kind kind;
  int whole = 0;
  double floating = 0.0;
  std::string text;

  TemplateItem(int v) : kind(Kind::Whole), whole(v) {}
  TemplateItem(double v) : kind(Kind::Floating), floating(v) {}
  TemplateItem(std::string v) : kind(Kind::Text), text(std::move(v)) {}
  TemplateItem(const char* v) : kind(Kind::Text), text(v) {}
  TemplateItem(std::string_view v) : kind(Kind::Text), text(v) {}
};

// The characters `tmpl` produces for `items`; never adds a line end of its own.
// Raises failure 5 for a template pass without a field or a number field over 24 positions,
// failure 13 when a text meets a number field or a number a text field, and failure 6 for a
// number that is not finite.
std::string formatTemplate(std::string_view tmpl, const std::vector<TemplateItem>& items);

// A whole number written on its own, outside a template: a blank (or the minus sign) before
// its digits and one blank after them. 12 gives " 12 ", -5 gives "-5 ".
std::string numberOnItsOwn(int value);

}  // namespace qb
