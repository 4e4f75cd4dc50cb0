// A fixture for the inventory and connectivity tests: an in-process reader inside a host
// environment, a scripted toolkit with the inventory routines of tests/support/inventory_script.h,
// and readers that turn the host's lists into plain values to compare.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/host_env.h"
#include "tests/support/inventory_script.h"
#include "tests/support/scripted_toolkit.h"

namespace corvane::testing {

struct BlockEntry {
  std::string id, sub_id, type, key;
  bool operator==(const BlockEntry&) const = default;
};

struct ComponentEntry {
  std::string id, alias;
  bool operator==(const ComponentEntry&) const = default;
};

struct SheetConnectionEntry {
  std::string from, to;
  LONG direction = 0;
  bool operator==(const SheetConnectionEntry&) const = default;
};

struct ConnectionEntry {
  std::string stream, type;
  bool inlet = false;
  std::string port;
  bool operator==(const ConnectionEntry&) const = default;
};

// A ConnectionList read out: its block ID and entries.
struct Connections {
  std::string block_id;
  std::vector<ConnectionEntry> entries;
  bool operator==(const Connections&) const = default;
};

void PrintTo(const BlockEntry& entry, std::ostream* out);
void PrintTo(const ComponentEntry& entry, std::ostream* out);
void PrintTo(const SheetConnectionEntry& entry, std::ostream* out);
void PrintTo(const ConnectionEntry& entry, std::ostream* out);
void PrintTo(const Connections& connections, std::ostream* out);

// The entries of the host's lists, in order.
std::vector<std::string> ReadList(IStreamIDList* list);
std::vector<BlockEntry> ReadList(IBlockIDList* list);
std::vector<ComponentEntry> ReadList(IComponentIDList* list);
std::vector<SheetConnectionEntry> ReadList(ISheetConnectionList* list);
Connections ReadList(IConnectionList* list);

class InventoryTest : public ::testing::Test {
 protected:
  InventoryTest();

  // Opens a run. The counts the reader keeps are those of the opening script; a count left at -1
  // is the size of the inventory script's list (blocks, streams, component IDs, extra IDs).
  void Open();

  // The answers of the interface methods, expected to succeed with an object.
  std::vector<std::string> StreamIDs();
  std::vector<BlockEntry> BlockIDs();
  std::vector<ComponentEntry> ComponentIDs();
  std::vector<SheetConnectionEntry> SheetConnections();
  // Empty when the reader answered an empty reference.
  std::optional<Connections> Connectivity(const std::string& block_id, const std::string& block_type,
                                          const std::string& flowsheet);

  // The description of a list method's failure; the call must fail and leave its result null.
  template <class List>
  std::string FailureOf(HRESULT (IVQMapperReader::*method)(List**)) {
    com::Ref<List> list;
    HRESULT hr = (reader.get()->*method)(list.out());
    EXPECT_TRUE(FAILED(hr)) << "the call answered " << hr;
    EXPECT_FALSE(list) << "a failing call answers no object";
    return com::TakeErrorDescription();
  }
  // The inventory calls the reader made since the last ClearCalls.
  std::vector<std::string>& Calls() { return script.calls; }
  void ClearCalls() { script.calls.clear(); }

  HostEnvironment env;
  ScriptedToolkit toolkit;  // before the reader: the reader closes through it when destroyed
  InventoryScript& script;
  OpeningScript& opening;
  com::Ref<IVQMapperReader> reader = CreateInProcessReader();
};

}  // namespace corvane::testing
