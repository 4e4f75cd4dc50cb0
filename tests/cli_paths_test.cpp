// The paths corvane gives the component: the toolkit's log and TEMP, runs, drawings and setting
// files whose paths the component cannot name as they are, setting files with case twins, and the
// messages, which name the user's paths.
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <thread>

#include "tests/support/corvane_fixture.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

const std::string kOmega = "\xCE\xA9";
const std::string kCjk = "\xE8\xA3\x85\xE7\xBD\xAE";  // two CJK characters

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  if (fs::exists(folder))
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// A run that the toolkit refuses, with a control character at line 3, column 14.
const char* kBadRun = "{\"format\": \"corvane-summary\", \"version\": 1,\n \"run\": {\n   \"name\": \"A\x01\"}}\n";

class PathsTest : public CorvaneTest {
 protected:
  PathsTest() { fs::create_directories(tmpdir); }
  // corvane with its temporary folder in the test's folder, TEMP as `temp` (nullopt: unset).
  ProgramResult Run(const std::vector<std::string>& arguments, std::optional<std::string> temp,
                    ProgramSetup setup = {}) {
    std::map<std::string, std::string> environment{{"TMPDIR", tmpdir.string()}};
    if (!temp) {
      environment["TEMP"] = "";
    } else if (temp->empty()) {
      setup.empty_variables.push_back("TEMP");
      environment["TEMP"] = "";
    } else {
      environment["TEMP"] = *temp;
    }
    return Corvane(arguments, environment, setup);
  }
  std::string Reference() {
    if (reference_.empty()) {
      ProgramResult result = Run({"import", SampleRun(), "--drawing", SampleDrawing().string()}, env.TempFolder().string());
      EXPECT_EQ(result.exit_status, 0) << result.err;
      reference_ = result.out;
    }
    return reference_;
  }
  const fs::path tmpdir = env.Folder() / "tmpdir";

 private:
  std::string reference_;
};

// Where the log goes for each TEMP, and that an import leaves no private folder behind.
TEST_F(PathsTest, TheLogGoesWhereTempSaysOrIntoAPrivateFolderOfTheImport) {
  const fs::path long_temp = env.Folder() / std::string(120, 'l') / std::string(150, 't');
  const fs::path omega_temp = env.Folder() / ("temp " + kOmega);
  const fs::path cjk_temp = env.Folder() / kCjk;
  for (const fs::path& folder : {long_temp, omega_temp, cjk_temp}) fs::create_directories(folder);
  struct Case {
    const char* name;
    std::optional<std::string> temp;
    fs::path log;  // where the log must be afterwards; empty: nowhere (it was private)
  };
  const Case cases[] = {
      {"TEMP unset", std::nullopt, {}},
      {"TEMP empty", std::string(), {}},
      {"TEMP plain", env.TempFolder().string(), env.TempFolder() / "SFT.LOG"},
      {"TEMP too long for the log path", long_temp.string(), long_temp / "SFT.LOG"},
      {"TEMP with a character outside the code page", omega_temp.string(), omega_temp / "SFT.LOG"},
      {"TEMP of CJK characters", cjk_temp.string(), cjk_temp / "SFT.LOG"},
  };
  const bool root_log_before = fs::exists("/SFT.LOG");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramResult result = Run({"import", SampleRun()}, c.temp);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    if (!c.log.empty()) {
      EXPECT_NE(ReadWholeFile(c.log).find("TKINI2: run MEOH1"), std::string::npos) << "the log is in " << c.log;
    }
    EXPECT_TRUE(Names(tmpdir).empty()) << "the private folder is removed";
  }
  EXPECT_EQ(fs::exists("/SFT.LOG"), root_log_before) << "no log at the root";
}

