// A QIF file (the Quicken Interchange Format that most finance programs still write) read as a
// statement of the import.
//
// A QIF file is lines of one field each, a letter and its value, in records that end with a
// line "^", in sections headed by a line "!Type:NAME". "!Account" sections name the account
// the sections after them belong to, so one file may hold several accounts; only one is read.
// The sections read are !Type:Bank, !Type:Cash and !Type:CCard (for a checking register) and
// !Type:Invst (for the investment register); lists (categories, classes, securities, prices,
// memorized transactions) are passed over, and the other accounts (Oth A, Oth L, Invoice) are
// refused when they are the account read.
//
// Of a checking account's record: D date, T (or U) amount, N number, P payee, M memo (the payee
// when there is no P), C cleared mark, L category, and the splits S/E/$. Of an investment
// record: D, N action, Y security, T (or U) amount, O commission, P, M. Every other field is
// passed over. QIF writes no ids, so the import knows a transaction again by its date, amount,
// payee and direction.
//
// Dates come as 12/31/98, 12/31'01 (the apostrophe years are 2000 and later), 12/31/2001 or
// 31.12.2001, blanks inside allowed (" 1/ 5' 4"). Which number is the month is one decision for
// the whole file: --date-order when given, else what a date with a number above 12 shows, else
// month first (day first for dates written with points), said in a note.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "exchange/statement.h"

namespace qb {

enum class DateOrder { MonthFirst, DayFirst };

struct QifOptions {
  std::optional<std::string> account;  // --qif-account: the !Account block to read
  std::optional<DateOrder> dateOrder;  // --date-order
  bool toInvestments = false;          // the import is into the investment register
};

// The first line that is not blank when it is a "!Type:" or "!Account" header (the file is
// QIF by its content), else nullopt.
std::optional<std::string> qifHeaderAtStart(std::string_view bytes);
// True when `path` ends in ".qif", in any letter case.
bool hasQifExtension(std::string_view path);

// Reads a QIF file's bytes (UTF-8, else Windows-1252, with a note); `file` names it in errors.
// A checking account's transaction: its amount as written (below 0 money went out); a number
// N of digits only is a check number (a word such as DEP, ATM or Transfer is none, and is not
// kept); C of *, c, X or R marks it cleared; L of [Name] is a transfer, which names no category.
// An investment record becomes one transaction of the type its action gives (Buy, BuyX: P;
// Sell, SellX: S; ReinvDiv, ReinvInt, ReinvLg, ReinvSh: R; Div, IntInc, CGLong, CGShort,
// MiscInc and their X forms: I; MiscExp, MiscExpX: F), the security as its payee, and its
// commission O a broker fee (F) of its own: a purchase counts T less the commission, a sale T
// and the commission.
// Raises ImportError naming the file and the line: a record not ended by "^" (a file cut
// short), a record without a date or an amount, a date or amount that is none, an action that
// maps to no type, an account of a kind no register holds, an account of the other register,
// several accounts without --qif-account (naming them), a --qif-account the file does not hold.
Statement readQifStatement(std::string_view bytes, const std::string& file,
                           const QifOptions& options);

}  // namespace qb
