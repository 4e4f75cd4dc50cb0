// Where corvane writes its output (-o) and what happens when writing fails: every kind of node a
// user may name, outputs that would overwrite an input, and writes the system refuses.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <thread>

#include "tests/support/corvane_fixture.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const fs::path& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}
mode_t LinkModeOf(const fs::path& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

mode_t NewFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Reads a FIFO to its end on a thread of its own, so the program can write it.
class FifoReader {
 public:
  explicit FifoReader(fs::path path) : path_(std::move(path)) {
    thread_ = std::thread([this] {
      int fd = ::open(path_.c_str(), O_RDONLY);
      char chunk[65536];
      for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;) text_.append(chunk, static_cast<std::size_t>(got));
      ::close(fd);
    });
  }
  // Everything read; unblocks the reader when no writer ever came.
  std::string Finish() {
    int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    thread_.join();
    return text_;
  }

 private:
  fs::path path_;
  std::string text_;
  std::thread thread_;
};

ProgramSetup OutputTo(const std::string& file, long long file_size_limit = -1) {
  ProgramSetup setup;
  setup.out_file = file;
  setup.file_size_limit = file_size_limit;
  return setup;
}
ProgramSetup SizeLimited(long long file_size_limit) { return OutputTo("", file_size_limit); }

class OutputTest : public CorvaneTest {
 protected:
  void SetUp() override {
    ProgramResult reference = Corvane({"import", SampleRun()});
    ASSERT_EQ(reference.exit_status, 0) << reference.err;
    document_ = reference.out;
  }
  const std::string& Document() const { return document_; }

 private:
  std::string document_;
};