// When the run cannot be opened, corvane adds what the toolkit logged and where, and keeps the log.
TEST_F(PathsTest, ARefusedRunIsExplainedByWhatTheToolkitLoggedAndTheLogIsKept) {
  const fs::path run = env.WriteFile("bad.sum.json", kBadRun);
  const std::string message = "corvane: Failed to retrieve results from " + run.string() +
                              "\r\nPlease verify that this file contains converged results.";
  for (std::optional<std::string> temp : {std::optional<std::string>(), std::optional(env.TempFolder().string())}) {
    SCOPED_TRACE(temp ? "TEMP set" : "TEMP unset");
    ProgramResult result = Run({"import", run.string()}, temp);
    EXPECT_EQ(result.exit_status, 1);
    std::vector<std::string> lines = Lines(result.err);
    ASSERT_EQ(lines.size(), 8u) << result.err;
    EXPECT_EQ(lines[0] + "\n" + lines[1], message) << "the component's message first";
    std::smatch where;
    ASSERT_TRUE(std::regex_match(lines[2], where, std::regex("corvane: the toolkit logged, in (.*):"))) << lines[2];
    const fs::path log = where[1].str();
    if (temp) {
      EXPECT_EQ(log, env.TempFolder() / "SFT.LOG");
    } else {
      EXPECT_EQ(log.parent_path().parent_path(), tmpdir) << "a private folder of the import";
    }
    std::vector<std::string> logged = Lines(ReadWholeFile(log));
    ASSERT_EQ(logged.size(), 5u) << "the log is kept";
    const std::vector<std::string> shown = {
        "TKINI2: summary file " + run.string(),
        "TKINI2: units file " + (ProgramDir().parent_path() / "share" / "corvane" / "units.cfg").string() + ", units set SI",
        "TKINI2: properties file " + (ProgramDir().parent_path() / "share" / "corvane" / "properties.cfg").string(),
        "TKINI2: " + run.string() + ":3:14: invalid JSON: a text holds a control character",
        "TKINI2: failed with status 10: the summary file is not valid",
    };
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(lines[3 + i], "corvane:   " + shown[i]) << "the setting files as the user knows them";
      if (i != 1 && i != 2) {
        EXPECT_EQ(logged[i], shown[i]);
      }
    }
    fs::remove_all(tmpdir);
    fs::create_directories(tmpdir);
  }
}

TEST_F(PathsTest, RunsThatCannotBeOpenedAtAllAreExplainedByWhatIsWrongWithThem) {
  const fs::path missing = env.Folder() / (kOmega + " missing.sum.json");
  const fs::path folder = env.Folder() / "a-folder.sum.json";
  const fs::path folder_omega = env.Folder() / (kOmega + "-folder.sum.json");
  fs::create_directories(folder);
  fs::create_directories(folder_omega);
  struct Case {
    const char* name;
    fs::path run;
    std::string err;
  };
  const Case cases[] = {
      {"a folder", folder,
       "corvane: Error opening results file " + folder.string() + "\ncorvane: " + folder.string() + " is a folder\n"},
      {"a folder outside the code page", folder_omega,
       "corvane: Error opening results file " + folder_omega.string() + "\ncorvane: " + folder_omega.string() +
           " is a folder\n"},
      {"missing, outside the code page", missing,
       "corvane: Error opening results file " + missing.string() + "\ncorvane: " + missing.string() +
           ": No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramResult result = Run({"import", c.run.string()}, std::nullopt);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err, c.err);
    EXPECT_TRUE(Names(tmpdir).empty()) << "no log was written, so none is kept";
  }
  // A plain path that names no file is attached and then cannot be read: the log says why.
  const fs::path plain_missing = env.Folder() / "missing.sum.json";
  ProgramResult result = Run({"import", plain_missing.string()}, env.TempFolder().string());
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.err.rfind("corvane: Failed to retrieve results from " + plain_missing.string() + "\r\n", 0), 0u)
      << result.err;
  EXPECT_NE(result.err.find("corvane:   TKINI2: the summary file " + plain_missing.string() +
                            " cannot be read: No such file or directory\n"),
            std::string::npos)
      << result.err;
}

// Concurrent imports each log to a log of their own: each failure is explained by its own reason.
TEST_F(PathsTest, ConcurrentImportsKeepTheirOwnReasons) {
  const fs::path first = env.WriteFile("first.sum.json", kBadRun);
  const fs::path second = env.WriteFile("second.sum.json", "{\"format\": \"corvane-summary\", \"version\": 2}");
  ProgramResult results[2];
  std::thread one([&] { results[0] = Run({"import", first.string()}, std::nullopt); });
  std::thread two([&] { results[1] = Run({"import", second.string()}, std::nullopt); });
  one.join();
  two.join();
  EXPECT_NE(results[0].err.find(first.string() + ":3:14: invalid JSON"), std::string::npos) << results[0].err;
  EXPECT_EQ(results[0].err.find(second.string()), std::string::npos) << results[0].err;
  EXPECT_NE(results[1].err.find(second.string() + ":1:"), std::string::npos) << results[1].err;
  EXPECT_EQ(results[1].err.find(first.string()), std::string::npos) << results[1].err;
  EXPECT_EQ(Names(tmpdir).size(), 2u) << "two logs kept, one per import";
}

