// The scope guard: its cleanup runs however the scope is left unless dismissed, and quietly()
// keeps a failing cleanup from replacing the failure on its way.
#include "foundation/files/scope_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/failure.h"

namespace qb {
namespace {

// Leaves its scope by a return, or by a failure when `fail`; dismisses first when `dismiss`.
int leave(bool fail, bool dismiss) {
  int cleanups = 0;
  try {
    ScopeExit count([&] { ++cleanups; });
    if (dismiss) count.dismiss();
    if (fail) throw Failure(code::DiskFull);
  } catch (const Failure&) {
  }
  return cleanups;
}

TEST(ScopeExit, RunsOnLeavingByAReturnOrAFailureUnlessDismissed) {
  EXPECT_EQ(leave(false, false), 1);
  EXPECT_EQ(leave(true, false), 1);
  EXPECT_EQ(leave(false, true), 0);
  EXPECT_EQ(leave(true, true), 0);
}

TEST(ScopeExit, AQuietCleanupLetsTheFailureOnItsWayThrough) {
  bool cleaned = false;
  try {
    ScopeExit close(quietly([&] {
      cleaned = true;
      throw Failure(code::DeviceIoError);
    }));
    throw Failure(code::DiskFull);
  } catch (const Failure& f) {
    EXPECT_EQ(f.code, code::DiskFull);
  }
  EXPECT_TRUE(cleaned);
  // Only a Failure is dropped: anything else is no file's failure and is not hidden.
  auto other = quietly([] { throw std::logic_error("not a file's failure"); });
  EXPECT_THROW(other(), std::logic_error);
}

}  // namespace
}  // namespace qb
