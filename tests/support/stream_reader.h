// A reader with an open run over a scripted toolkit, for the stream and component result tests.
//
// The fixture opens a run with the opening script of tests/support/scripted_toolkit.h (setting
// files written to its own folder), and installs the stream and component routines of
// tests/support/stream_script.h and tests/support/component_script.h.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/component_script.h"
#include "tests/support/host_env.h"
#include "tests/support/result_rows.h"
#include "tests/support/scripted_toolkit.h"
#include "tests/support/stream_script.h"

namespace corvane::testing {

class OpenRunTest : public ::testing::Test {
 protected:
  OpenRunTest();

  // Opens the run (asserting success); the component counts come from the opening script.
  void Open(int component_count = 0, int extra_component_count = 0);

  // StreamResults and ComponentResults through the interface: the HRESULT, and the set in `set`.
  HRESULT StreamResults(const std::string& id, com::Ref<IStreamResultSet>& set);
  HRESULT ComponentResults(const std::string& id, com::Ref<IComponentResultSet>& set);

  // The rows of the stream (or component) asked for, asserting that the call succeeded with a set.
  std::vector<ResultRow> StreamRows(const std::string& id = "S1");
  std::vector<ResultRow> ComponentRows(const std::string& id);

  HostEnvironment env;
  ScriptedToolkit toolkit;  // before the reader: the reader closes through it when destroyed
  StreamScript& streams;
  ComponentScript& components;
  com::Ref<IVQMapperReader> reader;
};

}  // namespace corvane::testing
