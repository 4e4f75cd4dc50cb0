// Opening and closing a run: the order of the toolkit calls, every message and icon, the state
// left behind, driven through the interface with a scripted toolkit.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <optional>

#include "tests/support/host_env.h"
#include "tests/support/scripted_toolkit.h"

namespace corvane::testing {
namespace {

constexpr const char* kRegistryPath = "Software\\Corvane\\Tests";
using Icon = com::MessageIcon;

class OpenTest : public ::testing::Test {
 protected:
  OpenTest() {
    env.WriteSettings(kRegistryPath);
    run = env.WriteFile("plant.sum.json", "{}").string();
  }

  bool Open(const std::string& file, const std::string& registry = kRegistryPath) {
    com::Bstr f(file), r(registry);
    BSTR fr = f.get(), rr = r.get();
    VARIANT_BOOL opened = 7;
    EXPECT_EQ(reader->OpenResultsFile(&fr, &rr, &opened), S_OK);
    EXPECT_TRUE(opened == VARIANT_TRUE || opened == VARIANT_FALSE);
    return opened == VARIANT_TRUE;
  }

  bool Close() {
    VARIANT_BOOL closed = 7;
    EXPECT_EQ(reader->CloseResultsFile(&closed), S_OK);
    return closed == VARIANT_TRUE;
  }

  std::string Text(HRESULT (IVQMapperReader::*member)(BSTR*)) {
    com::Bstr text;
    EXPECT_EQ((reader.get()->*member)(text.out()), S_OK);
    return text.utf8();
  }

  std::vector<std::string>& Calls() { return toolkit.script().calls; }

  std::string LogPath() const { return env.TempFolder().string() + "\\SFT.LOG"; }
  std::string Upper(std::string s) const {
    for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return s;
  }
  std::vector<std::string> OpenCalls() const {
    return {"TKOPEN 9 " + run, "TKOPEN 24 " + LogPath(),
            "TKINI2 SI   " + Upper(BundledPropertiesFile().string()) + " " + Upper(BundledUnitsFile().string()) + " 1e+35",
            "TKINFO", "TKTITL", "TKCOMP"};
  }
  const std::vector<std::string> kCloseCalls = {"TKCLOS 9 21 22 23", "TKCLFL 9", "TKCLFL 24"};

