#include "cli/run_import.h"

#include <unistd.h>

#include "cli/exit_status.h"
#include "cli/progress.h"
#include "cli/sections.h"

namespace corvane::cli {

int ImportOpenRun(HostSession& session, const std::string& drawing, ImportObserver* observer, JsonSink& out) {
  IVQMapperReader* reader = session.reader();
  ImportContext context(reader, out);
  context.SetObserver(observer);
  out.BeginObject();
  ImportRun(context);
  ImportInventory(context);
  ImportComponentResults(context);
  ImportStreamResults(context);
  ImportBlockResults(context);
  ImportConnectivity(context);
  ImportSheetConnections(context);
  if (!drawing.empty()) ImportFlowsheets(context, session.paths().drawing, drawing);
  VARIANT_BOOL closed = VARIANT_FALSE;
  context.Ask("CloseResultsFile", {}, [&] { return reader->CloseResultsFile(&closed); });
  session.ReleaseReader();

  out.Member("messages", session.TakeMessages());
  out.Member("errors", context.errors());
  out.EndObject();
  return context.AnyFailed() ? kExitWithErrors : kExitSuccess;
}

int ImportOpenRun(HostSession& session, const std::string& drawing, ImportObserver* observer, Json& document) {
  JsonTreeSink tree;
  const int status = ImportOpenRun(session, drawing, observer, tree);
  document = std::move(tree.value());
  return status;
}

int ImportRunHere(const std::string& purpose, const RunFiles& files, bool quiet, bool verbose, std::ostream& errors,
                  JsonSink& out) {
  StatusLine status(errors, !quiet && ::isatty(2));
  LineStream lines([&](std::string_view line) { status.Print(line); });
  ShownProgress progress(status, verbose);
  HostSession session(purpose, lines);
  if (int opened = session.Start(files.run, files.units, files.properties, files.drawing); opened != kExitSuccess)
    return opened;
  if (int opened = session.OpenRun(&progress); opened != kExitSuccess) return opened;
  return ImportOpenRun(session, files.drawing, &progress, out);
}

int ImportRunHere(const std::string& purpose, const RunFiles& files, bool quiet, bool verbose, std::ostream& errors,
                  Json& document) {
  JsonTreeSink tree;
  const int status = ImportRunHere(purpose, files, quiet, verbose, errors, tree);
  document = std::move(tree.value());
  return status;
}

}  // namespace corvane::cli
