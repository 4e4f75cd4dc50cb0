// Test support: a fixture whose tests start with the summary file `kSummary` read by the toolkit
// in a fresh session (toolkit/testing/toolkit_session.h). A summary that does not read fails the
// test with the toolkit's reason before its body runs.
//
//   const std::string kRun = R"json({...})json";
//   class PipeRoutines : public ToolkitRunTest<kRun> {};
//   TEST_F(PipeRoutines, ...) { ... session_.LogLines() ... }
//
// A fixture that needs other setting files sets them on `session_` in its own SetUp, then calls
// ToolkitRunTest::SetUp().
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "toolkit/status.h"
#include "toolkit/testing/toolkit_session.h"

namespace corvane::toolkit::testing {

template <const std::string& kSummary>
class ToolkitRunTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(session_.Read(kSummary), TK_OK) << session_.Reason(); }

  ToolkitSession session_;
};

}  // namespace corvane::toolkit::testing
