#include "cli/run_import.h"

#include <unistd.h>

#include "cli/exit_status.h"
#include "cli/progress.h"
#include "cli/sections.h"

namespace corvane::cli {

int ImportOpenRun(HostSession& session, const std::string& drawing, ImportObserver* observer, Json& document) {
  IVQMapperReader* reader = session.reader();
  ImportContext context(reader);
  context.SetObserver(observer);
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

  document = std::move(context.document());
  document.Set("messages", session.TakeMessages());
  if (!document.Find("errors")) document.Set("errors", Json::MakeArray());
  return context.AnyFailed() ? kExitWithErrors : kExitSuccess;
}

int ImportRunHere(const std::string& purpose, const RunFiles& files, bool quiet, bool verbose, std::ostream& errors,
                  Json& document) {
  StatusLine status(errors, !quiet && ::isatty(2));
  LineStream lines([&](std::string_view line) { status.Print(line); });
  ShownProgress progress(status, verbose);
  HostSession session(purpose, lines);
  if (int opened = session.Start(files.run, files.units, files.properties, files.drawing); opened != kExitSuccess)
    return opened;
  if (int opened = session.OpenRun(&progress); opened != kExitSuccess) return opened;
  return ImportOpenRun(session, files.drawing, &progress, document);
}

}  // namespace corvane::cli
