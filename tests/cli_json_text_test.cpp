// The program's JSON text written part by part (cli/json_text.h): the layout of every kind of
// value, the escapes, texts given in UTF-16, the pieces it hands its output and an output that
// fails; the tape that holds parts back (cli/json_tape.h) and the tree they build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/json.h"
#include "cli/json_sink.h"
#include "cli/json_tape.h"
#include "cli/json_text.h"
#include "com/bstr.h"

namespace corvane::testing {
namespace {

using cli::Json;
using cli::JsonSink;
using cli::JsonTape;
using cli::JsonTextWriter;
using Layout = JsonSink::Layout;

// The document of an import in small: every layout the program writes.
void Document(JsonSink& out) {
  out.BeginObject();
  out.Key("run");
  out.BeginObject();
  out.Key("name");
  out.String(std::string_view("PLANT"));
  out.Key("scale_factor");
  out.Number(0.001);
  out.Key("none");
  out.Null();
  out.EndObject();
  out.Key("streams");
  out.BeginArray(Layout::kLines);
  out.BeginObject();
  out.Key("id");
  out.String(std::u16string_view(u"S1"));
  out.Key("results");
  out.BeginArray(Layout::kLines);
  for (const char16_t* name : {u"MASSFLMX", u"TEMP"}) {
    out.BeginArray(Layout::kFlat);
    out.String(std::u16string_view(name));
    out.String(std::u16string_view(u"1.5"));
    out.String(std::u16string_view(u"\u00b0C"));
    out.String(std::u16string_view(u""));
    out.EndArray();
  }
  // Rows in one step: beyond ASCII, plain, with an escape, none.
  const std::u16string_view rows[][4] = {
      {u"PRES", u"2", u"\u00b0C", u""}, {u"PRES", u"2", u"bar", u"WATER"}, {u"Q", u"a\"b", u"", u"\t"}};
  for (const auto& row : rows) out.Strings(row);
  out.Strings({});
  out.EndArray();
  out.EndObject();
  out.BeginObject();
  out.Key("id");
  out.String(std::string_view("S2"));
  out.Key("results");
  out.BeginArray(Layout::kLines);
  out.EndArray();
  out.Key("connectivity");
  out.BeginArray(Layout::kFlat);
  out.String(std::string_view("F"));
  out.Bool(true);
  out.Bool(false);
  out.EndArray();
  out.EndObject();
  out.EndArray();
  out.Key("messages");
  out.BeginArray(Layout::kLines);
  out.EndArray();
  out.Key("empty");
  out.BeginObject();
  out.EndObject();
  out.EndObject();
}

constexpr const char* kDocumentText = R"({
  "run": {
    "name": "PLANT",
    "scale_factor": 0.001,
    "none": null
  },
  "streams": [
    {
      "id": "S1",
      "results": [
        ["MASSFLMX", "1.5", "°C", ""],
        ["TEMP", "1.5", "°C", ""],
        ["PRES", "2", "°C", ""],
        ["PRES", "2", "bar", "WATER"],
        ["Q", "a\"b", "", "\t"],
        []
      ]
    },
    {
      "id": "S2",
      "results": [],
      "connectivity": ["F", true, false]
    }
  ],
  "messages": [],
  "empty": {}
})";

std::string Written(void (*make)(JsonSink&), std::size_t piece_bytes = JsonTextWriter::kPieceBytes) {
  std::string text;
  JsonTextWriter writer([&text](std::string_view piece) { return text.append(piece), true; }, piece_bytes);
  make(writer);
  EXPECT_TRUE(writer.Finish());
  return text;
}

TEST(JsonText, EveryLayoutIsWrittenAsTheTreeIs) {
  EXPECT_EQ(Written(Document), kDocumentText);
  cli::JsonTreeSink tree;
  Document(tree);
  EXPECT_EQ(cli::JsonText(tree.value()), kDocumentText) << "the tree built from the parts";
}

