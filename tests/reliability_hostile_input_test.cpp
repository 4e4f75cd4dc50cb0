// Hostile input end to end: `corvane import` over runs and drawings that are empty, cut short at
// every structural point of the sample, of the wrong types, huge, deeply nested, not UTF-8 or not
// in the code page; a link or a folder where the log goes; setting files missing or unreadable;
// paths of 256 and 257 characters. Each gives the component's message or a clear error, a
// non-zero exit where the run could not be read, no crash, no sanitizer report and nothing left
// behind in the output folder.
#include <gtest/gtest.h>
#include <simdjson.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/bkpread_library.h"
#include "tests/support/file_text.h"
#include "tests/support/host_env.h"
#include "tests/support/program.h"
#include "tests/support/sample_plant.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

std::string Repeat(const std::string& part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

std::string FailedToRetrieve(const std::string& run) {
  return "corvane: Failed to retrieve results from " + run +
         "\r\nPlease verify that this file contains converged results.\n";
}

// `text` cut just after every "{", "[" and "," down to `max_depth` levels of nesting (each member
// and each list entry down there), inside its first text, before a number and before its last brace.
std::vector<std::pair<std::string, std::string>> Truncations(const std::string& text, int max_depth) {
  std::vector<std::pair<std::string, std::string>> cuts;
  int depth = 0;
  bool in_text = false, escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_text) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_text = false;
      continue;
    }
    if (c == '"') {
      in_text = true;
    } else if (c == '{' || c == '[') {
      ++depth;
      if (depth <= max_depth) cuts.emplace_back("cut after byte " + std::to_string(i), text.substr(0, i + 1));
    } else if (c == '}' || c == ']') {
      --depth;
    } else if (c == ',' && depth <= max_depth) {
      cuts.emplace_back("cut after byte " + std::to_string(i), text.substr(0, i + 1));
    }
  }
  cuts.emplace_back("cut inside a text", text.substr(0, text.find('"', text.find(':')) + 3));
  std::size_t digits = 0;
  while (digits + 1 < text.size() && !(std::isdigit(static_cast<unsigned char>(text[digits])) &&
                                       std::isdigit(static_cast<unsigned char>(text[digits + 1]))))
    ++digits;
  cuts.emplace_back("cut inside a number", text.substr(0, digits + 1));
  cuts.emplace_back("the last brace missing", text.substr(0, text.rfind('}')));
  return cuts;
}

class HostileInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sample_ = ReadWholeFile(SourceDir() / "samples" / "plant.sum.json");
    drawing_ = ReadWholeFile(SourceDir() / "samples" / "plant.drawing.json");
    ASSERT_FALSE(sample_.empty());
    ASSERT_FALSE(drawing_.empty());
    fs::create_directories(out_folder_);
  }

  ProgramResult Corvane(const std::vector<std::string>& arguments) {
    ProgramResult result = RunCorvane(arguments, {{"CORVANE_REGISTRY", (env_.Folder() / "registry").string()},
                                                  {"TEMP", env_.TempFolder().string()}});
    EXPECT_NE(result.exit_status, -1) << "the program crashed: " << result.err;
    for (const char* report : {"Sanitizer", "runtime error:", "==ERROR", "LeakSanitizer"})
      EXPECT_EQ(result.err.find(report), std::string::npos) << "a sanitizer report: " << result.err;
    return result;
  }

  // Imports `run` and expects it refused: exit status 1, `message` on standard error, no output.
  void ExpectRefused(const std::vector<std::string>& arguments, const std::string& message) {
    const fs::path out = out_folder_ / "run.json";
    std::vector<std::string> all = arguments;
    all.insert(all.end(), {"-o", out.string()});
    ProgramResult result = Corvane(all);
    EXPECT_EQ(result.exit_status, 1) << result.err;
    EXPECT_NE(result.err.find(message), std::string::npos) << "expected: " << message << "\nfound: " << result.err;
    EXPECT_TRUE(OutputEntries().empty()) << "no output file is left behind";
  }

  std::vector<std::string> OutputEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(out_folder_)) names.push_back(entry.path().filename().string());
    return names;
  }

  fs::path Write(const std::string& name, const std::string& text) const { return env_.WriteFile(name, text); }

  HostEnvironment env_{false};
  fs::path out_folder_ = env_.Folder() / "out";
  std::string sample_, drawing_;
};

