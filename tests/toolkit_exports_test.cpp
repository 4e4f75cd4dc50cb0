// The built toolkit exports exactly its routines, under their own names.
#include <gtest/gtest.h>

#include "tests/support/host_env.h"
#include "tests/support/program.h"

namespace corvane::testing {
namespace {

TEST(ToolkitExportsTest, ExactlyTheRoutines) {
  const std::set<std::string> routines = {
      "TKOPEN", "TKCLFL", "TKINI2", "TKCLOS", "TKINFO", "TKTITL", "TKCOMP", "TKSIDS", "TKBIDS", "TKCIDS",
      "TKALIS", "TKCNTN", "TKCNCT", "TKPORT", "TKSINF", "TKNSPR", "TKSTRM", "TKSPRP", "TKNRES", "TKBRES",
      "TKNCOL", "TKPROF", "TKPROP", "TKPRO1", "TKPRO2", "TKPRFR", "TKCPRP", "TKCASN"};
  EXPECT_EQ(ExportedSymbols(LibraryDir() / "sumaccess.so"), routines);
}

}  // namespace
}  // namespace corvane::testing