  HostEnvironment env;
  ScriptedToolkit toolkit;  // declared before the reader: the reader closes through it when destroyed
  com::Ref<IVQMapperReader> reader = CreateInProcessReader();
  std::string run;
};

TEST_F(OpenTest, OpensInOrderAndKeepsTheRunTexts) {
  toolkit.script().run_name = "MEOH1";
  toolkit.script().run_date = "  2026-11-30  ";
  toolkit.script().title = "Methanol loop";
  ASSERT_TRUE(Open(run));
  EXPECT_EQ(Calls(), OpenCalls());
  EXPECT_TRUE(env.Messages().empty());
  EXPECT_EQ(Text(&IVQMapperReader::RunName), "MEOH1");
  EXPECT_EQ(Text(&IVQMapperReader::RunDate), "2026-11-30");
  EXPECT_EQ(Text(&IVQMapperReader::RunDescription), "Methanol loop");

  Calls().clear();
  EXPECT_TRUE(Close());
  EXPECT_EQ(Calls(), kCloseCalls);
  EXPECT_EQ(Text(&IVQMapperReader::RunName), "MEOH1") << "closing keeps the run texts";
  Calls().clear();
  EXPECT_TRUE(Close()) << "closing twice makes no call and succeeds";
  EXPECT_TRUE(Calls().empty());
}

struct FailureCase {
  const char* name;
  void (*script)(OpeningScript&, outside::ToolkitTable&);
  // The message, with {run} and {log} standing for the run and log paths.
  const char* message;
  Icon icon;
  std::size_t calls_made;  // how many of the opening calls were made
  bool close_calls_after;  // the three close calls follow at once
};

std::string Expand(std::string text, const std::string& run, const std::string& log) {
  for (auto [key, value] : {std::pair{std::string("{run}"), run}, std::pair{std::string("{log}"), log}}) {
    for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
  }
  return text;
}

const FailureCase kFailures[] = {
    {"results status", [](OpeningScript& s, outside::ToolkitTable&) { s.results_open_status = 2; },
     "Error opening results file {run}", Icon::Critical, 1, false},
    {"results routine missing", [](OpeningScript&, outside::ToolkitTable& t) { t.TKOPEN = nullptr; },
     "Error opening results file {run}", Icon::Critical, 0, false},
    {"log status", [](OpeningScript& s, outside::ToolkitTable&) { s.log_open_status = 5; },
     "Error opening log file {log}", Icon::None, 2, false},
    {"initialisation status", [](OpeningScript& s, outside::ToolkitTable&) { s.tkini2_status = 7; },
     "Failed to retrieve results from {run}\r\nPlease verify that this file contains converged results.",
     Icon::Critical, 3, true},
    {"initialisation routine missing", [](OpeningScript&, outside::ToolkitTable& t) { t.TKINI2 = nullptr; },
     "Failed to retrieve results from {run}\r\nPlease verify that this file contains converged results.",
     Icon::Critical, 2, true},
};

TEST_F(OpenTest, EachFailingStepShowsItsMessageAndLeavesTheUnitsToClose) {
  for (const FailureCase& c : kFailures) {
    SCOPED_TRACE(c.name);
    ScriptedToolkit fresh;  // a clean script and table for this case
    c.script(fresh.script(), fresh.table());
    com::Ref<IVQMapperReader> case_reader = CreateInProcessReader();
    reader.reset();
    reader = std::move(case_reader);
    env.ClearMessages();

    EXPECT_FALSE(Open(run));
    ASSERT_EQ(env.Messages().size(), 1u);
    EXPECT_EQ(env.Messages()[0], (ShownMessage{Expand(c.message, run, LogPath()), c.icon}));
    std::vector<std::string> expected = OpenCalls();
    expected.resize(c.calls_made);
    if (c.close_calls_after) expected.insert(expected.end(), kCloseCalls.begin(), kCloseCalls.end());
    EXPECT_EQ(Calls(), expected);

    Calls().clear();
    Close();
    // Once the results file was attempted, a later close makes all three close calls (the scripted
    // table may lack TKOPEN or TKINI2, but never the close routines).
    EXPECT_EQ(Calls(), kCloseCalls);
    reader.reset();
  }
  reader = CreateInProcessReader();
}

TEST_F(OpenTest, SettingsProblemsShowTheirMessagesAndStopBeforeInitialising) {
  struct Case {
    const char* name;
    std::string units, properties;
    std::string message;
  };
  const std::string missing_file = env.Folder().string() + "/no/such/units.cfg";
  const Case cases[] = {
      {"no units setting", "", BundledPropertiesFile().string(), std::string("Cannot find the UNITS entry in ") + kRegistryPath},
      {"no properties setting", BundledUnitsFile().string(), "",
       std::string("Cannot find the PROPERTIES entry in ") + kRegistryPath},
      {"units file missing", missing_file, BundledPropertiesFile().string(), "Cannot find file " + Upper(missing_file)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reader = CreateInProcessReader();  // a reader with no run open: no close calls first
    (void)com::registry::DeleteTree(kRegistryPath);
    if (!c.units.empty()) {
      ASSERT_TRUE(com::registry::SetValue(kRegistryPath, "UNITS", c.units));
    }
    if (!c.properties.empty()) {
      ASSERT_TRUE(com::registry::SetValue(kRegistryPath, "PROPERTIES", c.properties));
    }
    env.ClearMessages();
    Calls().clear();
    EXPECT_FALSE(Open(run));
    ASSERT_EQ(env.Messages().size(), 1u) << "the properties setting is not looked up after a units problem";
    EXPECT_EQ(env.Messages()[0], (ShownMessage{c.message, Icon::Critical}));
    std::vector<std::string> expected = OpenCalls();
    expected.resize(2);
    EXPECT_EQ(Calls(), expected);
  }
}

TEST_F(OpenTest, RegistryPathNamingAFileIsAnIncompatibleHostAndKeepsTheOpenRun) {
  ASSERT_TRUE(Open(run));
  Calls().clear();
  std::string file = env.WriteFile("settings.reg", "x").string();
  EXPECT_FALSE(Open(run, file));
  ASSERT_EQ(env.Messages().size(), 1u);
  EXPECT_EQ(env.Messages()[0].icon, Icon::None);
  const std::string suffix = ".dll called from an incompatible version of the Simulator Interface";
  const std::string& text = env.Messages()[0].text;
  ASSERT_GT(text.size(), suffix.size());
  EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix);
  EXPECT_NE(text.find('\\'), std::string::npos) << text;
  EXPECT_TRUE(Calls().empty()) << "nothing else happens";
  Close();
  EXPECT_EQ(Calls(), kCloseCalls) << "the run opened before is still open";
}

TEST_F(OpenTest, FileNameLengthLimitIs256Characters) {
  std::string at_limit = "/" + std::string(255, 'a');
  EXPECT_TRUE(Open(at_limit));
  EXPECT_TRUE(env.Messages().empty());
  Calls().clear();
  std::string over = at_limit + "b";
  EXPECT_FALSE(Open(over));
  ASSERT_EQ(env.Messages().size(), 1u);
  EXPECT_EQ(env.Messages()[0],
            (ShownMessage{"File name " + over + " is longer than maximum length of 256 characters", Icon::Critical}));
  EXPECT_EQ(Calls(), kCloseCalls) << "the open run is closed before the length test";
}

TEST_F(OpenTest, ReopeningClosesTheFirstRunFirst) {
  ASSERT_TRUE(Open(run));
  Calls().clear();
  ASSERT_TRUE(Open(run));
  std::vector<std::string> expected = kCloseCalls;
  for (const std::string& call : OpenCalls()) expected.push_back(call);
  EXPECT_EQ(Calls(), expected);
}

TEST_F(OpenTest, WithoutTempTheLogGoesToTheRootSeparator) {
  unsetenv("TEMP");
  ASSERT_TRUE(Open(run));
  ASSERT_GE(Calls().size(), 2u);
  EXPECT_EQ(Calls()[1], "TKOPEN 24 \\SFT.LOG");
}

// A path the 256-byte buffer cannot hold whole would reach the toolkit as another file's name (cut
// short, or with "?" for a character outside the code page): it is not handed over, and the open
// fails with that step's message. TEMP + "\SFT.LOG" of exactly 256 bytes still fits.
TEST_F(OpenTest, APathTheBufferCannotHoldWholeIsNotHandedToTheToolkit) {
  const std::string omega = "\xCE\xA9";
  struct Case {
    const char* name;
    std::string run;                 // the file name given
    std::optional<std::string> temp; // TEMP, or unset
    std::string message;             // empty: the open succeeds
    std::size_t calls_made;          // how many of the opening calls were made
  };
  const std::string temp_at_limit = "/" + std::string(247, 't');  // + "\SFT.LOG": 256 bytes
  const Case cases[] = {
      {"a TEMP at the limit", run, temp_at_limit, "", 6},
      {"a TEMP one byte too long", run, temp_at_limit + "t", "Error opening log file " + temp_at_limit + "t\\SFT.LOG", 1},
      {"a TEMP outside the code page", run, "/tmp/" + omega,  "Error opening log file /tmp/" + omega + "\\SFT.LOG", 1},
      {"a TEMP with a character the code page has", run, "/tmp/caf\xC3\xA9", "", 6},
      {"a run outside the code page", "/runs/" + omega + ".sum.json", std::nullopt,
       "Error opening results file /runs/" + omega + ".sum.json", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.temp) setenv("TEMP", c.temp->c_str(), 1); else unsetenv("TEMP");
    env.ClearMessages();
    Calls().clear();
    EXPECT_EQ(Open(c.run), c.message.empty());
    if (c.message.empty()) {
      EXPECT_TRUE(env.Messages().empty());
    } else {
      ASSERT_EQ(env.Messages().size(), 1u);
      EXPECT_EQ(env.Messages()[0].text, c.message);
    }
    std::size_t made = 0;
    for (const std::string& call : Calls()) made += call.rfind("TKCLOS", 0) != 0 && call.rfind("TKCLFL", 0) != 0;
    EXPECT_EQ(made, c.calls_made);
    Close();
  }
}

TEST_F(OpenTest, ACloseFailureOfEitherUnitIsReported) {
  for (int which = 0; which < 2; ++which) {
    ASSERT_TRUE(Open(run));
    toolkit.script().results_close_status = which == 0 ? 4 : 0;
    toolkit.script().log_close_status = which == 1 ? 4 : 0;
    EXPECT_FALSE(Close()) << "unit " << (which == 0 ? 9 : 24);
    toolkit.script().results_close_status = toolkit.script().log_close_status = 0;
  }
}

TEST_F(OpenTest, CloseWithAMissingRoutineIsTheFailureOfTheCall) {
  ASSERT_TRUE(Open(run));
  toolkit.table().TKCLOS = nullptr;
  VARIANT_BOOL closed = 7;
  HRESULT hr = reader->CloseResultsFile(&closed);
  EXPECT_TRUE(FAILED(hr));
  EXPECT_EQ(com::TakeErrorDescription(), "Routine TKCLOS not found in sumaccess.so");
}

TEST(ReaderIdentityTest, TrivialMethodsBeforeAnyRun) {
  HostEnvironment env;
  ScriptedToolkit toolkit;
  {
    com::Ref<IVQMapperReader> reader = CreateInProcessReader();
    for (auto member : {&IVQMapperReader::RunName, &IVQMapperReader::RunDate, &IVQMapperReader::RunDescription}) {
      com::Bstr text;
      EXPECT_EQ((reader.get()->*member)(text.out()), S_OK);
      EXPECT_EQ(text.utf8(), "");
    }
    DOUBLE scale = 0;
    EXPECT_EQ(reader->ScaleFactor(&scale), S_OK);
    EXPECT_EQ(scale, 0.001);
  }
  EXPECT_TRUE(toolkit.script().calls.empty()) << "a reader that opened nothing calls nothing when destroyed";
}

}  // namespace
}  // namespace corvane::testing
