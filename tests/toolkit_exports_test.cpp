// The built toolkit exports exactly its routines, under their own names, and the curve-property
// routine under its decorated name only.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/host_env.h"
#include "tests/support/program.h"
#include "toolkit/status.h"
#include "toolkit/sumaccess.h"

namespace corvane::testing {
namespace {

TEST(ToolkitExportsTest, ExactlyTheRoutines) {
  const std::set<std::string> routines = {
      "TKOPEN", "TKCLFL", "TKINI2", "TKCLOS", "TKINFO", "TKTITL", "TKCOMP", "TKSIDS", "TKBIDS", "TKCIDS",
      "TKALIS", "TKCNTN", "TKCNCT", "TKPORT", "TKSINF", "TKNSPR", "TKSTRM", "TKSPRP", "TKNRES", "TKBRES",
      "TKNCOL", "TKPROF", "TKPROP", "TKPRO1", "TKPRO2", "TKPRFR", "TKCPRP", "TKCASN", "TKNHCR", "TKLHCR",
      "TKSHCR", "TKHCUR", "_TKNHCP@108", "TKNMCP", "TKMCPR", "TKMCCP", "TKNPER", "TKPERF",
      "TKPLSZ", "TKPLIO", "TKPLCP", "TKPLCO", "TKNHXD", "TKHXD1", "TKHXD2", "TKNHXT", "TKHXSH", "TKHXTU",
      "TKHXBA", "TKHXNO", "TKNSEC", "TKLSEC", "TKSSEC", "TKSCRS", "TKPSEC", "TKSCPR",
      "TKNICS", "TKICST", "TKTRNR", "TKTRRS", "TKVLE",
      "TKNPET", "TKPTRS", "TKPTPP", "TKRTNR", "TKRTRS"};
  EXPECT_EQ(ExportedSymbols(LibraryDir() / "sumaccess.so"), routines);
}

// The library loaded the way the reader loads it: the decorated name is found and is the routine
// (before any run is read it answers TK_NO_RESULTS and writes zero counts); neither the plain name
// nor the placeholder of the build is found.
TEST(ToolkitExportsTest, TheCurvePropertyRoutineIsFoundByItsDecoratedName) {
  const std::string path = (LibraryDir() / "sumaccess.so").string();
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  EXPECT_EQ(dlsym(library, "TKNHCP"), nullptr);
  EXPECT_EQ(dlsym(library, TK_TKNHCP_PLACEHOLDER), nullptr);
  auto routine = reinterpret_cast<decltype(&::TKNHCP)>(dlsym(library, "_TKNHCP@108"));
  ASSERT_NE(routine, nullptr) << dlerror();

  std::string block(256, ' '), id(8, ' '), property(16, ' '), value_property(12, '#'), substream(8, '#'),
      phase(8, '#'), component(8, '#'), qualifier1(4, '#'), qualifier2(4, '#'), text(12, '#'), units(16, '#');
  tk_int tag = 1, points = 2, index = 1, status = -1;
  double values[2] = {-7.0, -7.0};
  routine(block.data(), 256, id.data(), 8, property.data(), 16, &tag, &points, &index, value_property.data(), 12,
          substream.data(), 8, phase.data(), 8, component.data(), 8, qualifier1.data(), 4, qualifier2.data(), 4,
          values, text.data(), 12, units.data(), 16, &status);
  EXPECT_EQ(status, TK_NO_RESULTS);
  EXPECT_EQ(points, 0);
  EXPECT_EQ(value_property + units, std::string(28, ' '));
  EXPECT_EQ(values[1], 1e35);
  dlclose(library);
}

}  // namespace
}  // namespace corvane::testing
