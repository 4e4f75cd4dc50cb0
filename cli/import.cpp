#include "cli/import.h"

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "cli/import_context.h"
#include "cli/installation.h"
#include "cli/output_file.h"
#include "cli/sections.h"
#include "com/com.h"
#include "reader/corvane_reader.h"

namespace corvane::cli {

namespace {

// The toolkit writes its log to $TEMP; never let that land in the root folder.
void EnsureTemp() {
  if (!com::Environment("TEMP")) setenv("TEMP", std::filesystem::temp_directory_path().c_str(), 1);
}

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

// The host settings of this import, under a key of its own that is removed afterwards.
class SettingsKey {
 public:
  SettingsKey() : path_("Software\\Corvane\\Import\\" + std::to_string(getpid())) {}
  ~SettingsKey() { (void)com::registry::DeleteTree(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string Absolute(const std::string& path) {
  std::error_code ignored;
  std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  return absolute.empty() ? path : absolute.string();
}

}  // namespace

int RunImport(const ImportOptions& options, std::ostream& out, std::ostream& errors) {
  if (options.format == OutputFormat::Sqlite && options.output.empty()) {
    errors << "corvane: --format sqlite needs an output file (-o)\n";
    return kExitUsage;
  }
  EnsureTemp();
  if (std::string problem = EnsureRegistered(); !problem.empty()) {
    errors << "corvane: " << problem << "\n";
    return kExitCannotOpen;
  }
  SettingsKey settings;
  std::string units = options.units.empty() ? BundledUnitsFile().string() : Absolute(options.units);
  std::string properties = options.properties.empty() ? BundledPropertiesFile().string() : Absolute(options.properties);
  if (!com::registry::SetValue(settings.path(), "UNITS", units) ||
      !com::registry::SetValue(settings.path(), "PROPERTIES", properties)) {
    errors << "corvane: cannot write the settings into the registration store " << com::registry::StorePath() << "\n";
    return kExitCannotOpen;
  }

  MessageRecorder messages(errors);
  com::Ref<IVQMapperReader> reader;
  HRESULT created = CoCreateInstance(CLSID_CorvaneReader, nullptr, CLSCTX_INPROC_SERVER, IVQMapperReader::kIid,
                                     reader.out_void());
  if (FAILED(created)) {
    errors << "corvane: cannot create the reader: " << com::TakeErrorDescription() << "\n";
    return kExitCannotOpen;
  }

  com::Bstr run = Text(options.run), registry_path = Text(settings.path());
  BSTR run_ref = run.get(), registry_ref = registry_path.get();
  VARIANT_BOOL opened = VARIANT_FALSE;
  HRESULT hr = reader->OpenResultsFile(&run_ref, &registry_ref, &opened);
  if (FAILED(hr)) {
    errors << "corvane: OpenResultsFile failed: " << com::TakeErrorDescription() << "\n";
    return kExitCannotOpen;
  }
  if (opened == VARIANT_FALSE) return kExitCannotOpen;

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
  std::string problem;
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
