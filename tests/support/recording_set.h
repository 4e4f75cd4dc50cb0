// A result set for tests that records every Add made on it, early- or late-bound, exactly as
// called (no entry is collapsed), and can be told to fail the n-th Add.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "com/com.h"
#include "host/vqmapper.h"

namespace corvane::testing {

// name, value, units, component of one Add (an omitted argument is the empty text).
using AddCall = std::array<std::string, 4>;

class RecordingSet final : public com::Dispatchable<IStreamResultSet> {
 public:
  RecordingSet();

  HRESULT get_StreamID(BSTR* id) override;
  HRESULT put_StreamID(BSTR id) override;
  HRESULT Add(BSTR name, BSTR value, BSTR units, BSTR component, IStreamResultItem** item) override;
  HRESULT get_Items(IResultItems** items) override;

  const std::vector<AddCall>& calls() const { return calls_; }
  // The Add numbered `n` (1-based, counting every attempt) answers E_FAIL and records nothing.
  void FailAdd(int n) { fail_at_ = n; }

 protected:
  std::span<const com::Member> Members() const override;

 private:
  std::vector<AddCall> calls_;
  std::string stream_id_;
  int attempts_ = 0;
  int fail_at_ = 0;
};

}  // namespace corvane::testing
