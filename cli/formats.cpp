#include "cli/formats.h"

#include "cli/json_text.h"

namespace corvane::cli {

std::string DocumentAsJson(const Json& document) { return JsonText(document) + "\n"; }

WriteOutcome WriteDocument(const Json& document, OutputFormat format, const OutputTarget& target) {
  switch (format) {
    case OutputFormat::Json: return WriteOutput(target, DocumentAsJson(document));
    case OutputFormat::Csv: return WriteFolder(target, DocumentAsCsv(document));
    case OutputFormat::Sqlite: break;
  }
  return WriteOutcome::Failed("this output format is not written from one document");
}

}  // namespace corvane::cli