// Any file a user can name imports as the same file under a plain name does.
TEST_F(PathsTest, RunsDrawingsAndSettingFilesNamedInAnyWayImportAlike) {
  const std::string run = ReadWholeFile(SampleRun()), drawing = ReadWholeFile(SampleDrawing());
  const fs::path omega = env.Folder() / ("plant " + kOmega + " and spaces");
  const fs::path run_omega = env.WriteFile(omega.filename().string() + "/my plant.sum.json", run);
  const fs::path run_cjk = env.WriteFile(kCjk + "/" + kCjk + ".sum.json", run);
  const fs::path run_backslash = env.WriteFile("back\\slash.sum.json", run);
  const fs::path run_long = env.WriteFile(std::string(200, 'd') + "/" + std::string(100, 'e') + "/plant.sum.json", run);
  const fs::path run_link = env.Folder() / "link.sum.json";
  fs::create_symlink(SampleRun(), run_link);
  const fs::path run_hard = env.WriteFile("hard.sum.json", run);
  fs::create_hard_link(run_hard, env.Folder() / "hard-twin.sum.json");
  const fs::path drawing_omega = env.WriteFile(omega.filename().string() + "/drawing " + kOmega + ".json", drawing);
  const fs::path units_omega = env.WriteFile(omega.filename().string() + "/units " + kOmega + ".cfg", ReadWholeFile(BundledUnitsFile()));
  const fs::path properties_cjk = env.WriteFile(kCjk + "/" + kCjk + ".cfg", ReadWholeFile(BundledPropertiesFile()));
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
  };
  const std::string plain_drawing = SampleDrawing().string();
  const Case cases[] = {
      {"a run in a folder with Omega and spaces", {"import", run_omega.string(), "--drawing", plain_drawing}},
      {"a run named in CJK", {"import", run_cjk.string(), "--drawing", plain_drawing}},
      {"a run with a backslash in its name", {"import", run_backslash.string(), "--drawing", plain_drawing}},
      {"a run path of over 300 bytes", {"import", run_long.string(), "--drawing", plain_drawing}},
      {"a run through a symbolic link", {"import", run_link.string(), "--drawing", plain_drawing}},
      {"a run with two hard links", {"import", run_hard.string(), "--drawing", plain_drawing}},
      {"a drawing with Omega", {"import", SampleRun(), "--drawing", drawing_omega.string()}},
      {"setting files with Omega and CJK",
       {"import", SampleRun(), "--drawing", plain_drawing, "--units", units_omega.string(), "--properties",
        properties_cjk.string()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramResult result = Run(c.arguments, env.TempFolder().string());
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.out, Reference());
    EXPECT_TRUE(Names(tmpdir).empty());
  }
  EXPECT_EQ(ReadWholeFile(run_hard), run) << "the run is only read";
}

// my.cfg and My.cfg side by side: each names its own file, though the component upper-cases both.
TEST_F(PathsTest, ASettingFileWithACaseTwinIsReadAndNotItsTwin) {
  const fs::path units = env.WriteFile("settings/my.cfg", ReadWholeFile(BundledUnitsFile()));
  const fs::path twin = env.WriteFile("settings/My.cfg", "this is not a settings file\n");
  ProgramResult good = Run({"import", SampleRun(), "--drawing", SampleDrawing().string(), "--units", units.string()},
                           env.TempFolder().string());
  EXPECT_EQ(good.exit_status, 0) << good.err;
  EXPECT_EQ(good.out, Reference());
  ProgramResult bad = Run({"import", SampleRun(), "--units", twin.string()}, env.TempFolder().string());
  EXPECT_EQ(bad.exit_status, 1);
  EXPECT_NE(bad.err.find("corvane:   TKINI2: units file " + twin.string() + ", units set SI"), std::string::npos)
      << "the log names the twin as the user named it: " << bad.err;
  EXPECT_NE(bad.err.find("corvane:   TKINI2: " + twin.string() + ":1:"), std::string::npos) << bad.err;
}

TEST_F(PathsTest, MessagesNameTheSettingFileTheUserGave) {
  const fs::path missing = env.Folder() / ("no " + kOmega) / "units.cfg";
  ProgramResult result = Run({"import", SampleRun(), "--units", missing.string()}, env.TempFolder().string());
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.err, "corvane: Cannot find file " + missing.string() + "\n");
}

}  // namespace
}  // namespace corvane::testing
