// The sections of an import, each asked through IVQMapperReader the way a host asks, in the order
// the program runs them. Each writes its members of the document's object into the context's sink
// as soon as they are complete; a call that fails is recorded and the section goes on with the
// next item; a method not built yet leaves its part out. Once the sink's output failed, nothing
// more is asked.
#pragma once

#include <string>

#include "cli/import_context.h"

namespace corvane::cli {

// "run": name, date, description, scale factor.
void ImportRun(ImportContext& context);

// The ID lists: fills the context's inventory; writes nothing.
void ImportInventory(ImportContext& context);

// "components" (id, alias, results) and "streams" (id, results): every listed component and stream
// with its results, each written once it is in.
void ImportComponentResults(ImportContext& context);
void ImportStreamResults(ImportContext& context);

// The results of every listed block, held in the context until the blocks are written.
void ImportBlockResults(ImportContext& context);

// "blocks" (id, sub_id, type, results, connectivity): every listed block with the results held
// and its connectivity, asked in the block's own flowsheet; then "sheet_connections".
void ImportConnectivity(ImportContext& context);
void ImportSheetConnections(ImportContext& context);

// "flowsheets" of the drawing file: every block and stream against every flowsheet.
// `drawing` is the path the component is given, `shown` the user's (in "errors").
void ImportFlowsheets(ImportContext& context, const std::string& drawing, const std::string& shown);

// The flowsheet an item lies in: "Main" for a top-level ID, else the ID up to its last ".".
std::string OwnFlowsheet(const std::string& id);

}  // namespace corvane::cli
