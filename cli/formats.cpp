#include <sstream>

#include "cli/formats.h"

namespace corvane::cli {

std::string DocumentAsJson(const Json& document) {
  std::ostringstream json;
  document.Write(json);
  json << "\n";
  return json.str();
}

WriteOutcome WriteDocument(const Json& document, OutputFormat format, const OutputTarget& target) {
  switch (format) {
    case OutputFormat::Json: return WriteOutput(target, DocumentAsJson(document));
    case OutputFormat::Csv: return WriteFolder(target, DocumentAsCsv(document));
    case OutputFormat::Sqlite: break;
  }
  return WriteOutcome::Failed("this output format is not written from one document");
}

}  // namespace corvane::cli
