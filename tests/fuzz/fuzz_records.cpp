// The record reader and the MBF conversion, on any bytes: a record, a header and every MBF
// value read from a file can be written back (the writer refuses nothing the reader yields),
// and what is written reads back as the same values. Any 8 bytes as a double go to MBF exactly
// when they fit and are refused with failure 6 only when they do not.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/files/mbf.h"
#include "foundation/files/records.h"
#include "platform/failure.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool sameRecord(const qb::TransactionRecord& a, const qb::TransactionRecord& b) {
  return a.kind == b.kind && a.month == b.month && a.day == b.day && a.year == b.year &&
         a.taxFlag == b.taxFlag && a.verifiedFlag == b.verifiedFlag &&
         a.checkNumber == b.checkNumber && a.group == b.group && a.remarks == b.remarks &&
         (a.amount == b.amount);
}

void mbfRoundTrip(const uint8_t* bytes) {
  const double value = qb::fromMbf(bytes);
  FUZZ_CHECK(std::isfinite(value));
  FUZZ_CHECK(qb::fitsMbf(value));
  const auto written = qb::toMbf(value);
  FUZZ_CHECK(qb::fromMbf(written.data()) == value);
}

void doubleToMbf(const uint8_t* bytes) {
  double value = 0;
  std::memcpy(&value, bytes, sizeof value);
  try {
    const auto written = qb::toMbf(value);
    const double back = qb::fromMbf(written.data());
    if (qb::fitsMbf(value)) {
      FUZZ_CHECK(back == value);
    } else {
      FUZZ_CHECK(back == 0.0 && std::fabs(value) < 1.0);  // too small: stored as 0
    }
  } catch (const qb::Failure& f) {
    FUZZ_CHECK(f.code == qb::code::Overflow);
    FUZZ_CHECK(!qb::fitsMbf(value) && !(std::fabs(value) < 1.0));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (size_t at = 0; at + 8 <= size; at += 8) {
    mbfRoundTrip(data + at);
    doubleToMbf(data + at);
  }
  if (size < qb::kTransactionRecordSize) return 0;

  const qb::TransactionRecord record = qb::unpackRecord(data);
  const auto packed = qb::packRecord(record);  // never refused
  FUZZ_CHECK(sameRecord(qb::unpackRecord(packed.data()), record));

  const qb::FileHeaderRecord header = qb::unpackFileHeader(data);
  FUZZ_CHECK(header.nextRecord >= qb::kFirstTransactionRecord);
  const auto packedHeader = qb::packFileHeader(header);
  const qb::FileHeaderRecord again = qb::unpackFileHeader(packedHeader.data());
  FUZZ_CHECK(again.nextRecord == header.nextRecord && again.balance == header.balance &&
             again.lastCheckNumber == header.lastCheckNumber &&
             again.minimumBalance == header.minimumBalance &&
             again.lastBalancedDate == header.lastBalancedDate);

  if (size >= qb::kNameRecordSize) {
    FUZZ_CHECK(qb::unpackNameCount(data) >= qb::kFirstNameRecord);
  }
  return 0;
}
