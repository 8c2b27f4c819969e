// The settings screens. Each shows the present value in its one field, to be typed over or
// kept with Enter; Esc leaves it unchanged. Home, PgUp and PgDn would leave their marker
// character in the field ("+", "-" or a blank, which read as an owner's name or as 0 dollars),
// so on these screens they do what Esc does.
//
// The minimum balance is kept apart while it is typed: only a value that is accepted (not
// negative) becomes the account's minimum, and only once it is in the header on disk, so a
// refused value never drives the alert colours or reaches the header with a later write.
#include "utilities/settings.h"

#include <string>
#include <string_view>

#include "foundation/values/dates.h"
#include "foundation/failure/error_handler.h"
#include "foundation/kit/form.h"
#include "foundation/files/names_maintenance.h"
#include "foundation/files/records.h"
#include "foundation/files/scope_guard.h"
#include "foundation/kit/editor.h"
#include "foundation/kit/screen.h"
#include "foundation/values/templates.h"

namespace qb {
namespace {

// ------------------------------------------------------------------ owner's name
constexpr int kOwnerRow = 12, kOwnerColumn = 19;
constexpr std::string_view kOwnerBefore = "ENTER NEW OWNER'S NAME: [";
constexpr std::string_view kOwnerAfter = "]";
constexpr ScreenText kOwnerHint{14, 19, "Change Name or leave the same, then press ENTER"};
constexpr int kOwnerNameNumbers[] = {1, 12, 44, 63};
const Form kOwnerNameForm = formFromNumbers<kOwnerNameNumbers>();

// ------------------------------------------------------------------ minimum balance
constexpr ScreenText kMinimumTexts[] = {
    {12, 29, "Present Setting:  $[    ]"},
    {14, 29, "Use dollars & no cents"},
};
constexpr int kMinimumRow = 12, kMinimumColumn = 49;
constexpr size_t kMinimumWidth = 4;
constexpr int kMinimumBalanceNumbers[] = {1, 12, 49, 52};
const Form kMinimumBalanceForm = formFromNumbers<kMinimumBalanceNumbers>();

// The last four characters of the number as written on its own, without its trailing blank:
// 500 as " 500", 50 as " 50", -5 as "-5", 12345 as "2345".
std::string minimumText(int value) {
  std::string text = numberOnItsOwn(value);
  text.pop_back();
  return text.size() > kMinimumWidth ? text.substr(text.size() - kMinimumWidth) : text;
}

}  // namespace

Next installOwnerName(Session& s) {
  s.screen.titleName = s.shell.ownerName;
  drawFrame(s);
  runStep(s, Location::OwnerNameRead, [&] { loadOwnerName(s); });
  writeAt(s, kOwnerRow, kOwnerColumn,
          std::string(kOwnerBefore) + storedName(s.shell.ownerName) + std::string(kOwnerAfter));
  writeAt(s, kOwnerHint);
  if (editForm(s, kOwnerNameForm) != EditEnd::Enter) return Next::UtilitiesMenu;
  runStep(s, Location::OwnerNameWrite, [&] { storeOwnerName(s, s.editor.fieldValue[1]); });
  return Next::UtilitiesMenu;
}

Next setMinimumBalance(Session& s) {
  s.screen.titleName = s.shell.accountName;
  if (!runStep(s, Location::MinimumBalanceOpen, [&] { openAccountFiles(s.files); }))
    return Next::UtilitiesMenu;
  drawFrame(s);
  int16_t present = s.files.minimumBalance;
  runStep(s, Location::MinimumBalanceOpen,
          [&] { present = unpackFileHeader(readHeader(s.files).data()).minimumBalance; });
  drawTexts(s, kMinimumTexts);
  writeAt(s, kMinimumRow, kMinimumColumn, minimumText(present));

  int16_t typed = -1;
  while (typed < 0) {  // a negative minimum is refused by offering the field again
    if (editForm(s, kMinimumBalanceForm) != EditEnd::Enter) return Next::UtilitiesMenu;
    runStep(s, Location::MinimumBalanceCheck,
            [&] { typed = integerFromText(s.editor.fieldValue[1]); });
  }
  const int16_t before = s.files.minimumBalance;
  s.files.minimumBalance = typed;
  // Not on disk: the account keeps the minimum it has.
  ScopeExit keepBefore([&] { s.files.minimumBalance = before; });
  if (runStep(s, Location::MinimumBalanceWrite, [&] { writeHeader(s.files); }))
    keepBefore.dismiss();
  return Next::UtilitiesMenu;
}

}  // namespace qb