TEST_F(HostileInputTest, BadRunsAreRefusedWithTheComponentsMessage) {
  std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", ""},
      {"blanks only", "  \n\t\n"},
      {"not JSON", "summary of MEOH1\n"},
      {"a list, not an object", "[" + sample_ + "]"},
      {"the run of the wrong type", "{\"format\": \"corvane-summary\", \"version\": 1, \"run\": 12}"},
      {"streams as an object", "{\"format\": \"corvane-summary\", \"version\": 1, \"streams\": {}}"},
      {"a value as a text", "{\"format\": \"corvane-summary\", \"version\": 1, \"streams\": [{\"id\": \"S1\", "
                            "\"type\": \"MATERIAL\", \"values\": [{\"property\": \"TEMP\", \"value\": \"300\"}]}]}"},
      {"another format", "{\"format\": \"corvane-drawing\", \"version\": 1}"},
      {"another version", "{\"format\": \"corvane-summary\", \"version\": 2}"},
      {"a number beyond a double", "{\"format\": \"corvane-summary\", \"version\": 1e999}"},
      {"an integer beyond 32 bits",
       "{\"format\": \"corvane-summary\", \"version\": 1, \"run\": {\"version\": 2147483648}}"},
      {"32768 streams", "{\"format\": \"corvane-summary\", \"version\": 1, \"streams\": [" +
                            Repeat("{\"id\": \"S\", \"type\": \"HEAT\"},", 32767) +
                            "{\"id\": \"S\", \"type\": \"HEAT\"}]}"},
      {"deeply nested", "{\"format\": \"corvane-summary\", \"version\": 1, \"run\": {\"title\": " +
                            Repeat("[", 100000) + Repeat("]", 100000) + "}}"},
      {"a name that is not UTF-8", "{\"format\": \"corvane-summary\", \"version\": 1, \"streams\": "
                                   "[{\"id\": \"S\xff\", \"type\": \"MATERIAL\"}]}"},
      {"an overlong UTF-8 form", "{\"format\": \"corvane-summary\", \"version\": 1, \"run\": "
                                 "{\"name\": \"\xc0\xaf\"}}"},
      {"names that meet in the code page", "{\"format\": \"corvane-summary\", \"version\": 1, \"components\": "
                                           "[{\"id\": \"\xce\xa9\x31\"}, {\"id\": \"\xce\xa8\x31\"}]}"},
      {"a text holding U+0000", "{\"format\": \"corvane-summary\", \"version\": 1, \"run\": {\"name\": \"A\\u0000\"}}"},
      {"a raw control character", "{\"format\": \"corvane-summary\", \"version\": 1, \"run\": {\"name\": \"A\x01\"}}"},
      {"more after the object", sample_ + "{}"},
  };
  for (auto& cut : Truncations(sample_, 3)) cases.push_back(std::move(cut));
  for (const auto& [name, content] : cases) {
    SCOPED_TRACE(name);
    const std::string run = Write("bad.sum.json", content).string();
    ExpectRefused({"import", run}, FailedToRetrieve(run));
  }
}

TEST_F(HostileInputTest, ANameOutsideTheCodePageIsImportedAsTheCodePageHasIt) {
  const std::string run = Write("greek.sum.json", "{\"format\": \"corvane-summary\", \"version\": 1, \"streams\": "
                                                  "[{\"id\": \"S\xce\xa9\", \"type\": \"MATERIAL\"}]}")
                              .string();
  const fs::path out = out_folder_ / "greek.json";
  ProgramResult result = Corvane({"import", run, "-o", out.string()});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  simdjson::dom::parser parser;
  simdjson::dom::element document;
  ASSERT_EQ(parser.parse(simdjson::padded_string(ReadWholeFile(out))).get(document), simdjson::SUCCESS);
  std::string_view id;
  ASSERT_EQ(document["streams"].at(0)["id"].get(id), simdjson::SUCCESS);
  EXPECT_EQ(id, "S?");
}

