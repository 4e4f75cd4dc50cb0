// Attaching files to units, the log file and the way paths are resolved.
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/file_text.h"
#include "toolkit/path_resolve.h"
#include "toolkit/status.h"
#include "toolkit/testing/toolkit_session.h"

namespace corvane::toolkit::testing {
namespace {

namespace fs = std::filesystem;
using corvane::testing::ReadWholeFile;

constexpr const char* kSmallRun = R"({"format": "corvane-summary", "version": 1, "run": {"name": "SMALL"}})";

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

std::string WithBackslashes(std::string text) {
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

TEST(ToolkitLog, IsCreatedWithMode0600AndHoldsTheReadingOfTheRun) {
  ToolkitSession session;
  ASSERT_EQ(session.Read(kSmallRun), TK_OK);
  struct stat info;
  ASSERT_EQ(stat(session.LogPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  std::string run = (session.Folder() / "run.sum.json").string();
  EXPECT_EQ(session.LogLines(),
            (std::vector<std::string>{"TKINI2: summary file " + run,
                                      "TKINI2: units file " + session.UnitsPath().string() + ", units set SI",
                                      "TKINI2: properties file " + session.PropertiesPath().string(),
                                      "TKINI2: run SMALL: 0 streams, 0 blocks, 0 components, 0 extra components"}));
}

TEST(ToolkitLog, AnExistingLogIsEmptiedByTheFirstLineAndKeepsItsMode) {
  ToolkitSession session;
  session.Write("SFT.LOG", "an old log\nof an earlier run\n");
  chmod(session.LogPath().c_str(), 0640);
  ASSERT_EQ(session.Read(kSmallRun), TK_OK);
  std::vector<std::string> lines = session.LogLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines.front().rfind("TKINI2: summary file ", 0), 0u);
  struct stat info;
  ASSERT_EQ(stat(session.LogPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// The links a log path can be: a symbolic link, or another name of a file (a hard link, which the
// first line would empty).
struct LinkKind {
  const char* name;
  void (*make)(const fs::path& target, const fs::path& link);
};
const LinkKind kLinkKinds[] = {
    {"symbolic link", [](const fs::path& target, const fs::path& link) { fs::create_symlink(target, link); }},
    {"hard link", [](const fs::path& target, const fs::path& link) { fs::create_hard_link(target, link); }},
};

TEST(ToolkitLog, ALinkAtTheLogPathIsRefusedAndTheFileItStandsForLeftAsItIs) {
  for (const LinkKind& kind : kLinkKinds) {
    ToolkitSession session;
    fs::path target = session.Write("elsewhere.txt", "precious\n");
    kind.make(target, session.LogPath());
    EXPECT_EQ(ToolkitSession::Open(kLogUnit, session.LogPath().string()), TK_NOT_ORDINARY_FILE) << kind.name;
    EXPECT_EQ(ReadWholeFile(target), "precious\n") << kind.name;
  }
}

TEST(ToolkitLog, ADanglingSymbolicLinkIsRefusedAndNothingIsCreatedThroughIt) {
  ToolkitSession session;
  fs::path target = session.Folder() / "created-through-link";
  fs::create_symlink(target, session.LogPath());
  EXPECT_EQ(ToolkitSession::Open(kLogUnit, session.LogPath().string()), TK_NOT_ORDINARY_FILE);
  EXPECT_FALSE(fs::exists(target));
}

TEST(ToolkitLog, AFolderAtTheLogPathIsRefused) {
  ToolkitSession session;
  fs::create_directory(session.LogPath());
  EXPECT_EQ(ToolkitSession::Open(kLogUnit, session.LogPath().string()), TK_NOT_ORDINARY_FILE);
}

TEST(ToolkitLog, ALinkPlantedAfterOpeningIsNeitherFollowedNorEmptiedWhenTheLogIsWritten) {
  for (const LinkKind& kind : kLinkKinds) {
    ToolkitSession session;
    fs::path run = session.Write("run.sum.json", kSmallRun);
    ASSERT_EQ(ToolkitSession::Open(kResultsUnit, run.string()), TK_OK) << kind.name;
    ASSERT_EQ(ToolkitSession::Open(kLogUnit, session.LogPath().string()), TK_OK) << kind.name;
    fs::path target = session.Write("elsewhere.txt", "precious\n");
    kind.make(target, session.LogPath());
    EXPECT_EQ(session.Initialise(), TK_CANNOT_WRITE) << kind.name;
    EXPECT_EQ(ReadWholeFile(target), "precious\n") << kind.name;
  }
}

TEST(ToolkitLog, TheLogGoesToTheFileNamedLikeTheReaderNamesIt) {
  ToolkitSession session;
  fs::create_directory(session.Folder() / "Temp");
  session.Write("Temp/sft.log", "");
  fs::path run = session.Write("run.sum.json", kSmallRun);
  ASSERT_EQ(ToolkitSession::Open(kResultsUnit, run.string()), TK_OK);
  // $TEMP\SFT.LOG with the folder written in another case.
  std::string log = Upper((session.Folder() / "temp").string()) + "\\SFT.LOG";
  ASSERT_EQ(ToolkitSession::Open(kLogUnit, log), TK_OK);
  ASSERT_EQ(session.Initialise(), TK_OK);
  EXPECT_NE(ReadWholeFile(session.Folder() / "Temp" / "sft.log").find("TKINI2: run SMALL"), std::string::npos);
  EXPECT_EQ(std::distance(fs::directory_iterator(session.Folder() / "Temp"), fs::directory_iterator()), 1);
}

TEST(ToolkitOpen, ReadsAResultsFileNamedWithBackslashesAndInUpperCase) {
  ToolkitSession session;
  fs::create_directories(session.Folder() / "Runs" / "Loop");
  session.Write("Runs/Loop/Plant.Sum.Json", kSmallRun);
  std::string given = WithBackslashes(Upper((session.Folder() / "runs/loop/plant.sum.json").string()));
  ASSERT_EQ(ToolkitSession::Open(kResultsUnit, given), TK_OK);
  ASSERT_EQ(ToolkitSession::Open(kLogUnit, session.LogPath().string()), TK_OK);
  ASSERT_EQ(session.Initialise(), TK_OK);
  EXPECT_EQ(session.LogLines().front(),
            "TKINI2: summary file " + (session.Folder() / "Runs/Loop/Plant.Sum.Json").string());
}

TEST(ToolkitOpen, SettingFilesNamedInUpperCaseAreFound) {
  ToolkitSession session;
  fs::path run = session.Write("run.sum.json", kSmallRun);
  ASSERT_EQ(ToolkitSession::Open(kResultsUnit, run.string()), TK_OK);
  ASSERT_EQ(ToolkitSession::Open(kLogUnit, session.LogPath().string()), TK_OK);
  EXPECT_EQ(ToolkitSession::Initialise(Upper(session.UnitsPath().string()), Upper(session.PropertiesPath().string())),
            TK_OK);
  EXPECT_EQ(session.LogLines()[1], "TKINI2: units file " + session.UnitsPath().string() + ", units set SI");
}

struct OpenCase {
  const char* name;
  const char* access;
  const char* form;
  const char* status_word;
  const char* action;
  tk_int record_length;
  int expected;
};

class ToolkitOpenKeywords : public ::testing::TestWithParam<OpenCase> {};

TEST_P(ToolkitOpenKeywords, AreCheckedWithoutRegardToCase) {
  const OpenCase& c = GetParam();
  ToolkitSession session;
  fs::path file = session.Write("file.txt", "");
  tk_int unit = 30, status = -1, record_length = c.record_length;
  std::string path = testing::Padded(file.string(), 256), access = testing::Padded(c.access, 16),
              form = testing::Padded(c.form, 16), status_word = testing::Padded(c.status_word, 16),
              action = testing::Padded(c.action, 16);
  TKOPEN(&unit, path.data(), 256, access.data(), 16, form.data(), 16, &record_length, status_word.data(), 16,
         action.data(), 16, &status);
  EXPECT_EQ(status, c.expected);
  TKCLFL(&unit, &status);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolkitOpenKeywords,
    ::testing::Values(OpenCase{"AsTheReaderPassesThem", "SEQUENTIAL", "FORMATTED", "UNKNOWN", "WRITE", 80, TK_OK},
                      OpenCase{"InLowerCase", "sequential", "formatted", "old", "read", 132, TK_OK},
                      OpenCase{"DirectAccess", "DIRECT", "FORMATTED", "UNKNOWN", "WRITE", 80, TK_BAD_ARGUMENT},
                      OpenCase{"Unformatted", "SEQUENTIAL", "UNFORMATTED", "UNKNOWN", "WRITE", 80, TK_BAD_ARGUMENT},
                      OpenCase{"StatusNew", "SEQUENTIAL", "FORMATTED", "NEW", "WRITE", 80, TK_BAD_ARGUMENT},
                      OpenCase{"ActionAppend", "SEQUENTIAL", "FORMATTED", "UNKNOWN", "APPEND", 80, TK_BAD_ARGUMENT},
                      OpenCase{"RecordLengthZero", "SEQUENTIAL", "FORMATTED", "UNKNOWN", "WRITE", 0, TK_BAD_ARGUMENT}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return info.param.name; });

TEST(ToolkitOpen, AMissingFileIsAcceptedUnlessItMustExistOrItsFolderIsMissing) {
  ToolkitSession session;
  std::string missing = (session.Folder() / "missing.sum.json").string();
  EXPECT_EQ(ToolkitSession::Open(kResultsUnit, missing), TK_OK);
  EXPECT_EQ(ToolkitSession::Open(kResultsUnit, missing, "OLD", "READ"), TK_FILE_NOT_FOUND);
  EXPECT_EQ(ToolkitSession::Open(kResultsUnit, (session.Folder() / "no-folder" / "x.json").string()),
            TK_FOLDER_NOT_FOUND);
  EXPECT_EQ(ToolkitSession::Open(kResultsUnit, ""), TK_BAD_ARGUMENT);
}

TEST(ToolkitOpen, AResultsFileThatDoesNotExistFailsTheReadingWithItsReason) {
  ToolkitSession session;
  std::string missing = (session.Folder() / "missing.sum.json").string();
  ASSERT_EQ(ToolkitSession::Open(kResultsUnit, missing), TK_OK);
  ASSERT_EQ(ToolkitSession::Open(kLogUnit, session.LogPath().string()), TK_OK);
  EXPECT_EQ(session.Initialise(), TK_FILE_NOT_FOUND);
  EXPECT_EQ(session.Reason(), "TKINI2: the summary file " + missing + " cannot be read: No such file or directory");
  EXPECT_EQ(session.LogLines().back(), "TKINI2: failed with status 5: the file does not exist");
  EXPECT_FALSE(fs::exists(missing));
}

TEST(ToolkitOpen, ClosingAUnitThatIsNotAttachedSucceeds) {
  tk_int unit = 77, status = -1;
  TKCLFL(&unit, &status);
  EXPECT_EQ(status, TK_OK);
}

TEST(ToolkitOpen, AReadWithoutAnAttachedLogUnitFails) {
  ToolkitSession session;
  fs::path run = session.Write("run.sum.json", kSmallRun);
  ASSERT_EQ(ToolkitSession::Open(kResultsUnit, run.string()), TK_OK);
  EXPECT_EQ(session.Initialise(), TK_UNIT_NOT_ATTACHED);
}

TEST(ToolkitOpen, AReadWithoutAnAttachedResultsUnitFailsAndSaysSo) {
  ToolkitSession session;
  ASSERT_EQ(ToolkitSession::Open(kLogUnit, session.LogPath().string()), TK_OK);
  EXPECT_EQ(session.Initialise(), TK_UNIT_NOT_ATTACHED);
  EXPECT_EQ(session.LogLines(), (std::vector<std::string>{"TKINI2: no file is attached to unit 9",
                                                          "TKINI2: failed with status 2: no file is attached to the unit"}));
}

TEST(ToolkitOpen, ReattachingAUnitRestartsItsLog) {
  ToolkitSession session;
  ASSERT_EQ(session.Read(kSmallRun), TK_OK);
  fs::path other = session.Folder() / "OTHER.LOG";
  ASSERT_EQ(ToolkitSession::Open(kLogUnit, other.string()), TK_OK);
  ASSERT_EQ(session.Initialise(), TK_OK);
  EXPECT_NE(ReadWholeFile(other).find("TKINI2: run SMALL"), std::string::npos);
  EXPECT_EQ(session.LogLines().size(), 4u);
}

// --- Path resolution ----------------------------------------------------------------------------

// The descriptors the process holds, as /proc/self/fd lists them (the listing's own among them).
std::ptrdiff_t OpenDescriptors() {
  return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
}

class PathResolution : public ::testing::Test {
 protected:
  struct Case {
    std::string given;
    std::string path;
    bool exists, folder_exists;
    std::vector<std::string> ambiguous;
  };
  // What `c.given` resolves to is `c`; a path found is there, and no descriptor is left open.
  static void ExpectResolved(const Case& c) {
    const std::ptrdiff_t descriptors = OpenDescriptors();
    ResolvedPath resolved = ResolvePath(c.given);
    EXPECT_EQ(resolved.path, c.path) << c.given;
    EXPECT_EQ(resolved.exists, c.exists) << c.given;
    EXPECT_EQ(resolved.folder_exists, c.folder_exists) << c.given;
    EXPECT_EQ(resolved.ambiguous, c.ambiguous) << c.given;
    struct stat info;
    if (resolved.exists) {
      EXPECT_EQ(lstat(resolved.path.c_str(), &info), 0) << c.given;
    }
    EXPECT_EQ(OpenDescriptors(), descriptors) << c.given;
  }

  PathResolution() {
    std::string pattern = (fs::temp_directory_path() / "corvane-paths-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    fs::create_directories(folder_ / "Settings");
    std::ofstream(folder_ / "Settings" / "Units.cfg") << "";
    std::ofstream(folder_ / "Settings" / "units.CFG") << "";
    std::ofstream(folder_ / "Settings" / "plain.txt") << "";
  }
  ~PathResolution() override { fs::remove_all(folder_); }
  std::string In(const std::string& rest) const { return folder_.string() + rest; }
  fs::path folder_;
};

TEST_F(PathResolution, FindsEachComponentAsGivenOrWithoutRegardToCase) {
  const std::vector<Case> cases = {
      {In("/Settings/plain.txt"), In("/Settings/plain.txt"), true, true, {}},
      {In("/SETTINGS/PLAIN.TXT"), In("/Settings/plain.txt"), true, true, {}},
      {In("\\settings\\Plain.Txt"), In("/Settings/plain.txt"), true, true, {}},
      {In("//Settings/./plain.txt"), In("/Settings/plain.txt"), true, true, {}},
      // Two entries match without regard to case and neither exactly: no one file is named.
      {In("/settings/UNITS.CFG"), In("/Settings/UNITS.CFG"), false, false,
       {In("/Settings/Units.cfg"), In("/Settings/units.CFG")}},
      {In("/settings/units.CFG"), In("/Settings/units.CFG"), true, true, {}},
      {In("/settings/Units.cfg"), In("/Settings/Units.cfg"), true, true, {}},
      {In("/SETTINGS/NEW.LOG"), In("/Settings/NEW.LOG"), false, true, {}},
      {In("/MISSING/NEW.LOG"), In("/MISSING/NEW.LOG"), false, false, {}},
      {In(std::string("/Settings/plain.txt\0.xyz", 24)), In(std::string("/Settings/plain.txt\0.xyz", 24)), false, false, {}},
      {"", "", false, false, {}},
  };
  for (const Case& c : cases) ExpectResolved(c);
}

std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// Links, "..", parts that are not folders and over-long paths: what is found is what a lookup of the
// whole path would find, and no descriptor is left open whatever the path.
TEST_F(PathResolution, FindsWhatALookupOfTheWholePathWouldFind) {
  fs::create_symlink(folder_ / "Settings", folder_ / "link");
  fs::create_symlink("Settings", folder_ / "relative");
  fs::create_symlink("Settings/plain.txt", folder_ / "to-file");
  fs::create_symlink(folder_ / "nowhere", folder_ / "dangling");
  fs::create_symlink("loop", folder_ / "loop");
  // The system follows at most 40 links in one lookup: 40 crossings of "link" resolve, 41 do not.
  const std::string through_links = Repeated("/link/..", 40);
  const std::string beyond_links = Repeated("/link/..", 41);
  // A path of PATH_MAX bytes or more names nothing, even where each part exists.
  auto of_length = [&](std::size_t length, const std::string& tail) {
    std::string path = In("");
    while (path.size() + 12 + 16 + tail.size() <= length) path += "/Settings/..";
    const std::string rest(length - path.size() - tail.size() - 4, 'x');  // "/<rest>/.." makes up the length
    fs::create_directories(folder_ / rest);
    return path + "/" + rest + "/.." + tail;
  };
  const std::vector<Case> cases = {
      {In("/link/plain.txt"), In("/link/plain.txt"), true, true, {}},
      {In("/LINK/PLAIN.TXT"), In("/link/plain.txt"), true, true, {}},
      {In("/link/../Settings/../relative/PLAIN.TXT"), In("/link/../Settings/../relative/plain.txt"), true, true, {}},
      {In("/link"), In("/link"), true, true, {}},
      {In("/dangling"), In("/dangling"), true, true, {}},
      {In("/dangling/NEW.LOG"), In("/dangling/NEW.LOG"), false, false, {}},
      {In("/loop/NEW.LOG"), In("/loop/NEW.LOG"), false, false, {}},
      {In("/to-file/.."), In("/to-file/.."), false, false, {}},
      {In("/Settings/plain.txt/NEW.LOG"), In("/Settings/plain.txt/NEW.LOG"), false, false, {}},
      {In("/Settings/plain.txt/../plain.txt"), In("/Settings/plain.txt/../plain.txt"), false, false, {}},
      {In(through_links + "/Settings/plain.txt"), In(through_links + "/Settings/plain.txt"), true, true, {}},
      {In(through_links + "/SETTINGS/NEW.LOG"), In(through_links + "/Settings/NEW.LOG"), false, true, {}},
      {In(beyond_links + "/Settings/plain.txt"), In(beyond_links + "/Settings/plain.txt"), false, false, {}},
      {In(beyond_links + "/NEW.LOG"), In(beyond_links + "/NEW.LOG"), false, false, {}},
      {of_length(PATH_MAX - 1, "/Settings"), of_length(PATH_MAX - 1, "/Settings"), true, true, {}},
      {of_length(PATH_MAX, "/Settings"), of_length(PATH_MAX, "/Settings"), false, true, {}},
      {of_length(PATH_MAX - 1, "/SETTINGS"), of_length(PATH_MAX - 1, "/Settings"), true, true, {}},
      {of_length(PATH_MAX, "/SETTINGS"), of_length(PATH_MAX, "/SETTINGS"), false, true, {}},
      // The twins are still listed where the path is too long to name either.
      {of_length(PATH_MAX, "/Settings/UNITS.CFG"), of_length(PATH_MAX, "/Settings/UNITS.CFG"), false, false,
       {of_length(PATH_MAX, "/Settings/Units.cfg"), of_length(PATH_MAX, "/Settings/units.CFG")}},
  };
  for (const Case& c : cases) ExpectResolved(c);
}

// A folder of the process's own descriptors shows only those the process holds, not the one the
// resolution holds while it looks a name up there.
TEST(PathResolutionOfDescriptors, FindsADescriptorOnlyWhenTheProcessHoldsIt) {
  const int free = dup(0);
  ASSERT_GE(free, 0);
  close(free);
  for (int number : {0, free, free + 1, free + 2, free + 3}) {
    const std::string path = "/proc/self/fd/" + std::to_string(number);
    struct stat info;
    const bool held = lstat(path.c_str(), &info) == 0;
    ResolvedPath resolved = ResolvePath(path);
    EXPECT_EQ(resolved.exists, held) << path;
    EXPECT_EQ(resolved.path, path);
  }
}

// A setting file named in upper case (as the reader names it) with case twins beside it is refused,
// and the log names the twins: reading one of them would read a file the user did not name.
TEST(ToolkitOpen, ASettingFileWithCaseTwinsIsRefusedNamingThem) {
  ToolkitSession session;
  fs::path run = session.Write("run.sum.json", kSmallRun);
  const std::string units = ReadWholeFile(session.UnitsPath());
  session.Write("my.cfg", units);
  session.Write("My.cfg", units);
  ASSERT_EQ(ToolkitSession::Open(kResultsUnit, run.string()), TK_OK);
  ASSERT_EQ(ToolkitSession::Open(kLogUnit, session.LogPath().string()), TK_OK);
  const std::string upper = Upper((session.Folder() / "my.cfg").string());
  EXPECT_EQ(ToolkitSession::Initialise(upper, session.PropertiesPath().string(), "SI"), TK_AMBIGUOUS_PATH);
  std::vector<std::string> lines = session.LogLines();
  ASSERT_GE(lines.size(), 2u);
  const std::string folder = session.Folder().string();
  EXPECT_EQ(lines[1], "TKINI2: the units file " + upper + " matches several files without regard to case: " + folder +
                          "/My.cfg, " + folder + "/my.cfg");
}

TEST_F(PathResolution, ResolvesARelativePathInTheCurrentFolder) {
  fs::path previous = fs::current_path();
  fs::current_path(folder_);
  ResolvedPath resolved = ResolvePath("SETTINGS\\PLAIN.TXT");
  fs::current_path(previous);
  EXPECT_EQ(resolved.path, "Settings/plain.txt");
  EXPECT_TRUE(resolved.exists);
  EXPECT_EQ(resolved.folder, "Settings");
}

}  // namespace
}  // namespace corvane::toolkit::testing
