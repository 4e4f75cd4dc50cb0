#include "cli/draw.h"


#include <filesystem>
#include <set>

#include "cli/drawing_inventory.h"
#include "cli/flowsheet_svg.h"
#include "cli/exit_status.h"
#include "cli/import_context.h"
#include "cli/host_session.h"
#include "cli/installation.h"
#include "cli/output_file.h"
#include "cli/output_target.h"
#include "cli/sections.h"
#include "com/com.h"

namespace corvane::cli {

namespace {

std::string SafeFileNamePart(const std::string& name) {
  std::string safe = name;
  for (char& c : safe) {
    unsigned char u = static_cast<unsigned char>(c);
    bool keep = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '.' ||
                u == '-' || u == '_' || u >= 0x80;
    if (!keep) c = '_';
  }
  return safe.empty() ? "_" : safe;
}

const std::string* NameOf(const Json& flowsheet) {
  const Json* name = flowsheet.Find("name");
  return name ? name->AsString() : nullptr;
}

void PrintErrors(const Json& list, std::ostream& errors) {
  for (const Json& error : list.array()) {
    const Json* call = error.Find("call");
    const Json* id = error.Find("id");
    const Json* description = error.Find("description");
    errors << "corvane: " << (call && call->AsString() ? *call->AsString() : "call");
    if (id && id->AsString()) errors << " " << *id->AsString();
    errors << ": " << (description && description->AsString() ? *description->AsString() : "failed") << "\n";
  }
}

// The output `path` of a picture, checked before it is written: a kind that takes a picture, and
// none of the drawing's inputs.
std::string CheckDrawOutput(const DrawOptions& options, const std::string& path, OutputTarget& target) {
  if (std::string problem = ResolveOutput(path, false, target); !problem.empty()) return problem;
  if (!target.IsFile()) return {};
  for (const auto& [what, input] : {std::pair<const char*, const std::string&>{"drawing", options.drawing},
                                    std::pair<const char*, const std::string&>{"run", options.run}}) {
    if (SameNode(target.path, input)) return "the output " + target.Name() + " is the " + what + " to draw; name another file";
  }
  return {};
}

}  // namespace

std::string FlowsheetFile(const std::string& output, const std::string& flowsheet, bool primary) {
  if (primary) return output;
  std::filesystem::path path(output);
  std::filesystem::path name = path.stem();
  name += "-" + SafeFileNamePart(flowsheet);
  name += path.extension();
  return (path.parent_path() / name).string();
}

int RunDraw(const DrawOptions& options, std::ostream& out, std::ostream& errors) {
  OutputTarget target;
  if (std::string problem = CheckDrawOutput(options, options.output, target); !problem.empty()) {
    errors << "corvane: " << problem << "\n";
    return kExitUsage;
  }
  HostSession session("Draw", errors);
  if (int status = session.Start(options.run, options.units, options.properties, options.drawing); status != kExitSuccess)
    return status;
  DrawingInventory drawn;
  std::string inventory_problem;
  bool have_inventory = ReadDrawingInventory(options.drawing, drawn, inventory_problem);
  IVQMapperReader* reader = session.reader();
  JsonTreeSink drawing;
  ImportContext context(reader, drawing);
  drawing.BeginObject();
  if (!options.run.empty()) {
    if (int status = session.OpenRun(); status != kExitSuccess) return status;
    ImportInventory(context);
  }
  // Without a run, or where the run's lists are not answered, the drawing names what to ask for.
  if (!context.inventory().blocks_listed) context.inventory().blocks = drawn.blocks;
  if (!context.inventory().streams_listed) context.inventory().streams = drawn.streams;

  ImportFlowsheets(context, session.paths().drawing, options.drawing);
  if (!options.run.empty()) {
    VARIANT_BOOL closed = VARIANT_FALSE;
    context.Check(reader->CloseResultsFile(&closed), "CloseResultsFile");
  }
  session.ReleaseReader();
  drawing.EndObject();

  const Json* sheets = drawing.value().Find("flowsheets");
  if (!sheets || !sheets->IsArray()) {
    PrintErrors(context.errors(), errors);
    if (!have_inventory) errors << "corvane: " << inventory_problem << "\n";
    errors << "corvane: the drawing " << options.drawing
           << " could not be loaded (its statuses are explained in docs/drawing-format.md)\n";
    return kExitCannotOpen;
  }

  std::vector<const Json*> chosen;
  for (const Json& sheet : sheets->array()) {
    const std::string* name = NameOf(sheet);
    if (name && (options.flowsheet.empty() || *name == options.flowsheet)) chosen.push_back(&sheet);
  }
  if (!options.flowsheet.empty() && chosen.empty()) {
    errors << "corvane: the drawing has no flowsheet " << options.flowsheet << "; it has:";
    for (const Json& sheet : sheets->array())
      if (const std::string* name = NameOf(sheet)) errors << " \"" << *name << "\"";
    errors << "\n";
    return kExitUsage;
  }
  if (chosen.empty()) {
    errors << "corvane: the drawing has no flowsheet\n";
    return kExitCannotOpen;
  }

  // "Main" goes to the file asked for, or the first flowsheet when there is no "Main".
  std::string primary = *NameOf(*chosen.front());
  for (const Json* sheet : chosen)
    if (*NameOf(*sheet) == "Main") primary = "Main";

  if (!target.IsFile() && chosen.size() > 1) {
    errors << "corvane: " << target.Name()
           << " takes one picture: choose the flowsheet to draw with --flowsheet, or name a file\n";
    return kExitUsage;
  }
  std::set<std::string> written;
  for (const Json* sheet : chosen) {
    const std::string& name = *NameOf(*sheet);
    std::string file = FlowsheetFile(options.output, name, name == primary || chosen.size() == 1);
    if (!written.insert(file).second) {
      errors << "corvane: flowsheets \"" << name << "\" and another would both be written to " << file << "\n";
      return kExitUsage;
    }
    OutputTarget sheet_target = target;
    if (file != options.output) {
      if (std::string problem = CheckDrawOutput(options, file, sheet_target); !problem.empty()) {
        errors << "corvane: " << problem << "\n";
        return kExitUsage;
      }
    }
    WriteOutcome outcome = WriteOutput(sheet_target, FlowsheetSvg(*sheet, drawn.kinds));
    if (outcome.kind == WriteOutcome::Kind::kPipeClosed) return kExitPipeClosed;
    if (!outcome.ok()) {
      errors << "corvane: " << outcome.problem << "\n";
      return kExitCannotWrite;
    }
    if (sheet_target.IsFile()) out << "wrote " << file << " (flowsheet " << name << ")\n";
  }
  PrintErrors(context.errors(), errors);
  return context.AnyFailed() ? kExitWithErrors : kExitSuccess;
}

}  // namespace corvane::cli
