#include "cli/sections.h"

namespace corvane::cli {

void ImportRun(ImportContext& context) {
  IVQMapperReader* reader = context.reader();
  Json run = Json::MakeObject();
  com::Bstr text;
  run.Set("name", context.Ask("RunName", {}, [&] { return reader->RunName(text.out()); }) == CallOutcome::Answered ? Json(text.utf8()) : Json());
  run.Set("date", context.Ask("RunDate", {}, [&] { return reader->RunDate(text.out()); }) == CallOutcome::Answered ? Json(text.utf8()) : Json());
  run.Set("description", context.Ask("RunDescription", {}, [&] { return reader->RunDescription(text.out()); }) == CallOutcome::Answered
                             ? Json(text.utf8())
                             : Json());
  DOUBLE scale = 0;
  run.Set("scale_factor", context.Ask("ScaleFactor", {}, [&] { return reader->ScaleFactor(&scale); }) == CallOutcome::Answered ? Json(scale) : Json());
  context.out().Member("run", run);
}

std::string OwnFlowsheet(const std::string& id) {
  std::size_t dot = id.rfind('.');
  return dot == std::string::npos ? std::string("Main") : id.substr(0, dot);
}

}  // namespace corvane::cli
