// Opening and closing a run's results file in the toolkit.
#include <string>

#include "com/ascii.h"
#include "com/system.h"
#include "reader/corvane_reader.h"
#include "reader/guard.h"
#include "reader/host_objects.h"
#include "reader/messages.h"
#include "reader/process_holder.h"
#include "reader/text.h"
#include "outside/toolkit.h"

namespace corvane {

namespace {

constexpr std::size_t kMaxFileNameLength = 256;
constexpr LONG kRecordLength = 80;
// The status a toolkit call is taken to have answered when it could not be made at all.
constexpr LONG kNotCalled = -1;

// A fixed-width text as the toolkit left it, in UTF-8, trimmed of blanks.
template <std::size_t W>
std::string TrimmedText(const Record<W>& record) {
  return std::string(TrimBlanks(com::FromCodePage(record.view())));
}

// Runs one call whose run-time failure must not end OpenResultsFile: the call is skipped.
template <class Call>
void Skipping(Call&& call) {
  try {
    call();
  } catch (const RunTimeFailure&) {
  }
}

// The folder and base name of the component's own file, as the incompatible-host message shows it.
std::string OwnFolderAndBaseName() {
  std::string path = com::ModulePathOf(reinterpret_cast<const void*>(&OwnFolderAndBaseName));
  std::size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (std::size_t dot = base.find('.'); dot != std::string::npos) base.resize(dot);
  return folder + "\\" + base;
}

}  // namespace

HRESULT CorvaneReader::OpenResultsFile(BSTR* FileName, BSTR* RegistryPath, VARIANT_BOOL* result) {
  CORVANE_REQUIRE_OUT(result);
  *result = VARIANT_FALSE;
  return Guard([&] {
    *result = OpenResults(ReadText(FileName), ReadText(RegistryPath)) ? VARIANT_TRUE : VARIANT_FALSE;
  });
}

HRESULT CorvaneReader::CloseResultsFile(VARIANT_BOOL* result) {
  CORVANE_REQUIRE_OUT(result);
  *result = VARIANT_FALSE;
  return Guard([&] { *result = CloseResults() ? VARIANT_TRUE : VARIANT_FALSE; });
}

bool CorvaneReader::OpenResults(const std::string& FileName, const std::string& RegistryPath) {
  if (com::OrdinaryFileExists(RegistryPath)) {
    ShowPlain(OwnFolderAndBaseName() + ".dll called from an incompatible version of the Simulator Interface");
    return false;
  }

  com::Ref<ISettingsReader> settings = CreateHostObject<ISettingsReader>(host::CLSID_SettingsReader, "SettingsReader");
  com::Bstr registry_path(RegistryPath);
  CheckHost(settings->put_RegistryPath(registry_path.get()), "SettingsReader.RegistryPath");

  if (ResultsOpen) CloseResults();

  // The toolkit holds one run for the whole process: while another reader holds it, this reader
  // opens none, so that neither answers with the other's run. Held from here on while
  // ResultsOpen is true; given back on every way out that leaves it false.
  if (!ResultsFileHolder().Take(this)) {
    ShowError("Cannot open results file " + FileName + ": another reader in this process has a results file open");
    return false;
  }
  struct GiveBackUnlessOpen {
    const CorvaneReader* reader;
    ~GiveBackUnlessOpen() {
      if (!reader->ResultsOpen) ResultsFileHolder().Release(reader);
    }
  } give_back{this};

  if (com::Utf16FromUtf8(FileName).size() > kMaxFileNameLength) {
    ShowError("File name " + FileName + " is longer than maximum length of 256 characters");
    return false;
  }

  // From here on a call that fails at run time is skipped; only the statuses and the setting paths
  // decide the outcome. A toolkit call that could not be made counts as a failing status.
  outside::ToolkitBinding& toolkit = outside::Toolkit();
  auto access = Record<TK_OPEN_WORD_WIDTH>::FromText("SEQUENTIAL");
  auto form = Record<TK_OPEN_WORD_WIDTH>::FromText("FORMATTED");
  auto open_status = Record<TK_OPEN_WORD_WIDTH>::FromText("UNKNOWN");
  auto action = Record<TK_OPEN_WORD_WIDTH>::FromText("WRITE");
  LONG record_length = kRecordLength;

  // Attaches `unit` to `path`; the status of TKOPEN. A path the buffer cannot hold whole (too long,
  // or with a character outside the code page) would reach the toolkit as another file's name: it
  // is not handed over and counts as a failing status.
  auto attach = [&](LONG& unit, const std::string& path) {
    LONG answer = kNotCalled;
    if (!FitsRecord(path, TK_PATH_WIDTH)) return answer;
    auto record = Record<TK_PATH_WIDTH>::FromText(path);
    Skipping([&] {
      answer = kNotCalled;
      toolkit.TKOPEN(&unit, record.data(), TK_PATH_WIDTH, access.data(), TK_OPEN_WORD_WIDTH, form.data(),
                     TK_OPEN_WORD_WIDTH, &record_length, open_status.data(), TK_OPEN_WORD_WIDTH, action.data(),
                     TK_OPEN_WORD_WIDTH, &answer);
    });
    return answer;
  };

  LONG results_unit = ResultsUnit;
  LONG status = attach(results_unit, FileName);
  ResultsOpen = VARIANT_TRUE;
  if (status != 0) {
    ShowError("Error opening results file " + FileName);
    return false;
  }

  std::string log_path = com::Environment("TEMP").value_or(std::string()) + "\\SFT.LOG";
  LONG log_unit = LogUnit;
  status = attach(log_unit, log_path);
  if (status != 0) {
    ShowPlain("Error opening log file " + log_path);
    return false;
  }

  std::string units_path = GetSettingFile(settings.get(), "UNITS");
  if (units_path.empty()) return false;
  std::string properties_path = GetSettingFile(settings.get(), "PROPERTIES");
  if (properties_path.empty()) return false;

  auto units_set = Record<TK_UNITS_SET_WIDTH>::FromText("SI");
  auto units_record = Record<TK_PATH_WIDTH>::FromText(units_path);
  auto properties_record = Record<TK_PATH_WIDTH>::FromText(properties_path);
  LONG aux1 = AuxUnit1, aux2 = AuxUnit2, aux3 = AuxUnit3;
  DOUBLE missing = MissingThreshold;
  Skipping([&] {
    status = kNotCalled;
    toolkit.TKINI2(units_set.data(), TK_UNITS_SET_WIDTH, &aux1, &results_unit, &aux2, properties_record.data(),
                   TK_PATH_WIDTH, &aux3, units_record.data(), TK_PATH_WIDTH, &missing, &status, &log_unit);
  });
  if (status != 0) {
    ShowError("Failed to retrieve results from " + FileName + "\r\n" +
              "Please verify that this file contains converged results.");
    LONG close_status = 0;
    Skipping([&] { toolkit.TKCLOS(&results_unit, &aux1, &aux2, &aux3); });
    Skipping([&] { toolkit.TKCLFL(&results_unit, &close_status); });
    Skipping([&] { toolkit.TKCLFL(&log_unit, &close_status); });
    return false;
  }

  auto program = Record<TK_PROGRAM_WIDTH>::Blank();
  auto run_name = Record<TK_RUN_NAME_WIDTH>::Blank();
  auto run_date = Record<TK_RUN_DATE_WIDTH>::Blank();
  auto input_file = Record<TK_INPUT_FILE_WIDTH>::Blank();
  auto title = Record<TK_TITLE_WIDTH>::Blank();
  LONG version = 0, block_count = 0, stream_count = 0, flowsheet_count = 0, all_components = 0;
  LONG date_time[6] = {};
  LONG component_count = 0, extra_count = 0;
  Skipping([&] {
    toolkit.TKINFO(program.data(), TK_PROGRAM_WIDTH, run_name.data(), TK_RUN_NAME_WIDTH, run_date.data(),
                   TK_RUN_DATE_WIDTH, input_file.data(), TK_INPUT_FILE_WIDTH, &version,
                   &date_time[0], &block_count, &stream_count, &flowsheet_count, &all_components);
  });
  Skipping([&] { toolkit.TKTITL(title.data(), TK_TITLE_WIDTH); });
  Skipping([&] { toolkit.TKCOMP(&component_count, &extra_count); });

  RunDateText = TrimmedText(run_date);
  RunNameText = TrimmedText(run_name);
  RunDescriptionText = TrimmedText(title);
  StreamCount = stream_count;
  ComponentCount = component_count;
  ExtraComponentCount = extra_count;
  BlockCount = block_count;
  return true;
}

std::string CorvaneReader::GetSettingFile(ISettingsReader* Settings, const std::string& SettingName) {
  std::string value;
  Skipping([&] {
    com::Bstr name(SettingName);
    com::Bstr text;
    CheckHost(Settings->GetSetting(name.get(), *com::Variant::Missing().get(), text.out()), "SettingsReader.GetSetting");
    value = text.utf8();
  });
  if (value.empty()) {
    std::string registry_path;
    Skipping([&] {
      com::Bstr path;
      CheckHost(Settings->get_RegistryPath(path.out()), "SettingsReader.RegistryPath");
      registry_path = path.utf8();
    });
    ShowError("Cannot find the " + com::UpperAscii(SettingName) + " entry in " + registry_path);
    return {};
  }
  if (!com::OrdinaryFileExists(value)) {
    ShowError("Cannot find file " + com::UpperAscii(value));
    return {};
  }
  return com::UpperAscii(TrimBlanks(value));
}

// Both close statuses are examined: a unit that failed to close is reported even when the other
// closed cleanly.
bool CorvaneReader::CloseResults() {
  bool closed = true;
  if (ResultsOpen) {
    outside::ToolkitBinding& toolkit = outside::Toolkit();
    LONG results_unit = ResultsUnit, aux1 = AuxUnit1, aux2 = AuxUnit2, aux3 = AuxUnit3, log_unit = LogUnit;
    LONG results_status = 0, log_status = 0;
    toolkit.TKCLOS(&results_unit, &aux1, &aux2, &aux3);
    toolkit.TKCLFL(&results_unit, &results_status);
    toolkit.TKCLFL(&log_unit, &log_status);
    if (results_status != 0 || log_status != 0) closed = false;
    ResultsOpen = VARIANT_FALSE;
    ResultsFileHolder().Release(this);
  }
  return closed;
}

}  // namespace corvane
