// A reader with a run open over the real toolkit in-process, for the block result tests.
//
// The fixture installs a table of the toolkit's own routines (linked in from its static library)
// into the reader's binding, writes the test's summary file, and opens it through the reader the
// way a host does, with the bundled setting files. A test replaces one routine of table() to
// inject a fault (a status, a count, a missing routine) and keeps the rest real.
//
//   BlockReaderTest: Open(SummaryOf({R"({"id": "B1", "type": "FLASH2", "results": [...]})"}));
//   EXPECT_EQ(Rows("B1", "FLASH2"), (std::vector<ResultRow>{...}));
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outside/toolkit.h"
#include "tests/support/host_env.h"
#include "tests/support/result_rows.h"

namespace corvane::testing {

// A table of the real toolkit's routines.
outside::ToolkitTable RealToolkitTable();

// A summary file holding `blocks` (each a block object as JSON text) and the components
// `components` (IDs), in that order.
std::string SummaryOf(const std::vector<std::string>& blocks,
                const std::vector<std::string>& components = {"H2O", "MEOH", "CO", "CO2"});

class BlockReaderTest : public ::testing::Test {
 protected:
  BlockReaderTest();
  ~BlockReaderTest() override;

  // Writes `summary` and opens it through the reader, asserting success.
  void Open(const std::string& summary);

  // BlockResults through the interface: the HRESULT, and the set in `set`.
  HRESULT BlockResults(const std::string& id, const std::string& type, com::Ref<IBlockResultSet>& set,
                       const std::string& sub_id = "");
  // The rows of the block, asserting that the call succeeded with a set.
  std::vector<ResultRow> Rows(const std::string& id, const std::string& type);
  // The description of the call's failure, asserting that it failed and handed out no set.
  std::string FailureOf(const std::string& id, const std::string& type);

  // The routines the reader calls; change one at will (it stays installed).
  outside::ToolkitTable& table() { return table_; }

  HostEnvironment env;
  outside::ToolkitTable table_ = RealToolkitTable();
  com::Ref<IVQMapperReader> reader;
};

}  // namespace corvane::testing
