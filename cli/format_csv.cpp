#include "cli/formats.h"

#include <sstream>

namespace corvane::cli {

namespace {

void Field(std::ostream& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out << text;
    return;
  }
  out.put('"');
  for (char c : text) {
    if (c == '"') out.put('"');
    out.put(c);
  }
  out.put('"');
}

std::string Scalar(const Json* value) {
  if (!value || value->IsNull()) return {};
  if (const std::string* s = value->AsString()) return *s;
  if (const double* d = value->AsNumber()) return NumberText(*d);
  if (const bool* b = value->AsBool()) return *b ? "true" : "false";
  std::ostringstream text;
  value->Write(text);
  return text.str();
}

void Row(std::ostream& out, std::initializer_list<std::string_view> fields) {
  bool first = true;
  for (std::string_view f : fields) {
    if (!first) out.put(',');
    first = false;
    Field(out, f);
  }
  out << "\r\n";
}

void ResultRows(std::ostream& out, const Json& document, std::string_view section) {
  const Json* items = document.Find(section);
  if (!items || !items->IsArray()) return;
  for (const Json& item : items->array()) {
    std::string id = Scalar(item.Find("id"));
    if (const Json* results = item.Find("results"); results && results->IsArray()) {
      for (const Json& row : results->array()) {
        const auto& r = row.array();
        Row(out, {section, id, Scalar(&r[0]), Scalar(&r[1]), Scalar(&r[2]), Scalar(&r[3])});
      }
    }
    if (const Json* connections = item.Find("connectivity"); connections && connections->IsArray()) {
      for (const Json& row : connections->array()) {
        const auto& r = row.array();
        const bool* flag = r[2].AsBool();
        bool inlet = flag && *flag;
        Row(out, {"connectivity", id, Scalar(&r[0]), inlet ? "inlet" : "outlet", Scalar(&r[1]), Scalar(&r[3])});
      }
    }
  }
}

}  // namespace

std::string DocumentAsCsv(const Json& document) {
  std::ostringstream out;
  Row(out, {"section", "id", "name", "value", "units", "component"});
  if (const Json* run = document.Find("run")) {
    for (const char* key : {"name", "date", "description", "scale_factor"}) Row(out, {"run", "", key, Scalar(run->Find(key)), "", ""});
  }
  for (const char* section : {"components", "streams", "blocks"}) ResultRows(out, document, section);
  if (const Json* sheets = document.Find("sheet_connections"); sheets && sheets->IsArray()) {
    for (const Json& row : sheets->array()) {
      const auto& r = row.array();
      Row(out, {"sheet_connections", Scalar(&r[0]), Scalar(&r[1]), Scalar(&r[2]), "", ""});
    }
  }
  return out.str();
}

}  // namespace corvane::cli