// Each kind of node -o may name, with what the program must make of it.
TEST_F(OutputTest, EveryKindOfOutputPathIsWrittenAsItsKindRequires) {
  const fs::path run_copy = env.WriteFile("run.sum.json", ReadWholeFile(SampleRun()));
  struct Case {
    const char* name;
    std::function<std::string()> prepare;  // makes the node, answers what to give -o
    int status;
    std::function<void(const ProgramResult&)> check;
  };
  const std::string kept = "kept as it was";
  const Case cases[] = {
      {"a new file", [&] { return (out_folder / "new.json").string(); }, 0,
       [&](const ProgramResult&) {
         EXPECT_EQ(ReadWholeFile(out_folder / "new.json"), Document());
         EXPECT_EQ(ModeOf(out_folder / "new.json") & 07777, NewFileMode());
       }},
      {"an existing file keeps its mode",
       [&] {
         env.WriteFile("out/old.json", "old");
         fs::permissions(out_folder / "old.json", fs::perms(0640));
         return (out_folder / "old.json").string();
       },
       0,
       [&](const ProgramResult&) {
         EXPECT_EQ(ReadWholeFile(out_folder / "old.json"), Document());
         EXPECT_EQ(ModeOf(out_folder / "old.json") & 07777, 0640u);
       }},
      {"a read-only file is refused",
       [&] {
         env.WriteFile("out/locked.json", kept);
         fs::permissions(out_folder / "locked.json", fs::perms(0444));
         return (out_folder / "locked.json").string();
       },
       2, [&](const ProgramResult&) { EXPECT_EQ(ReadWholeFile(out_folder / "locked.json"), kept); }},
      {"a link to a file replaces the file, the link stays",
       [&] {
         env.WriteFile("target.json", "old");
         fs::create_symlink(env.Folder() / "target.json", out_folder / "link.json");
         return (out_folder / "link.json").string();
       },
       0,
       [&](const ProgramResult&) {
         EXPECT_TRUE(S_ISLNK(LinkModeOf(out_folder / "link.json")));
         EXPECT_EQ(ReadWholeFile(env.Folder() / "target.json"), Document());
       }},
      {"a dangling link creates the file it names",
       [&] {
         fs::create_symlink("made.json", out_folder / "dangling.json");
         return (out_folder / "dangling.json").string();
       },
       0,
       [&](const ProgramResult&) {
         EXPECT_TRUE(S_ISLNK(LinkModeOf(out_folder / "dangling.json")));
         EXPECT_EQ(ReadWholeFile(out_folder / "made.json"), Document());
       }},
      {"a character device is written through", [&] { return std::string("/dev/null"); }, 0,
       [&](const ProgramResult&) { EXPECT_TRUE(S_ISCHR(LinkModeOf("/dev/null"))); }},
      {"- is standard output", [&] { return std::string("-"); }, 0,
       [&](const ProgramResult& result) { EXPECT_EQ(result.out, Document()); }},
      {"/dev/stdout is standard output, even when that is a file", [&] { return std::string("/dev/stdout"); }, 0,
       [&](const ProgramResult& result) {
         EXPECT_EQ(result.out, Document());
         EXPECT_TRUE(S_ISLNK(LinkModeOf("/dev/stdout")));
       }},
      {"a folder is refused for a one-file format", [&] { return out_folder.string(); }, 2, nullptr},
      {"a file in a missing folder is refused", [&] { return (out_folder / "no" / "such.json").string(); }, 2,
       nullptr},
      {"the run itself is refused", [&] { return run_copy.string(); }, 2,
       [&](const ProgramResult&) { EXPECT_EQ(ReadWholeFile(run_copy), ReadWholeFile(SampleRun())); }},
      {"a link to the run is refused",
       [&] {
         fs::create_symlink(run_copy, out_folder / "run-link.json");
         return (out_folder / "run-link.json").string();
       },
       2, [&](const ProgramResult&) { EXPECT_EQ(ReadWholeFile(run_copy), ReadWholeFile(SampleRun())); }},
      {"the run by another spelling is refused", [&] { return (env.Folder() / "." / "run.sum.json").string(); }, 2,
       nullptr},
      {"the units setting file is refused",
       [&] {
         env.WriteFile("units.cfg", ReadWholeFile(BundledUnitsFile()));
         return (env.Folder() / "units.cfg").string();
       },
       2, [&](const ProgramResult&) { EXPECT_EQ(ReadWholeFile(env.Folder() / "units.cfg"), ReadWholeFile(BundledUnitsFile())); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string output = c.prepare();
    std::vector<std::string> arguments{"import", run_copy.string(), "-o", output};
    if (std::string(c.name).find("units") != std::string::npos) {
      arguments.push_back("--units");
      arguments.push_back((env.Folder() / "units.cfg").string());
    }
    ProgramResult result = Corvane(arguments);
    EXPECT_EQ(result.exit_status, c.status) << result.err;
    if (c.status == 0) {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_EQ(result.err.rfind("corvane: the output " + output + " ", 0), 0u) << result.err;
      EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
    }
    if (c.check) c.check(result);
    for (const std::string& name : OutputFolderEntries()) EXPECT_NE(name.front(), '.') << "left behind: " << name;
  }
}

TEST_F(OutputTest, AFifoAndALinkToOneAreWrittenThroughAndStayWhatTheyAre) {
  const fs::path fifo = out_folder / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink(fifo, out_folder / "fifo-link");
  for (const fs::path& output : {fifo, out_folder / "fifo-link"}) {
    SCOPED_TRACE(output.string());
    FifoReader reader(fifo);
    ProgramResult result = Corvane({"import", SampleRun(), "-o", output.string()});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(reader.Finish(), Document());
    EXPECT_TRUE(S_ISFIFO(LinkModeOf(fifo)));
  }
  EXPECT_TRUE(S_ISLNK(LinkModeOf(out_folder / "fifo-link")));
}

// Writes the system refuses: each ends with status 4 and a message naming the output, and
// leaves nothing of it behind.
TEST_F(OutputTest, AWriteTheSystemRefusesFailsAndLeavesNothingBehind) {
  const fs::path file = out_folder / "plant.json";
  const fs::path redirected = out_folder / "redirected.json";
  const long long kLimit = 20000;  // below the document, above the store and the log
  struct Case {
    const char* name;
    std::vector<std::string> output;  // the -o arguments
    ProgramSetup setup;
    std::string err;
  };
  const Case cases[] = {
      {"-o a full device", {"-o", "/dev/full"}, {}, "corvane: cannot write /dev/full: No space left on device\n"},
      {"standard output on a full device", {}, OutputTo("/dev/full"),
       "corvane: cannot write standard output: No space left on device\n"},
      {"-o a file beyond the file-size limit", {"-o", file.string()}, SizeLimited(kLimit),
       "corvane: cannot write " + file.string() + ": File too large\n"},
      {"standard output to a file beyond the file-size limit", {}, OutputTo(redirected.string(), kLimit),
       "corvane: cannot write standard output: File too large\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments{"import", SampleRun()};
    arguments.insert(arguments.end(), c.output.begin(), c.output.end());
    ProgramResult result = Corvane(arguments, {}, c.setup);
    EXPECT_EQ(result.exit_status, 4);
    EXPECT_EQ(result.err, c.err);
    EXPECT_FALSE(fs::exists(file));
    if (fs::exists(redirected)) {
      EXPECT_EQ(fs::file_size(redirected), 0u) << "the cut output is taken back";
    }
    fs::remove(redirected);
    EXPECT_TRUE(OutputFolderEntries().empty());
  }
}

TEST_F(OutputTest, AFailedWriteLeavesTheFileItWouldReplaceAsItWas) {
  const fs::path file = env.WriteFile("out/plant.json", "the previous import");
  ProgramResult result = Corvane({"import", SampleRun(), "-o", file.string()}, {}, SizeLimited(20000));
  EXPECT_EQ(result.exit_status, 4);
  EXPECT_EQ(ReadWholeFile(file), "the previous import");
  EXPECT_EQ(OutputFolderEntries(), std::vector<std::string>{"plant.json"});
}

// The JSON output is written while the run is imported, in pieces of a mebibyte: a write refused
// after the first pieces are out takes the whole output back, as a refused write at the end does.
TEST_F(OutputTest, AnOutputRefusedWhileTheRunIsImportedIsTakenBackWhole) {
  const fs::path plant = env.Folder() / "plant";
  ProgramResult made = RunProgram("make-plant", {"-o", plant.string(), "--streams", "40", "--components", "20",
                                                 "--blocks", "8", "--columns", "1", "--stages", "10", "--hierarchies", "0"});
  ASSERT_EQ(made.exit_status, 0) << made.err;
  const std::string run = plant.string() + ".sum.json";
  ProgramResult whole = Corvane({"import", run});
  ASSERT_EQ(whole.exit_status, 0) << whole.err;
  ASSERT_GT(whole.out.size(), 2u << 20) << "an output of more than two pieces";
  const long long kLimit = 3 << 19;  // one piece and a half
  const fs::path file = out_folder / "plant.json";
  const fs::path redirected = env.Folder() / "redirected.json";
  env.WriteFile("out/old.json", "the previous import");
  struct Case {
    const char* name;
    std::vector<std::string> output;
    ProgramSetup setup;
    std::string err;
  };
  const Case cases[] = {
      {"-o a new file", {"-o", file.string()}, SizeLimited(kLimit),
       "corvane: cannot write " + file.string() + ": File too large\n"},
      {"-o a file it would replace", {"-o", (out_folder / "old.json").string()}, SizeLimited(kLimit),
       "corvane: cannot write " + (out_folder / "old.json").string() + ": File too large\n"},
      {"standard output to a file", {}, OutputTo(redirected.string(), kLimit),
       "corvane: cannot write standard output: File too large\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments{"import", run};
    arguments.insert(arguments.end(), c.output.begin(), c.output.end());
    ProgramResult result = Corvane(arguments, {}, c.setup);
    EXPECT_EQ(result.exit_status, 4);
    EXPECT_EQ(result.err, c.err);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(ReadWholeFile(out_folder / "old.json"), "the previous import");
    EXPECT_EQ(OutputFolderEntries(), std::vector<std::string>{"old.json"}) << "no temporary file is left";
    if (fs::exists(redirected)) {
      EXPECT_EQ(fs::file_size(redirected), 0u) << "the pieces written are taken back";
    }
    fs::remove(redirected);
  }
  ProgramResult written = Corvane({"import", run, "-o", file.string()});
  EXPECT_EQ(written.exit_status, 0) << written.err;
  EXPECT_EQ(ReadWholeFile(file), whole.out) << "the pieces make the same document as standard output gets";
  ProgramResult piped = Corvane({"import", run}, {}, [] {
    ProgramSetup setup;
    setup.out_to_closed_pipe = true;
    return setup;
  }());
  EXPECT_EQ(piped.signal, SIGPIPE) << "a closed pipe ends the import at the first piece";
  EXPECT_EQ(piped.err, "");
}

TEST_F(OutputTest, AClosedPipeEndsTheProgramQuietlyAsSigpipeDoes) {
  ProgramResult result = Corvane({"import", SampleRun()}, {}, [] {
    ProgramSetup setup;
    setup.out_to_closed_pipe = true;
    return setup;
  }());
  EXPECT_EQ(result.signal, SIGPIPE);
  EXPECT_EQ(result.err, "");
}

}  // namespace
}  // namespace corvane::testing
