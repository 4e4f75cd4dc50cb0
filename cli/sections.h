// The sections of an import, each asked through IVQMapperReader the way a host asks, in the order
// the program runs them. Each adds its part to the document; a call that fails is recorded and the
// section goes on with the next item; a method not built yet leaves its part out.
#pragma once

#include <string>

#include "cli/import_context.h"

namespace corvane::cli {

// "run": name, date, description, scale factor.
void ImportRun(ImportContext& context);

// The ID lists: "components" (id, alias), "streams" (id), "blocks" (id, sub_id, type); fills the
// context's inventory.
void ImportInventory(ImportContext& context);

// "results" of every listed component and stream.
void ImportComponentResults(ImportContext& context);
void ImportStreamResults(ImportContext& context);

// "results" of every listed block.
void ImportBlockResults(ImportContext& context);

// "connectivity" of every listed block, asked in the block's own flowsheet, then
// "sheet_connections".
void ImportConnectivity(ImportContext& context);
void ImportSheetConnections(ImportContext& context);

// "flowsheets" of the drawing file: every block and stream against every flowsheet.
// `drawing` is the path the component is given, `shown` the user's (in "errors").
void ImportFlowsheets(ImportContext& context, const std::string& drawing, const std::string& shown);

// The flowsheet an item lies in: "Main" for a top-level ID, else the ID up to its last ".".
std::string OwnFlowsheet(const std::string& id);

}  // namespace corvane::cli
