// Outside text (bank statements, rules files) brought into code page 437, the only text the data
// files hold. A character code page 437 has is kept as its byte; one it lacks is written with
// the nearest letters it has (é stays é, ł becomes l, œ becomes oe, Ж becomes Zh, € becomes
// EUR), so a name keeps every letter it had instead of losing some. Only a character without
// any such spelling becomes "?"; an accent on its own (after the letter it belongs to) and the
// invisible format characters are left out. Control characters and every kind of blank become
// a space, so that no stored text carries a byte that would steer a printer or a report file.
#pragma once

#include <string>
#include <string_view>

namespace qb {

// `utf8` in code page 437 as described above. Bytes that are not well-formed UTF-8 become "?".
std::string transliterateToCp437(std::string_view utf8);
// The same without a copy where the text is its own spelling (printable ASCII, nearly all of a
// statement): `utf8` itself, else `spelled` holding its spelling.
std::string_view cp437View(std::string_view utf8, std::string& spelled);
// The same for one character, appended to `out`: what the whole text's reading does with each
// character it decodes.
void appendCp437Spelling(std::string& out, char32_t c);

// Windows-1252 text (what many banks write) as UTF-8; the five unassigned bytes become U+FFFD.
std::string windows1252ToUtf8(std::string_view bytes);

}  // namespace qb
