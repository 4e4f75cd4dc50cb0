#include "tests/support/graphics_calls.h"

#include <gtest/gtest.h>

#include "com/com.h"

namespace corvane::testing {

SHORT OpenDrawing(IVQMapperReader* reader, const std::string& file) {
  com::Bstr name(file);
  BSTR ref = name.get();
  SHORT status = -99;
  EXPECT_EQ(reader->OpenGraphicsFile(&ref, &status), S_OK);
  return status;
}

std::optional<std::vector<std::string>> FlowsheetNames(IVQMapperReader* reader) {
  com::Ref<IFlowsheetIDList> list;
  EXPECT_EQ(reader->FlowsheetIDs(list.out()), S_OK);
  if (!list) return std::nullopt;
  LONG count = 0;
  EXPECT_EQ(list->get_Count(&count), S_OK);
  std::vector<std::string> names;
  for (LONG i = 1; i <= count; ++i) {
    com::Bstr name;
    EXPECT_EQ(list->Item(i, name.out()), S_OK);
    names.push_back(name.utf8());
  }
  return names;
}

}  // namespace corvane::testing
