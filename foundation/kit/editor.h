// The form editor: moves a cursor over the fields of a form its screen has drawn, overtypes
// cells, and on Enter reads every field back from the page (editor.cpp sets out the model).
#pragma once

#include <string_view>

#include "foundation/session.h"

namespace qb {

// How an edit ended.
enum class EditEnd { Enter, Esc, Home, PgUp, PgDn };
// What fieldValue[1] also holds when an edit ended with Esc, Home, PgUp or PgDn.
inline constexpr std::string_view kEscMarker = "\xDF";  // ▀
inline constexpr std::string_view kHomeMarker = "+";
inline constexpr std::string_view kPgUpMarker = "-";
inline constexpr std::string_view kPgDnMarker = " ";

// Runs the editor over a form the caller has drawn and returns how the edit ended. After Enter
// the results are in s.editor.fieldValue[1..n]; otherwise fieldValue[1] holds the marker.
EditEnd editForm(Session& s, const FieldLayout& layout);
// Shows the DATA ERROR notice (when an edit has started) and edits again from `field`.
EditEnd reEditField(Session& s, int field);
// Binds F1-F9 to type their digit and Enter, as every menu does.
void bindMenuKeys(Session& s);

}  // namespace qb
