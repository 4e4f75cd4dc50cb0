// corvane report: one self-contained page that fetches nothing, the run's texts escaped wherever
// they stand, its data readable back exactly, and the statuses of the import. (How the page
// behaves in a browser: tests/browser/report_test.py.)
#include <simdjson.h>

#include <regex>

#include "cli/report_page.h"
#include "tests/support/bkpread_library.h"
#include "tests/support/corvane_fixture.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++count;
  return count;
}

// The text of the page's data script.
std::string DataScript(const std::string& page) {
  const std::string start = "<script type=\"application/json\" id=\"run-data\">";
  std::size_t from = page.find(start);
  if (from == std::string::npos) return {};
  from += start.size();
  return page.substr(from, page.find("</script>", from) - from);
}

using ReportTest = CorvaneTest;

TEST_F(ReportTest, ThePageIsWholeAndFetchesNothing) {
  const fs::path page = out_folder / "plant.html";
  ProgramResult result = Corvane({"report", SampleRun(), "--drawing", SampleDrawing().string(), "-o", page.string()});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::string html = ReadWholeFile(page);
  EXPECT_EQ(html.rfind("<!DOCTYPE html>\n<html lang=\"en\">", 0), 0u);
  EXPECT_NE(html.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src "
                      "'unsafe-inline'; script-src 'unsafe-inline'; img-src data:; base-uri 'none'; form-action 'none'\">"),
            std::string::npos);
  EXPECT_EQ(Count(html, "<script"), 2u);
  EXPECT_EQ(Count(html, "<style"), 1u);
  for (const char* fetching : {"<link", "<img", "<iframe", "src=", "href=\"http", "url(http", "@import", "fetch(", "XMLHttpRequest"})
    EXPECT_EQ(html.find(fetching), std::string::npos) << fetching;
  // Every flowsheet drawn as `corvane draw` draws it, its markers named apart from the others'.
  EXPECT_EQ(Count(html, "<svg xmlns=\"http://www.w3.org/2000/svg\""), 2u);
  EXPECT_EQ(html.find("<?xml"), std::string::npos);
  EXPECT_EQ(Count(html, "id=\"sheet1-arrow-material\""), 1u);
  EXPECT_EQ(Count(html, "id=\"sheet2-arrow-material\""), 1u);
  EXPECT_NE(html.find("<div class=\"sheet\" data-sheet=\"B1\" hidden>"), std::string::npos);
  EXPECT_NE(html.find("<g class=\"block\" data-id=\"COL1\" data-icon=\"COLUMN\">"), std::string::npos);

  // The data holds the import's document, every item and result, readable back as it was.
  ProgramResult json = Corvane({"import", SampleRun(), "--drawing", SampleDrawing().string()});
  simdjson::dom::parser parser, data_parser;
  simdjson::dom::element document, data;
  ASSERT_EQ(parser.parse(simdjson::padded_string(json.out)).get(document), simdjson::SUCCESS);
  ASSERT_EQ(data_parser.parse(simdjson::padded_string(DataScript(html))).get(data), simdjson::SUCCESS);
  for (const char* section : {"run", "components", "streams", "blocks", "sheet_connections", "messages", "errors"})
    EXPECT_EQ(simdjson::to_string(data[section]), simdjson::to_string(document[section])) << section;
  EXPECT_EQ(simdjson::to_string(data["drawn_flowsheets"]), "[\"Main\",\"B1\"]");
  EXPECT_EQ(std::string_view(data["source"]["run"]), SampleRun());
}

TEST_F(ReportTest, DataInTheScriptCannotEndItAndReadsBackExactly) {
  cli::Json document = cli::Json::MakeObject();
  const std::string hostile = "</script><script>alert(1)</script><!-- & -->\xE2\x80\xA8\xE2\x80\xA9\"\\";
  document.Set("id", hostile);
  std::string text = cli::JsonForScript(document);
  for (const char* raw : {"<", ">", "&", "\xE2\x80\xA8", "\xE2\x80\xA9"}) EXPECT_EQ(text.find(raw), std::string::npos) << raw;
  EXPECT_NE(text.find("\\u003c/script\\u003e"), std::string::npos) << text;
  EXPECT_NE(text.find("\\u2028\\u2029"), std::string::npos) << text;
  simdjson::dom::parser parser;
  simdjson::dom::element read;
  ASSERT_EQ(parser.parse(simdjson::padded_string(text)).get(read), simdjson::SUCCESS);
  EXPECT_EQ(std::string_view(read["id"]), hostile);
}

