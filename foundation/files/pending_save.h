// A save that writes more than one place (a record and its header; a check, its header and its
// bill's advance; the records of an import, their header and the import ids) is one step that a
// kill cannot split.
//
// Before the first place is written, the save writes everything it is about to write (each
// place: a file of the data drive, an offset and the bytes; and the renames that end it) to
// PENDING.QW on the data drive, whole and synced in one step (written beside, then renamed).
// Then it writes the places in their order, each synced, and last removes PENDING.QW. Every place
// is fixed bytes at a fixed offset, so writing a place twice is writing it once: a save found
// pending is completed by writing all of it again. Start-up, a change of data drive and every
// command that writes complete a pending save before anything else is read, and so does the
// next save, so a save that failed half way (a write refused and the screen left) is completed
// as soon as the drive takes it.
//
// Records added past the header's nextRecord need no intent: until the header counts them they
// are not part of the file, so a save that only appends writes them first and names only what
// follows (the header, the bill) in its intent.
//
// Layout of PENDING.QW (integers little-endian):
//   "QBPEND1\n"                                   magic
//   u32 count, then count entries:
//     u8 type (1 write, 2 rename)
//     write:  u16 name length, name, u64 offset, u32 length, bytes
//     rename: u16 from length, from, u16 to length, to
//   u64 FNV-1a of every byte before it
// Names are without a drive: the places are on the drive that holds PENDING.QW.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/files/records.h"

namespace qb {

inline constexpr std::string_view kPendingSaveFileName = "PENDING.QW";

struct PendingWrite {
  std::string file;  // a name on the data drive: "check1.dat"
  uint64_t offset = 0;
  std::string bytes;
};

struct PendingRename {
  std::string from;  // names on the data drive, written completely before the save began
  std::string to;
};

struct PendingSave {
  std::vector<PendingWrite> writes;    // in the order they are made
  std::vector<PendingRename> renames;  // after the writes
  // Adds a record write of the file at record number n (from 1).
  void writeRecord(std::string_view file, int n, const uint8_t* record, size_t size);
};

// The checksum of the intent files (FNV-1a, 64 bits).
uint64_t fnv1a(std::string_view bytes);
// The bytes of the intent file `name` when there is one; none when it is not there, or when
// the drive cannot be looked at and `unreadableIsEmpty` (no intent could be completed there).
std::optional<std::string> intentBytes(Storage& storage, const std::string& name,
                                       bool unreadableIsEmpty);

std::string encodePendingSave(const PendingSave& save);
// False when the bytes are not a whole PENDING.QW (damaged, or of another program).
bool decodePendingSave(std::string_view bytes, PendingSave& save);

// The intents of the usual saves, built before their first write; each raises Failure 6 when a
// record's amount does not fit an MBF double.
// Record n of the open transaction file as files.currentRecord holds it, then that file's header
// as writeHeader writes it from the header values of `after` (the files as the save will leave
// them: the balance moved).
PendingSave recordThenHeader(const FileState& files, int n, const FileState& after);
// files.currentRecord appended to the open transaction file, the header that counts it with the
// balance moved by the record's kind, then the writes of `also`.
PendingSave appendThenHeader(const FileState& files, const std::vector<PendingWrite>& also);

// Completes a save left pending on the data drive, if there is one (a restore left pending
// first: foundation/files/pending_restore.h): every write again, each
// rename whose file is still there, then PENDING.QW removed. True when one was completed. A
// PENDING.QW that is not whole is removed without writing anything (the save it was to start
// never began). A drive that cannot be looked at holds none. Raises the Failure of the file
// operation that fails; PENDING.QW then stays.
bool completePendingSave(FileState& files);

// Starts a save: completes one still pending, then writes PENDING.QW for this one.
void beginSave(FileState& files, const PendingSave& save);
// Writes every place of the save begun and removes PENDING.QW: the places written already are
// written again, so this also carries out what a step that failed did not.
void finishSave(FileState& files);
// Forgets a save begun of which nothing was written (its first write failed and left its file
// as it was): PENDING.QW is removed.
void abandonSave(FileState& files);

}  // namespace qb
