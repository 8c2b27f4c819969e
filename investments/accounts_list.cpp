/*
 * Opens the investment files and pages the account names as steps of the failure handler; the
 * programs open the files before they ask for the list.
 */
#include "investments/accounts_list.h"

#include <string>

#include "foundation/failure/error_handler.h"
#include "foundation/kit/lists.h"
#include "foundation/files/records.h"

namespace qb {
namespace {

const std::string kListTitle = "INVESTMENT ACCOUNTS    ";
const std::string kListMore = "ENTER [0 ] TO PRINT MORE ";
constexpr int kListFirstRow = 15;
constexpr int kListLastRow = 22;

}  // namespace

void openInvestmentFilesStep(Session& s) {
  runStep(s, Location::InvestmentOpenFiles, [&] { openInvestmentFiles(s.files); });
}

void showInvestmentAccounts(Session& s) {
  runStep(s, Location::InvestmentShowLists,
          [&] { showNamesList(s, kListTitle, kListFirstRow, kListLastRow, kListMore); });
}

// With nameCount 5 this is 3: accounts 1 and 2 have names, in name records 3 and 4.
int highestInvestmentAccount(const Session& s) { return s.files.nameCount - 2; }

}  // namespace qb