// A run whose stream ID is markup: in the page it is text wherever it stands.
TEST_F(ReportTest, AnIdThatIsMarkupIsEscapedWhereverItStands) {
  const std::string hostile = "<b onclick=\\\"x()\\\">FEED</b></script><!--";
  const std::string shown = "<b onclick=\"x()\">FEED</b></script><!--";
  auto copy = [&](const fs::path& from, const std::string& name) {
    std::string text = std::regex_replace(ReadWholeFile(from), std::regex("\"FEED\""), "\"" + hostile + "\"");
    return env.WriteFile(name, text);
  };
  const fs::path run = copy(SampleRun(), "hostile.sum.json"), drawing = copy(SampleDrawing(), "hostile.drawing.json");
  const fs::path page = out_folder / "hostile.html";
  ProgramResult result = Corvane({"report", run.string(), "--drawing", drawing.string(), "-o", page.string()});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const std::string html = ReadWholeFile(page);
  EXPECT_EQ(html.find(shown), std::string::npos);
  EXPECT_EQ(html.find("<b onclick"), std::string::npos);
  EXPECT_EQ(Count(html, "</script>"), 2u);
  EXPECT_EQ(Count(html, "<!--"), 0u);
  EXPECT_NE(html.find("data-id=\"&lt;b onclick=&quot;x()&quot;&gt;FEED&lt;/b&gt;&lt;/script&gt;&lt;!--\""), std::string::npos);
  EXPECT_NE(DataScript(html).find("\"\\u003cb onclick=\\\"x()\\\"\\u003eFEED\\u003c/b\\u003e\\u003c/script\\u003e\\u003c!--\""),
            std::string::npos);
}

TEST_F(ReportTest, StatusesAreTheImportsAndNothingIsLeftOfAReportNotWritten) {
  const fs::path page = out_folder / "report.html";
  struct Case {
    std::string name;
    std::vector<std::string> arguments;
    int status;
    bool written;
  };
  const fs::path missing = env.Folder() / "missing.sum.json";
  const Case cases[] = {
      {"without a drawing", {"report", SampleRun(), "-o", page.string()}, 0, true},
      {"a drawing that cannot be loaded",
       {"report", SampleRun(), "--drawing", (env.Folder() / "none.drawing.json").string(), "-o", page.string()}, 3, true},
      {"a run that cannot be opened", {"report", missing.string(), "-o", page.string()}, 1, false},
      {"the run as the output", {"report", SampleRun(), "-o", SampleRun()}, 2, false},
      {"a folder as the output", {"report", SampleRun(), "-o", out_folder.string()}, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(page);
    ProgramResult result = Corvane(c.arguments);
    EXPECT_EQ(result.exit_status, c.status) << result.err;
    EXPECT_EQ(fs::exists(page), c.written);
  }
  EXPECT_EQ(Corvane({"report", SampleRun(), "-o", SampleRun()}).err,
            "corvane: the output " + SampleRun() + " is the run of this report; name another file\n");
  ProgramResult unloaded = Corvane({"report", SampleRun(), "--drawing", (env.Folder() / "none.drawing.json").string(),
                                    "-o", page.string()});
  EXPECT_NE(DataScript(ReadWholeFile(page)).find("\"call\": \"OpenGraphicsFile\""), std::string::npos);
  EXPECT_NE(ReadWholeFile(page).find("some calls failed (see Errors)"), std::string::npos);
  ProgramResult to_stdout = Corvane({"report", SampleRun()});
  EXPECT_EQ(to_stdout.exit_status, 0);
  EXPECT_EQ(to_stdout.out.rfind("<!DOCTYPE html>", 0), 0u);
}

}  // namespace
}  // namespace corvane::testing
