// Keeping the names files: the two lists the names program maintains (the investment accounts
// of INVCAT.DAT and the purchase groups of the active account's group<n>.dat) and the owner's
// name in record 2 of group1.dat.
//
// The rules every user of a names list relies on: a name's number is its record number minus
// 2; at most 99 names (records 3 to 101); names are only ever appended, so a number once given
// keeps pointing to the same entry; deleting overwrites the name with "DELETED" and keeps the
// number taken. Failures are raised as Failure for the caller's step.
#pragma once

#include <string>
#include <string_view>

#include "foundation/session.h"

namespace qb {

enum class NamesList { InvestmentAccounts, PurchaseGroups };

// Makes the list's names file the open one (openInvestmentFiles or openAccountFiles).
void openNamesList(FileState& files, NamesList list);

// nameCount at which the list is full (99 names).
inline constexpr int kFullNameCount = 102;
inline constexpr std::string_view kDeletedName = "DELETED";
inline constexpr int kOwnerNameRecord = 2;

// A name as a names file stores it: cut or padded with blanks to 20 characters.
std::string storedName(std::string_view text);

// The number the next name added gets.
int nextNameNumber(const FileState& files);
// The record of a name number typed into a field: the number plus 2, rounded half away from
// zero. Below 3 for 0, a blank, a negative number or a marker.
int nameRecordFromText(std::string_view text);
// Whether the open names file holds a name in record r.
bool holdsNameRecord(const FileState& files, int record);

// Appends the 20 characters of `name` to the open names file and counts it in record 1; false
// (and nothing written) when the list is full. nameCount moves only once both are on disk.
bool addName(FileState& files, std::string_view name);
// Overwrites the name in `record` with `name` (cut or padded to 20) or with "DELETED".
void changeName(FileState& files, int record, std::string_view name);
void deleteName(FileState& files, int record);

// Borrows account 1's files (closing what is open and opening group1.dat and check1.dat, which
// loads check1.dat's header values) and reads the owner's name into s.shell.ownerName. The
// active account's file names are kept however this ends.
void loadOwnerName(Session& s);
// The same borrowing, then writes `name` (20 characters) as the owner's name and takes it as
// s.shell.ownerName.
void storeOwnerName(Session& s, std::string_view name);

}  // namespace qb