TEST_F(HostileInputTest, ALinkOrAFolderInPlaceOfTheLogIsRefused) {
  const std::string run = (SourceDir() / "samples" / "plant.sum.json").string();
  const fs::path log = env_.TempFolder() / "SFT.LOG";
  const std::string message = "corvane: Error opening log file " + env_.TempFolder().string() + "\\SFT.LOG";
  Write("elsewhere", "precious");
  struct Case {
    const char* name;
    void (*make)(const fs::path& log, const fs::path& elsewhere);
  };
  const Case cases[] = {
      {"a link to a file", [](const fs::path& l, const fs::path& e) { fs::create_symlink(e, l); }},
      {"a link to nothing", [](const fs::path& l, const fs::path& e) { fs::create_symlink(e.string() + ".none", l); }},
      {"a folder", [](const fs::path& l, const fs::path&) { fs::create_directory(l); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(log);
    c.make(log, env_.Folder() / "elsewhere");
    ExpectRefused({"import", run}, message);
    EXPECT_EQ(ReadWholeFile(env_.Folder() / "elsewhere"), "precious") << "the link's target is untouched";
    EXPECT_FALSE(fs::exists(env_.Folder() / "elsewhere.none")) << "nothing is created through a link";
  }
}

TEST_F(HostileInputTest, SettingFilesMissingOrUnusableAreRefused) {
  const std::string run = (SourceDir() / "samples" / "plant.sum.json").string();
  const fs::path missing = env_.Folder() / "none" / "units.cfg";
  const fs::path folder = env_.Folder() / "folder.cfg";
  fs::create_directories(folder);
  const fs::path garbage = Write("garbage.cfg", "this is not a settings file\n");
  struct Case {
    std::string name, option, path, message;
  };
  std::vector<Case> cases = {
      {"units missing", "--units", missing.string(), "corvane: Cannot find file " + missing.string() + "\n"},
      {"properties missing", "--properties", missing.string(), "corvane: Cannot find file " + missing.string() + "\n"},
      {"units a folder", "--units", folder.string(), "corvane: Cannot find file " + folder.string() + "\n"},
      {"properties not settings", "--properties", garbage.string(), FailedToRetrieve(run)},
      {"units not settings", "--units", garbage.string(), FailedToRetrieve(run)},
  };
  if (geteuid() != 0) {  // permissions do not bind the superuser
    const fs::path locked = Write("locked.cfg", ReadWholeFile(BundledUnitsFile()));
    chmod(locked.c_str(), 0);
    cases.push_back({"units unreadable", "--units", locked.string(), FailedToRetrieve(run)});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRefused({"import", run, c.option, c.path}, c.message);
  }
}

// The component takes a run path of at most 256 characters; corvane hands it a longer one through
// a name it can take, so every length imports alike.
TEST_F(HostileInputTest, ARunPathOfAnyLengthIsImported) {
  const fs::path base = env_.Folder() / "p";
  std::string reference;
  for (std::size_t length : {std::size_t{256}, std::size_t{257}, std::size_t{600}}) {
    SCOPED_TRACE(length);
    // base / <filler> / plant.sum.json, the filler sized to make the whole path `length` long.
    const std::size_t fixed = base.string().size() + 1 + 1 + std::string("plant.sum.json").size();
    ASSERT_LT(fixed, length);
    std::string filler(length - fixed, 'd');
    for (std::size_t at = 200; at < filler.size(); at += 200) filler[at] = '/';  // names of at most 255 bytes
    const fs::path run = base / filler / "plant.sum.json";
    ASSERT_EQ(run.string().size(), length);
    fs::create_directories(run.parent_path());
    fs::copy_file(SourceDir() / "samples" / "plant.sum.json", run, fs::copy_options::overwrite_existing);
    const fs::path out = out_folder_ / "long.json";
    ProgramResult result = Corvane({"import", run.string(), "-o", out.string()});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(OutputEntries(), std::vector<std::string>{"long.json"});
    if (reference.empty()) reference = ReadWholeFile(out);
    EXPECT_EQ(ReadWholeFile(out), reference);
    fs::remove(out);
  }
}

TEST_F(HostileInputTest, BadDrawingsAreReportedAndTheRunIsStillImported) {
  const std::string run = (SourceDir() / "samples" / "plant.sum.json").string();
  const std::string head = "{\"format\": \"corvane-drawing\", \"version\": 1, \"flowsheets\": [{\"name\": \"Main\", ";
  std::string points;
  for (int i = 0; i <= 32768; ++i) points += (i ? "," : "") + std::string("[") + std::to_string(i) + ",0]";
  struct Case {
    std::string name;
    std::string content;  // "<missing>" for no file, "<folder>" for a folder
    int status;
  };
  std::vector<Case> cases = {
      {"missing", "<missing>", 11},
      {"a folder", "<folder>", 11},
      {"empty", "", 12},
      {"cut short", drawing_.substr(0, drawing_.size() / 2), 12},
      {"deeply nested", head + "\"blocks\": " + Repeat("[", 100000) + Repeat("]", 100000) + "}]}", 12},
      {"not UTF-8", head + "\"title\": \"\xff\"}]}", 12},
      {"a coordinate as a text", head + "\"blocks\": [{\"id\": \"B\", \"type\": \"MIXER\", \"x\": \"1\", \"y\": 2}]}]}",
       13},
      {"a flowsheet name of 41 characters", "{\"format\": \"corvane-drawing\", \"version\": 1, \"flowsheets\": "
                                            "[{\"name\": \"" + std::string(41, 'F') + "\"}]}", 14},
      {"a line of 32768 segments", head + "\"streams\": [{\"id\": \"S\", \"x\": 0, \"y\": 0, \"line\": [" + points +
                                       "]}]}]}", 15},
      {"a block listed twice", head + "\"blocks\": [{\"id\": \"B\", \"type\": \"MIXER\", \"x\": 1, \"y\": 2}, "
                                      "{\"id\": \"B\", \"type\": \"MIXER\", \"x\": 1, \"y\": 2}]}]}", 16},
      {"a block in another flowsheet", head + "\"blocks\": [{\"id\": \"B1.R1\", \"type\": \"RSTOIC\", \"x\": 1, "
                                              "\"y\": 2}]}]}", 17},
      {"an orientation beyond 16 bits", head + "\"blocks\": [{\"id\": \"B\", \"type\": \"MIXER\", \"x\": 1, \"y\": 2, "
                                               "\"orientation\": 40000}]}]}", 18},
  };
  for (auto& [name, content] : Truncations(drawing_, 4)) cases.push_back({name, content, 12});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path drawing = env_.Folder() / "bad.drawing.json";
    fs::remove_all(drawing);
    if (c.content == "<folder>") fs::create_directories(drawing);
    else if (c.content != "<missing>") Write("bad.drawing.json", c.content);
    const fs::path out = out_folder_ / "run.json";
    ProgramResult result = Corvane({"import", run, "--drawing", drawing.string(), "-o", out.string()});
    EXPECT_EQ(result.exit_status, 3) << "imported with errors: " << result.err;
    ASSERT_EQ(OutputEntries(), std::vector<std::string>{"run.json"}) << "the document, and nothing else";
    simdjson::dom::parser parser;
    simdjson::dom::element document;
    ASSERT_EQ(parser.parse(simdjson::padded_string(ReadWholeFile(out))).get(document), simdjson::SUCCESS);
    simdjson::dom::array errors, streams;
    ASSERT_EQ(document["errors"].get(errors), simdjson::SUCCESS);
    ASSERT_EQ(errors.size(), 1u);
    std::string_view call, id, description;
    EXPECT_EQ(errors.at(0)["call"].get(call), simdjson::SUCCESS);
    EXPECT_EQ(errors.at(0)["id"].get(id), simdjson::SUCCESS);
    EXPECT_EQ(errors.at(0)["description"].get(description), simdjson::SUCCESS);
    EXPECT_EQ(call, "OpenGraphicsFile");
    EXPECT_EQ(id, drawing.string());
    EXPECT_EQ(description, "the drawing could not be loaded: status " + std::to_string(c.status) + ": " +
                               BkpreadLibrary().StatusMessage(static_cast<bgr_short>(c.status)));
    ASSERT_EQ(document["streams"].get(streams), simdjson::SUCCESS);
    EXPECT_EQ(streams.size(), SampleMaterialStreams().size()) << "the run's results are all there";
    fs::remove(out);
  }
}

}  // namespace
}  // namespace corvane::testing
