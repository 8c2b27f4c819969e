// The cleanup of a step that may fail: ScopeExit runs a callable when the scope it lives in is
// left, by a return or by a failure on its way out, unless it was dismissed first. A step that
// undoes its work only when it fails dismisses the guard once the work is done:
//
//   s.files.nameCount = record + 1;
//   ScopeExit uncount([&] { s.files.nameCount = record; });
//   writeNameCount(s.files);
//   uncount.dismiss();
//
// The callable runs inside a destructor, possibly while a failure is unwinding, so it must not
// throw: a cleanup that can fail (closing a file) is wrapped in quietly(), and the place says
// why losing its failure is right there.
#pragma once

#include <utility>

#include "platform/failure.h"

namespace qb {

template <class Cleanup>
class [[nodiscard]] ScopeExit {
 public:
  explicit ScopeExit(Cleanup cleanup) : cleanup_(std::move(cleanup)) {}
  ~ScopeExit() {
    if (armed_) cleanup_();
  }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

  // The scope is left without the cleanup.
  void dismiss() { armed_ = false; }

 private:
  Cleanup cleanup_;
  bool armed_ = true;
};

// A cleanup whose own Failure is dropped: the one for a guard that may run while another
// failure is already on its way to be reported.
template <class Cleanup>
auto quietly(Cleanup cleanup) {
  return [cleanup = std::move(cleanup)]() mutable {
    try {
      cleanup();
    } catch (const Failure&) {
    }
  };
}

}  // namespace qb
