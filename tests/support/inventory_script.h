// Scripted inventory and connectivity routines of the toolkit (TKSIDS, TKBIDS, TKCIDS, TKALIS,
// TKCNTN, TKCNCT, TKPORT) for in-process tests.
//
// Texts are the bytes the toolkit writes (the code page), cut to the record width and padded with
// blanks, so a test can hand over zero bytes, over-long names and bytes outside ASCII. The routines
// never write past the count they are given; the count they return is the script's, which may be
// larger, so a test can announce more than the reader sized. Process-wide, one at a time.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "outside/toolkit.h"

namespace corvane::testing {

// A stream or block of TKSIDS / TKBIDS: its name and type.
struct ScriptedItem {
  std::string name;
  std::string type;
};

// One inlet or outlet stream of a block: name, stream type (8) and port (4).
struct ScriptedEnd {
  ScriptedEnd(std::string name_, std::string type_ = "MATERIAL", std::string port_ = {})
      : name(std::move(name_)), type(std::move(type_)), port(std::move(port_)) {}
  std::string name;
  std::string type;
  std::string port;
};

// What TKCNTN, TKCNCT and TKPORT answer for one block. A count of -1 stands for the size of the
// list; each routine returns its own counts.
struct ScriptedBlockStreams {
  std::vector<ScriptedEnd> inlets;
  std::vector<ScriptedEnd> outlets;
  int counts_status = 0;  // TKCNTN
  int ports_status = 0;   // TKPORT
  int counted_inlets = -1, counted_outlets = -1;      // returned by TKCNTN
  int connected_inlets = -1, connected_outlets = -1;  // returned by TKCNCT
  int ported_inlets = -1, ported_outlets = -1;        // returned by TKPORT
  // The two integers TKPORT writes for each stream.
  int port_first = 7, port_second = 9;
};

// A block with these inlets and outlets, every routine succeeding with the lists' sizes.
ScriptedBlockStreams Streams(std::vector<ScriptedEnd> inlets, std::vector<ScriptedEnd> outlets);

struct InventoryScript {
  std::vector<ScriptedItem> streams;
  std::vector<ScriptedItem> blocks;
  std::vector<std::string> component_ids;
  std::vector<std::string> aliases;  // in the order of the IDs TKALIS is given
  std::vector<std::string> extra_ids;
  // The counts the list routines return; -1 stands for the size of the script's list.
  int returned_streams = -1, returned_blocks = -1;
  int returned_components = -1, returned_extra = -1;  // TKCIDS
  int returned_aliases = -1;                          // TKALIS
  // By block name as the reader passes it, trimmed. A block not here answers TKCNTN, TKCNCT and
  // TKPORT with status 1 and no streams.
  std::map<std::string, ScriptedBlockStreams> block_streams;
  // Every call: "TKSIDS <count>", "TKBIDS <count>", "TKCIDS <count> <extra count>",
  // "TKALIS <count> <first id>", "TKCNTN <block>", "TKCNCT <block> <inlets> <outlets>",
  // "TKPORT <block> <inlets> <outlets>", with the counts as passed in and texts trimmed.
  std::vector<std::string> calls;
};

// Resets the inventory script and installs its routines into `table`.
InventoryScript& ScriptInventory(outside::ToolkitTable& table);

}  // namespace corvane::testing
