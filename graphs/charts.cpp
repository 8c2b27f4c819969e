// The chart screens. Every chart runs the same way: the checking account (for the charts of a
// register; 0 shows the account list), then the period and destination on the report range
// form, then its series is worked out from the records and drawn: on the screen a page at a
// time, to the printer as text lines, to disk as NAME.SVG on the data drive. Esc on either form
// goes back to the graphing menu, and so does the end of the chart.
#include "graphs/charts.h"

#include <string>

#include "exchange/chart_series.h"
#include "exchange/svg.h"
#include "foundation/failure/error_handler.h"
#include "foundation/files/records.h"
#include "foundation/kit/form.h"
#include "foundation/kit/lists.h"
#include "foundation/kit/screen.h"
#include "foundation/reporting/report_channel.h"
#include "foundation/reporting/report_framework.h"
#include "foundation/values/dates.h"
#include "graphs/account_field.h"
#include "graphs/chart_drawing.h"

namespace qb {
namespace {

// ---- the account choice
constexpr ScreenText kAccountPrompt{8, 29, "[  ] SELECT A CHECKING ACCOUNT, PRESS ENTER"};
constexpr ScreenText kAccountHint{10, 29, "0 shows the list of accounts"};
enum class AccountField { Account = 1 };
constexpr int kAccountNumbers[] = {1, 8, 30, 31};
const Form kAccountForm = formFromNumbers<kAccountNumbers>();
enum Help { kNoHelp = 0, kAccountHelp = 1 };

// ---- after a chart sent to the printer or the disk
constexpr ScreenText kWrittenNotice{21, 29, "Chart written. Press any key."};

struct Chart {
  std::string_view heading;  // over the account choice
  bool ofAccount;            // asks for a checking account
  ChartSeries (*series)(Session& s, int account);
};

std::string accountNameOf(const Session& s, int account) {
  return account >= 1 && account <= kNamedAccounts
             ? s.shell.accountNames[static_cast<size_t>(account)]
             : std::string();
}

Verdict checkAccount(const FieldTexts& v, int activeAccount) {
  return checkAccountField(fieldText(v, AccountField::Account), AccountField::Account,
                           activeAccount, kAccountHelp);
}

// The account chosen, or 0 when the user left with Esc.
int chooseAccount(Session& s, std::string_view heading) {
  drawFrame(s);
  drawText(s, ScreenText{5, 29, heading, ColorRole::Frame});
  drawTexts(s, std::initializer_list<ScreenText>{kAccountPrompt, kAccountHint});
  const int active = activeAccountNumber(s.files);
  const FormEnd end =
      runForm(s, FormRun{kAccountForm, [&](const FieldTexts& v) { return checkAccount(v, active); },
                         [&](int help) {
                           if (help == kAccountHelp) showAccountsBelowForm(s);
                         },
                         Location::ChartAccountList});
  if (end != FormEnd::Passed) return 0;
  return static_cast<int>(numberFromText(fieldText(s.editor.fieldValue, AccountField::Account)));
}

Next runChart(Session& s, const Chart& chart) {
  int account = 0;
  if (chart.ofAccount) {
    account = chooseAccount(s, chart.heading);
    if (account == 0) return Next::GraphingMenu;
  }
  if (!askReportRange(s, kChartFileSuffix)) return Next::GraphingMenu;
  ChartSeries series;
  if (!runStep(s, Location::ChartRead, [&] { series = chart.series(s, account); })) {
    return Next::GraphingMenu;
  }
  switch (s.report.channel.kind) {
    case ChannelKind::Screen:
      showChartOnScreen(s, series);
      return Next::GraphingMenu;
    case ChannelKind::Printer:
      writeChartText(s, series);
      break;
    case ChannelKind::Disk:
      runStep(s, Location::ChartWrite, [&] { channelWrite(s, chartSvg(series)); });
      break;
    case ChannelKind::None:
      return Next::GraphingMenu;
  }
  closeReportChannel(s);
  drawText(s, kWrittenNotice);
  showCursor(s, false);
  s.platform.keyboard.read();
  return Next::GraphingMenu;
}

ChartSeries spending(Session& s, int account) {
  return spendingSeries(s.files, account, accountNameOf(s, account), s.report.range);
}

ChartSeries balance(Session& s, int account) {
  return balanceSeries(s.files, account, accountNameOf(s, account), s.report.range);
}

ChartSeries income(Session& s, int account) {
  return incomeSeries(s.files, account, accountNameOf(s, account), s.report.range);
}
ChartSeries budget(Session& s, int account) {
  return budgetSeries(s.files, account, accountNameOf(s, account), s.report.range);
}
ChartSeries holdings(Session& s, int) { return holdingsSeries(s.files, s.report.range); }

const Chart kBalanceChart{"BALANCE OF A CHECKING ACCOUNT", true, balance};
const Chart kSpendingChart{"SPENDING BY PURCHASE GROUP", true, spending};
const Chart kIncomeChart{"INCOME AND SPENDING BY MONTH", true, income};
const Chart kBudgetChart{"BUDGET AND SPENDING BY GROUP", true, budget};
const Chart kHoldingsChart{"INVESTMENT HOLDINGS", false, holdings};

}  // namespace

Next showBalanceChart(Session& s) { return runChart(s, kBalanceChart); }
Next showSpendingChart(Session& s) { return runChart(s, kSpendingChart); }
Next showIncomeChart(Session& s) { return runChart(s, kIncomeChart); }
Next showBudgetChart(Session& s) { return runChart(s, kBudgetChart); }
Next showHoldingsChart(Session& s) { return runChart(s, kHoldingsChart); }

}  // namespace qb
