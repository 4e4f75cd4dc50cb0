#include "cli/import.h"


#include <filesystem>
#include <sstream>

#include "cli/import_context.h"
#include "cli/host_session.h"
#include "cli/output_file.h"
#include "cli/sections.h"
#include "com/com.h"
#include "reader/corvane_reader.h"

namespace corvane::cli {

namespace {

// Prints each message and keeps it for the document, while the import runs.
class MessageRecorder {
 public:
  explicit MessageRecorder(std::ostream& errors) : messages_(Json::MakeArray()) {
    previous_ = com::SetMessageSink([this, &errors](std::string_view, std::string_view text, com::MessageIcon icon) {
      errors << "corvane: " << text << "\n";
      Json message = Json::MakeObject();
      message.Set("text", text);
      message.Set("icon", com::MessageIconName(icon));
      messages_.Append(std::move(message));
    });
  }
  ~MessageRecorder() { com::SetMessageSink(previous_); }
  Json Take() { return std::move(messages_); }

 private:
  Json messages_;
  com::MessageSink previous_;
};

}  // namespace

int RunImport(const ImportOptions& options, std::ostream& out, std::ostream& errors) {
  if (options.format == OutputFormat::Sqlite && options.output.empty()) {
    errors << "corvane: --format sqlite needs an output file (-o)\n";
    return kExitUsage;
  }
  EnsureTemp();
  SettingsKey settings("Import");
  if (std::string problem = settings.Write(options.units, options.properties); !problem.empty()) {
    errors << "corvane: " << problem << "\n";
    return kExitCannotOpen;
  }
  MessageRecorder messages(errors);
  com::Ref<IVQMapperReader> reader;
  if (std::string problem = CreateReader(reader); !problem.empty()) {
    errors << "corvane: " << problem << "\n";
    return kExitCannotOpen;
  }
  std::string problem;
  switch (OpenRun(reader.get(), options.run, settings, problem)) {
    case OpenOutcome::Opened: break;
    case OpenOutcome::Refused: return kExitCannotOpen;
    case OpenOutcome::CallFailed: errors << "corvane: " << problem << "\n"; return kExitCannotOpen;
  }

  ImportContext context(reader.get());
  ImportRun(context);
  ImportInventory(context);
  ImportComponentResults(context);
  ImportStreamResults(context);
  ImportBlockResults(context);
  ImportConnectivity(context);
  ImportSheetConnections(context);
  if (!options.drawing.empty()) ImportFlowsheets(context, options.drawing);
  VARIANT_BOOL closed = VARIANT_FALSE;
  context.Check(reader->CloseResultsFile(&closed), "CloseResultsFile");
  reader.reset();

  Json& document = context.document();
  document.Set("messages", messages.Take());
  if (!document.Find("errors")) document.Set("errors", Json::MakeArray());
  if (options.format == OutputFormat::Sqlite) {
    problem = WriteSqlite(document, options.output);
  } else {
    std::string text;
    if (options.format == OutputFormat::Csv) {
      text = DocumentAsCsv(document);
    } else {
      std::ostringstream json;
      document.Write(json);
      json << "\n";
      text = json.str();
    }
    if (options.output.empty()) {
      out << text;
      out.flush();
    } else {
      problem = WriteFileAtomically(options.output, text);
    }
  }
  if (!problem.empty()) {
    errors << "corvane: " << problem << "\n";
    return kExitCannotOpen;
  }
  return context.AnyFailed() ? kExitWithErrors : kExitSuccess;
}

}  // namespace corvane::cli
