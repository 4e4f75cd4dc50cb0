// What corvane says and which status it exits with, outcome by outcome: each message names what
// went wrong and where, and each kind of failure has its own documented status.
#include "tests/support/corvane_fixture.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

const std::string kSubcommandHint =
    "(the subcommands are import, draw, report, merge, register, unregister; corvane --help explains them)\n";

TEST_F(CorvaneTest, EachOutcomeHasItsOwnExitStatus) {
  const fs::path bad_run = env.WriteFile("bad.sum.json", "not a summary file");
  const fs::path bad_drawing = env.WriteFile("bad.drawing.json", "{}");
  const fs::path corrupt_store = env.WriteFile("corrupt-registry", "this is no registration store\n");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    int status;
  };
  const Case cases[] = {
      {"imported", {"import", SampleRun()}, {}, 0},
      {"the run could not be opened", {"import", bad_run.string()}, {}, 1},
      {"a usage error", {"import", SampleRun(), "--no-such-option"}, {}, 2},
      {"imported with a failed call", {"import", SampleRun(), "--drawing", bad_drawing.string()}, {}, 3},
      {"the output could not be written", {"import", SampleRun(), "-o", "/dev/full"}, {}, 4},
      {"a corrupt registration store", {"import", SampleRun()}, {{"CORVANE_REGISTRY", corrupt_store.string()}}, 5},
      {"a registration store below a file", {"import", SampleRun()},
       {{"CORVANE_REGISTRY", (corrupt_store / "registry").string()}}, 5},
      {"register with a corrupt store", {"register"}, {{"CORVANE_REGISTRY", corrupt_store.string()}}, 5},
      {"draw with a corrupt store", {"draw", SampleDrawing().string(), "-o", (out_folder / "p.svg").string()},
       {{"CORVANE_REGISTRY", corrupt_store.string()}}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramResult result = Corvane(c.arguments, c.environment);
    EXPECT_EQ(result.exit_status, c.status) << result.err;
  }
  EXPECT_EQ(ReadWholeFile(corrupt_store), "this is no registration store\n") << "a corrupt store is left as it is";
}

TEST_F(CorvaneTest, MessagesSayWhatWentWrongAndWhere) {
  const fs::path corrupt_store = env.WriteFile("corrupt-registry", "this is no registration store\n");
  const fs::path not_json = env.WriteFile("not-json.drawing.json", "{\"format\": ");
  const fs::path not_a_drawing = env.WriteFile("other.drawing.json", "{}");
  const fs::path missing = env.Folder() / "missing.drawing.json";
  const std::string corrupt =
      "corvane: The registration store " + corrupt_store.string() +
      " is corrupt (it is not in the store's text form); it is left as it is. Move it aside, or set "
      "CORVANE_REGISTRY to another file, and run corvane again: it registers its libraries anew in a new store\n";
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    std::string err;
  };
  const Case cases[] = {
      {"an unknown subcommand", {"frob"}, {}, "corvane: unknown subcommand \"frob\" " + kSubcommandHint},
      {"an unknown subcommand before a known one", {"frob", "import"}, {},
       "corvane: unknown subcommand \"frob\" " + kSubcommandHint},
      {"a corrupt store on import", {"import", SampleRun()}, {{"CORVANE_REGISTRY", corrupt_store.string()}}, corrupt},
      {"a corrupt store on register", {"register"}, {{"CORVANE_REGISTRY", corrupt_store.string()}}, corrupt},
      {"a corrupt store on unregister", {"unregister"}, {{"CORVANE_REGISTRY", corrupt_store.string()}}, corrupt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Corvane(c.arguments, c.environment).err, c.err);
  }

  // A drawing that cannot be loaded: its status and what the status means, in "errors".
  struct Drawing {
    fs::path file;
    std::string description;
  };
  const Drawing drawings[] = {
      {missing, "the drawing could not be loaded: status 11: the drawing file is missing, not an ordinary file, or "
                "cannot be read"},
      {not_json, "the drawing could not be loaded: status 12: the drawing file is not valid JSON"},
      {not_a_drawing, "the drawing could not be loaded: status 13: the drawing file has a member that is missing, "
                      "unknown or of the wrong type"},
  };
  for (const Drawing& d : drawings) {
    SCOPED_TRACE(d.file.filename().string());
    ProgramResult result = Corvane({"import", SampleRun(), "--drawing", d.file.string()});
    EXPECT_EQ(result.exit_status, 3);
    EXPECT_NE(result.out.find("\"call\": \"OpenGraphicsFile\",\n      \"id\": \"" + d.file.string() +
                              "\",\n      \"description\": \"" + d.description + "\""),
              std::string::npos)
        << result.out.substr(result.out.find("\"errors\""));
  }
}

}  // namespace
}  // namespace corvane::testing
