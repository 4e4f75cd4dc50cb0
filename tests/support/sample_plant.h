// What the bundled sample plant (samples/plant.sum.json) holds, as a host sees it through the
// reader: its material streams, its listed blocks with their connectivity asked in their own
// flowsheets, its components and its sheet connections. One statement of the topology for the
// tests that read the sample through the reader and through the program.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/inventory_fixture.h"

namespace corvane::testing {

std::filesystem::path SamplePlant();

// In the order the lists give them.
const std::vector<std::string>& SampleMaterialStreams();
const std::vector<BlockEntry>& SampleBlocks();
const std::vector<ComponentEntry>& SampleComponents();
const std::vector<SheetConnectionEntry>& SampleSheetConnections();
// By block ID: the connectivity of each listed block, asked in its own flowsheet.
const std::map<std::string, std::vector<ConnectionEntry>>& SampleConnectivity();

// The flowsheet an ID lies in: "Main" at the top, else the ID up to its last ".".
std::string OwnFlowsheet(const std::string& id);

}  // namespace corvane::testing
