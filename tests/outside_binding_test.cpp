// The one binding to the outside libraries: the library loaded from its environment variable,
// each routine resolved once and kept until the binding is switched, missing libraries and
// routines raised on every call, and a test table read on every call.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "outside/binding.h"
#include "outside/failure.h"
#include "outside/toolkit.h"
#include "tests/support/host_env.h"

namespace corvane::testing {
namespace {

// Sets an environment variable for the length of a test.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) { setenv(name, value.c_str(), 1); }
  ~ScopedVariable() { unsetenv(name_); }

 private:
  const char* name_;
};

std::string FailureOf(outside::Binding& binding, std::size_t index, const char* symbol, FailureKind kind) {
  try {
    binding.Resolve(index, symbol);
  } catch (const RunTimeFailure& failure) {
    EXPECT_EQ(failure.kind(), kind);
    return failure.what();
  }
  ADD_FAILURE() << symbol << " was resolved";
  return {};
}

TEST(Binding, ResolvesEachRoutineOnceFromTheLibraryItsVariableNames) {
  const std::string library = (LibraryDir() / "sumaccess.so").string();
  ScopedVariable variable("CORVANE_TEST_LIBRARY", library);
  outside::Binding binding("sumaccess.so", "CORVANE_TEST_LIBRARY", 3);
  EXPECT_EQ(binding.LibraryPath(), library);
  void* open = binding.Resolve(0, "TKOPEN");
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(binding.Resolve(0, "TKOPEN"), open) << "kept";
  EXPECT_NE(binding.Resolve(1, "TKCLFL"), open);
  for (int call = 0; call < 2; ++call)
    EXPECT_EQ(FailureOf(binding, 2, "TKNOSUCH", FailureKind::MissingRoutine),
              "Routine TKNOSUCH not found in sumaccess.so")
        << "raised again on every call";
}

TEST(Binding, AMissingLibraryIsRaisedOnEveryCall) {
  ScopedVariable variable("CORVANE_TEST_LIBRARY", "/nonexistent/libnothing.so");
  outside::Binding binding("libnothing.so", "CORVANE_TEST_LIBRARY", 1);
  for (int call = 0; call < 2; ++call) {
    const std::string message = FailureOf(binding, 0, "TKOPEN", FailureKind::MissingLibrary);
    EXPECT_EQ(message.rfind("Cannot load libnothing.so from /nonexistent/libnothing.so: ", 0), 0u) << message;
  }
}

int g_calls = 0;
void CountingTKCLFL(tk_int*, tk_int* status) {
  ++g_calls;
  *status = 0;
}

// A table is read on every call: a routine taken out of it is missing at once, and one put back
// answers again; switching to the table forgets what the library resolved.
TEST(Binding, ATableIsReadOnEveryCall) {
  outside::ToolkitTable table;
  outside::ToolkitBinding binding;
  binding.UseTable(table);
  tk_int unit = 9, status = -1;
  EXPECT_THROW(binding.TKCLFL(&unit, &status), RunTimeFailure);
  table.TKCLFL = &CountingTKCLFL;
  g_calls = 0;
  binding.TKCLFL(&unit, &status);
  EXPECT_EQ(g_calls, 1);
  EXPECT_EQ(status, 0);
  table.TKCLFL = nullptr;
  try {
    binding.TKCLFL(&unit, &status);
    ADD_FAILURE() << "the routine taken out was called";
  } catch (const RunTimeFailure& failure) {
    EXPECT_EQ(failure.kind(), FailureKind::MissingRoutine);
    EXPECT_STREQ(failure.what(), "Routine TKCLFL not found in sumaccess.so");
  }
  EXPECT_EQ(g_calls, 1);
}

}  // namespace
}  // namespace corvane::testing