TEST(JsonText, TextsAreEscapedAsJsonRequires) {
  struct Case {
    std::string utf8;
    std::string text;
  };
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"back\\slash", R"("back\\slash")"},
      {"line\nfeed\rreturn\ttab", R"("line\nfeed\rreturn\ttab")"},
      {std::string("nul\0bell\x07unit\x1f", 14), R"("nul\u0000bell\u0007unit\u001f")"},
      {"delete\x7f stays", "\"delete\x7f stays\""},
      {"\xc3\xa9\xe2\x82\xac", "\"\xc3\xa9\xe2\x82\xac\""},
      {"an escape\tthen \xc3\xa9", "\"an escape\\tthen \xc3\xa9\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(cli::JsonText(Json(c.utf8)), c.text) << "given in UTF-8";
    std::string from_utf16;
    JsonTextWriter writer([&](std::string_view piece) { return from_utf16.append(piece), true; });
    const std::u16string utf16 = com::Utf16FromUtf8(c.utf8);
    writer.String(std::u16string_view(utf16));
    writer.Finish();
    EXPECT_EQ(from_utf16, c.text) << "given in UTF-16";
    std::string row;
    JsonTextWriter rows([&](std::string_view piece) { return row.append(piece), true; });
    const std::u16string_view texts[] = {u"plain", utf16, utf16};
    rows.Strings(texts);
    rows.Finish();
    EXPECT_EQ(row, "[\"plain\", " + c.text + ", " + c.text + "]") << "in a row of texts";
  }
  std::string lone;
  JsonTextWriter writer([&](std::string_view piece) { return lone.append(piece), true; });
  const char16_t surrogate[] = {u'a', 0xD800, u'b'};
  writer.String(std::u16string_view(surrogate, 3));
  writer.Finish();
  EXPECT_EQ(lone, "\"" + com::Utf8FromUtf16(std::u16string_view(surrogate, 3)) + "\"")
      << "a lone surrogate converted as the platform converts it";
}

TEST(JsonText, TheOutputGetsLargePiecesAndTheRestAtTheEnd) {
  std::vector<std::string> pieces;
  JsonTextWriter writer([&](std::string_view piece) { return pieces.emplace_back(piece), true; }, 64);
  Document(writer);
  writer.Finish("\n");
  std::string whole;
  for (const std::string& piece : pieces) whole += piece;
  EXPECT_EQ(whole, std::string(kDocumentText) + "\n");
  ASSERT_GT(pieces.size(), 2u);
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) EXPECT_GE(pieces[i].size(), 64u) << "piece " << i;
  EXPECT_EQ(Written(Document, JsonTextWriter::kWhole), kDocumentText) << "one piece, at the end";
}

TEST(JsonText, AnOutputThatFailsGetsNothingMore) {
  int calls = 0;
  JsonTextWriter writer([&](std::string_view) { return ++calls, false; }, 64);
  Document(writer);
  EXPECT_TRUE(writer.Failed());
  EXPECT_FALSE(writer.Finish());
  EXPECT_EQ(calls, 1) << "the first refused piece is the last handed over";
}

TEST(JsonTape, PartsHeldBackComeOutAsTheyWentIn) {
  JsonTape tape;
  EXPECT_TRUE(tape.empty());
  Document(tape);
  EXPECT_FALSE(tape.empty());
  std::string text;
  JsonTextWriter writer([&](std::string_view piece) { return text.append(piece), true; });
  tape.Replay(writer);
  writer.Finish();
  EXPECT_EQ(text, kDocumentText);
  cli::JsonTreeSink tree;
  tape.Replay(tree);
  EXPECT_EQ(cli::JsonText(tree.value()), kDocumentText);
  JsonTape numbers;
  for (double v : {0.1, -0.0, 1e300, 5e-324}) numbers.Number(v);
  cli::JsonTreeSink kept;
  kept.BeginArray(Layout::kFlat);
  numbers.Replay(kept);
  kept.EndArray();
  EXPECT_EQ(cli::JsonText(kept.value()), "[0.1, -0, 1e+300, 5e-324]") << "numbers kept to the bit";
}

}  // namespace
}  // namespace corvane::testing
