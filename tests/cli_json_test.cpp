// The program's JSON numbers: doubles in their shortest round-trip form, singles in the shortest
// form of the single (what the reader answered), never a float artefact.
#include <gtest/gtest.h>

#include <simdjson.h>

#include <limits>
#include <sstream>

#include "cli/json.h"
#include "tests/support/corvane_fixture.h"

namespace corvane::testing {
namespace {

using cli::Json;

std::string Written(const Json& value) {
  std::ostringstream out;
  value.Write(out);
  return out.str();
}

TEST(JsonNumbers, ASingleIsWrittenInItsShortestForm) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.9f, "0.9"},       {0.3f, "0.3"},          {-0.25f, "-0.25"},   {12.345f, "12.345"},
      {0.0f, "0"},         {-0.65000010f, "-0.6500001"}, {3.14159274f, "3.1415927"}, {1e-8f, "1e-08"},
      {0.12345678f, "0.12345678"}, {123456.79f, "123456.79"},
      {std::numeric_limits<float>::infinity(), "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Written(Json::Single(c.value)), c.text);
  }
  EXPECT_EQ(Written(Json(0.9)), "0.9") << "a double is written shortest";
  EXPECT_EQ(Written(Json(static_cast<double>(0.9f))), "0.8999999761581421") << "what a single widened shows";
}

// The sample's drawing comes out in the numbers its file gives, divided by 1000.
TEST_F(CorvaneTest, DrawingNumbersComeOutAsTheDrawingGivesThem) {
  ProgramResult result = Corvane({"import", SampleRun(), "--drawing", SampleDrawing().string()});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  simdjson::dom::parser parser;
  simdjson::padded_string text(result.out);
  simdjson::dom::element document;
  ASSERT_EQ(parser.parse(text).get(document), simdjson::SUCCESS);
  simdjson::dom::element main = document["flowsheets"].at(0);
  simdjson::dom::element feed = main["streams"].at(0);
  EXPECT_EQ(std::string_view(feed["id"]), "FEED");
  EXPECT_EQ(double(feed["x"]), 0.9);
  EXPECT_EQ(double(feed["points"].at(0).at(0)), 0.3);
  EXPECT_EQ(double(feed["points"].at(0).at(1)), 4.8);
  std::string drawing = result.out.substr(result.out.find("\"flowsheets\""));
  EXPECT_EQ(drawing.find("0.8999999"), std::string::npos);
  EXPECT_EQ(drawing.find("00000"), std::string::npos) << "no float artefact anywhere in the drawing";
}

}  // namespace
}  // namespace corvane::testing
