// The check of a data drive: every data file read, and one finding for each thing that does not
// hold. It repairs nothing.
//
// A transaction file (checking, unpaid bills, investments) holds when its length is a whole
// number of 46-byte records, its header's nextRecord is 2 or more and the records it counts lie
// within the file, and every record in use has a kind that file may hold and, unless deleted, a
// date, a group and an amount it may hold:
//   - kinds: a checking file C, R, D, I, W, P, B, T (a transfer) and Z; the bills file U and Z;
//     the investment file F, I, P, R, S and Z;
//   - dates: month 1-12, day 1-31 (any month), year 1-99; a bill's year may run past 99, as
//     paying a yearly or monthly bill moves it on;
//   - groups: 1 up to one more than the last name of the list the number points into (the
//     account's purchase groups, the paying account's for a bill, the investment accounts),
//     and 0 as well for deposits, interest and transfers; a bill's paying account 1-10;
//   - amounts and the header balance: finite numbers.
// A checking file's header balance holds when it is within 0.005 of the signed sum of its
// records in use. A names file holds when its length is whole 20-byte records and its count is
// 3 to 102 with the names it counts within the file; a count of 0 in a file of no more than
// two records is a file that has had no name added yet (group1.dat with only the owner's name)
// and holds. An empty file is a new one and holds.
#pragma once

#include <string>
#include <vector>

#include "exchange/drive_files.h"

namespace qb {

struct CheckReport {
  std::vector<std::string> findings;  // one line each: "check1.dat record 5: ..."
  int files = 0;
  int records = 0;  // transaction records in use that were checked
};

CheckReport checkDrive(const DriveFiles& drive);

// The report as `quillbay check` prints it and the check screen shows it: each finding, then
// "3 files read, 12 records in use checked: all holds" (or ": 2 findings").
std::vector<std::string> checkReportLines(const CheckReport& report);

}  // namespace qb
