#include "cli/host_session.h"

#include <unistd.h>

#include <filesystem>

#include "cli/import_context.h"
#include "cli/installation.h"
#include "reader/corvane_reader.h"

namespace corvane::cli {

void EnsureTemp() {
  if (!com::Environment("TEMP")) setenv("TEMP", std::filesystem::temp_directory_path().c_str(), 1);
}

std::string Absolute(const std::string& path) {
  std::error_code ignored;
  std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  return absolute.empty() ? path : absolute.string();
}

SettingsKey::SettingsKey(const std::string& purpose)
    : path_("Software\\Corvane\\" + purpose + "\\" + std::to_string(getpid())) {}

SettingsKey::~SettingsKey() { (void)com::registry::DeleteTree(path_); }

std::string SettingsKey::Write(const std::string& units, const std::string& properties) const {
  std::string units_file = units.empty() ? BundledUnitsFile().string() : Absolute(units);
  std::string properties_file = properties.empty() ? BundledPropertiesFile().string() : Absolute(properties);
  if (!com::registry::SetValue(path_, "UNITS", units_file) ||
      !com::registry::SetValue(path_, "PROPERTIES", properties_file))
    return "cannot write the settings into the registration store " + com::registry::StorePath();
  return {};
}

std::string CreateReader(com::Ref<IVQMapperReader>& reader) {
  if (std::string problem = EnsureRegistered(); !problem.empty()) return problem;
  if (FAILED(CoCreateInstance(CLSID_CorvaneReader, nullptr, CLSCTX_INPROC_SERVER, IVQMapperReader::kIid,
                              reader.out_void())))
    return "cannot create the reader: " + com::TakeErrorDescription();
  return {};
}

OpenOutcome OpenRun(IVQMapperReader* reader, const std::string& run, const SettingsKey& settings,
                    std::string& problem) {
  com::Bstr file = Text(run), registry_path = Text(settings.path());
  BSTR file_ref = file.get(), registry_ref = registry_path.get();
  VARIANT_BOOL opened = VARIANT_FALSE;
  if (FAILED(reader->OpenResultsFile(&file_ref, &registry_ref, &opened))) {
    problem = "OpenResultsFile failed: " + com::TakeErrorDescription();
    return OpenOutcome::CallFailed;
  }
  return opened == VARIANT_FALSE ? OpenOutcome::Refused : OpenOutcome::Opened;
}

}  // namespace corvane::cli
