#include "cli/report_page.h"

#include <sstream>

#include "cli/svg_text.h"

namespace corvane::cli {

// The page's style and script (cli/report/, built into the program).
extern const char kReportCss[];
extern const char kReportScript[];

namespace {

// Nothing may be fetched: the page is whole as it is.
constexpr const char* kPolicy =
    "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; img-src data:; base-uri 'none'; "
    "form-action 'none'";

std::string TextOf(const Json* value) {
  if (!value) return {};
  if (const std::string* text = value->AsString()) return *text;
  if (const double* number = value->AsNumber()) return NumberText(*number);
  return {};
}

// The data the script shows: the document without the drawn geometry (the pictures hold it),
// the flowsheets' names, the stream kinds and where the run came from.
Json PageData(const Json& document, const StreamKinds& kinds, const ReportSource& source) {
  Json data = Json::MakeObject();
  for (const auto& [key, value] : document.object()) {
    if (key != "flowsheets") data.Set(key, value);
  }
  Json names = Json::MakeArray();
  if (const Json* sheets = document.Find("flowsheets"); sheets && sheets->IsArray()) {
    for (const Json& sheet : sheets->array()) names.Append(sheet.Find("name") ? *sheet.Find("name") : Json());
  }
  data.Set("drawn_flowsheets", std::move(names));
  Json kind_of = Json::MakeObject();
  for (const auto& [id, kind] : kinds) kind_of.Set(id, kind);
  data.Set("stream_kinds", std::move(kind_of));
  Json from = Json::MakeObject();
  from.Set("run", source.run);
  from.Set("drawing", source.drawing.empty() ? Json() : Json(source.drawing));
  from.Set("status", source.status);
  data.Set("source", std::move(from));
  return data;
}

void WriteHeader(std::ostream& out, const Json& document, const ReportSource& source) {
  const Json* run = document.Find("run");
  const std::string name = run ? TextOf(run->Find("name")) : std::string();
  out << "<header id=\"run\">\n<h1>Run <span id=\"run-name\">" << XmlEscaped(name.empty() ? "(no name)" : name)
      << "</span></h1>\n<p id=\"run-description\">" << XmlEscaped(run ? TextOf(run->Find("description")) : "")
      << "</p>\n<dl>";
  auto fact = [&](const char* what, const std::string& value, const char* id) {
    out << "<div><dt>" << what << "</dt><dd id=\"" << id << "\">" << XmlEscaped(value) << "</dd></div>";
  };
  fact("date", run ? TextOf(run->Find("date")) : "", "run-date");
  fact("scale factor", run ? TextOf(run->Find("scale_factor")) : "", "run-scale");
  fact("summary file", source.run, "run-file");
  fact("drawing", source.drawing.empty() ? "none" : source.drawing, "run-drawing");
  fact("imported", source.status == 0 ? "every call answered" : "some calls failed (see Errors)", "run-status");
  out << "</dl>\n</header>\n";
}

void WriteFlowsheets(std::ostream& out, const Json& document, const StreamKinds& kinds) {
  const Json* sheets = document.Find("flowsheets");
  if (!sheets || !sheets->IsArray()) return;
  int n = 0;
  for (const Json& sheet : sheets->array()) {
    SvgOptions options;
    options.standalone = false;
    options.id_prefix = "sheet" + std::to_string(++n) + "-";
    out << "<div class=\"sheet\" data-sheet=\"" << XmlEscaped(TextOf(sheet.Find("name"))) << "\" hidden>\n"
        << FlowsheetSvg(sheet, kinds, options) << "</div>\n";
  }
}

}  // namespace

std::string JsonForScript(const Json& document) {
  std::ostringstream text;
  document.Write(text);
  std::string json = text.str();
  std::string safe;
  safe.reserve(json.size() + json.size() / 16);
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (c == '<') {
      safe += "\\u003c";
    } else if (c == '>') {
      safe += "\\u003e";
    } else if (c == '&') {
      safe += "\\u0026";
    } else if (c == '\xE2' && i + 2 < json.size() && json[i + 1] == '\x80' && (json[i + 2] == '\xA8' || json[i + 2] == '\xA9')) {
      safe += json[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      safe += c;
    }
  }
  return safe;
}

std::string ReportPage(const Json& document, const StreamKinds& kinds, const ReportSource& source) {
  const Json* run = document.Find("run");
  const std::string name = run ? TextOf(run->Find("name")) : std::string();
  std::ostringstream out;
  out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      << "<meta http-equiv=\"Content-Security-Policy\" content=\"" << kPolicy << "\">\n"
      << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      << "<meta name=\"generator\" content=\"corvane report\">\n"
      << "<title>Run " << XmlEscaped(name) << " - corvane report</title>\n<style>\n"
      << kReportCss << "</style>\n</head>\n<body>\n";
  WriteHeader(out, document, source);
  out << "<div id=\"page\">\n"
         "<nav id=\"navigation\" aria-label=\"Items of the run\">\n"
         "<label for=\"search\">Search keys and IDs</label>\n"
         "<input id=\"search\" type=\"search\" placeholder=\"a key or an ID\" autocomplete=\"off\">\n"
         "<ol id=\"search-results\" aria-live=\"polite\"></ol>\n"
         "<div id=\"item-lists\"></div>\n"
         "</nav>\n"
         "<main id=\"view\">\n"
         "<div id=\"breadcrumb\" aria-label=\"Flowsheet\"></div>\n"
         "<div id=\"flowsheets\">\n";
  WriteFlowsheets(out, document, kinds);
  out << "</div>\n"
         "<p id=\"no-drawing\" hidden>No drawing was given: the blocks and streams are listed on the left.</p>\n"
         "</main>\n"
         "<aside id=\"details\" aria-live=\"polite\"><p class=\"hint\">Click a block, a stream or a component to "
         "see its results and connections.</p></aside>\n"
         "</div>\n"
         "<section id=\"components\"><h2>Components</h2></section>\n"
         "<section id=\"messages\"><h2>Messages</h2></section>\n"
         "<section id=\"errors\"><h2>Errors</h2></section>\n"
         "<script type=\"application/json\" id=\"run-data\">"
      << JsonForScript(PageData(document, kinds, source)) << "</script>\n<script>\n"
      << kReportScript << "</script>\n</body>\n</html>\n";
  return out.str();
}

}  // namespace corvane::cli
