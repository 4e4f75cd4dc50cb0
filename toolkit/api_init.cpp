// TKINI2 and TKCLOS: reading the summary file with its setting files, and forgetting it.
#include "com/ascii.h"
#include "com/codepage.h"
#include "toolkit/file_io.h"
#include "toolkit/json_reader.h"
#include "toolkit/path_resolve.h"
#include "toolkit/read_summary.h"
#include "toolkit/records.h"
#include "toolkit/session.h"
#include "toolkit/status.h"
#include "toolkit/sumaccess.h"
#include "toolkit/text_position.h"

namespace corvane::toolkit {

namespace {

constexpr std::string_view kRoutine = "TKINI2";

// Reads one named file of the call; on failure logs why and answers its status.
int ReadNamedFile(std::string_view kind, std::string_view given, std::string& path, std::string& text) {
  if (given.empty()) {
    LogLine(std::string(kRoutine) + ": no " + std::string(kind) + " is given");
    return TK_FILE_NOT_FOUND;
  }
  ResolvedPath resolved = ResolvePath(given);
  path = resolved.path;
  if (!resolved.ambiguous.empty()) {
    LogLine(std::string(kRoutine) + ": the " + std::string(kind) + " " + AmbiguityMessage(given, resolved));
    return TK_AMBIGUOUS_PATH;
  }
  std::string reason;
  int status = ReadWholeFile(path, text, reason);
  if (status != TK_OK)
    LogLine(std::string(kRoutine) + ": the " + std::string(kind) + " " + path + " cannot be read: " + reason);
  return status;
}

// Reads the setting file `text` came from into `settings` unless `read_from`, the text `settings`
// was read from, is the same: settings are parsed once for as long as their files stay the same.
// On failure `settings` and `read_from` are left as they were.
template <class Settings, class Reader>
bool ReadSettingsOnce(std::string& text, Settings& settings, std::string& read_from, Reader read,
                      SettingFailure& failure) {
  if (text == read_from) return true;
  Settings fresh;
  if (!read(text, fresh, failure)) return false;
  settings = std::move(fresh);
  read_from.swap(text);
  return true;
}

int Initialise(const std::string& units_set, const std::string& units_given, const std::string& properties_given,
               const UnitFile& results, double missing) {
  Session& session = TheSession();

  std::string units_path, units_text;
  if (int status = ReadNamedFile("units file", units_given, units_path, units_text); status != TK_OK) return status;
  LogLine(std::string(kRoutine) + ": units file " + units_path + ", units set " + units_set);
  SettingFailure setting_failure;
  if (!ReadSettingsOnce(units_text, session.units_settings, session.units_text, &ReadUnitsSettings,
                        setting_failure)) {
    LogLine(std::string(kRoutine) + ": " + units_path + ":" + std::to_string(setting_failure.line) + ":" +
            std::to_string(setting_failure.column) + ": " + setting_failure.message);
    return TK_SETTINGS_INVALID;
  }
  if (!session.units_settings.Set(units_set)) {
    LogLine(std::string(kRoutine) + ": the units set \"" + units_set + "\" is not defined in " + units_path);
    return TK_UNITS_SET_UNDEFINED;
  }

  std::string properties_path, properties_text;
  if (int status = ReadNamedFile("properties file", properties_given, properties_path, properties_text);
      status != TK_OK)
    return status;
  LogLine(std::string(kRoutine) + ": properties file " + properties_path);
  if (!ReadSettingsOnce(properties_text, session.property_settings, session.properties_text,
                        &ReadPropertySettings, setting_failure)) {
    LogLine(std::string(kRoutine) + ": " + properties_path + ":" + std::to_string(setting_failure.line) + ":" +
            std::to_string(setting_failure.column) + ": " + setting_failure.message);
    return TK_SETTINGS_INVALID;
  }

  std::string results_text, reason;
  if (int status = ReadWholeFile(results.path, results_text, reason, JsonReader::kPadding); status != TK_OK) {
    LogLine(std::string(kRoutine) + ": the summary file " + results.path + " cannot be read: " + reason);
    return status;
  }
  Summary summary;
  TextFailure failure;
  if (!ReadSummaryInPlace(results_text, missing, session.property_settings, summary, failure)) {
    LogLine(std::string(kRoutine) + ": " +
            LocatedMessage(results.path, PositionOf(results_text, failure.offset), failure.message));
    return TK_SUMMARY_INVALID;
  }
  std::string().swap(results_text);  // the run is read: its text is no longer held

  LogLine(std::string(kRoutine) + ": run " + com::FromCodePage(summary.run.name) + ": " +
          Count(summary.streams.size(), "stream", "streams") + ", " +
          Count(summary.blocks.size(), "block", "blocks") + ", " +
          Count(summary.components.size(), "component", "components") + ", " +
          Count(summary.extra_components.size(), "extra component", "extra components"));
  session.summary = std::move(summary);
  session.missing = missing;
  session.units_set = units_set;
  return TK_OK;
}

}  // namespace

}  // namespace corvane::toolkit

using namespace corvane::toolkit;

extern "C" TK_API void TKINI2(char* units_set, tk_width units_set_width, tk_int* aux_unit1, tk_int* results_unit,
                              tk_int* aux_unit2, char* properties_path, tk_width properties_width,
                              tk_int* aux_unit3, char* units_path, tk_width units_width, double* missing,
                              tk_int* status, tk_int* log_unit) {
  (void)aux_unit1;
  (void)aux_unit2;
  (void)aux_unit3;
  Guarded(kRoutine, status, [&] {
    Session& session = TheSession();
    session.summary.reset();
    session.sub_column_block.clear();
    session.sub_column = 0;
    if (!results_unit || !log_unit || !missing)
      return (void)Refuse(status, TK_BAD_ARGUMENT, kRoutine, "the results unit, log unit and threshold are required");
    auto log = session.units.find(*log_unit);
    if (log == session.units.end()) {
      session.log_unit.reset();
      return (void)SetStatus(status, TK_UNIT_NOT_ATTACHED);
    }
    session.log_unit = *log_unit;
    auto results = session.units.find(*results_unit);
    const std::string first_line =
        results == session.units.end()
            ? std::string(kRoutine) + ": no file is attached to unit " + std::to_string(*results_unit)
            : std::string(kRoutine) + ": summary file " + results->second.path;
    std::string reason;
    if (!WriteLine(log->second, first_line, reason)) return (void)SetStatus(status, TK_CANNOT_WRITE);

    int outcome = TK_OK;
    if (results == session.units.end()) {
      outcome = TK_UNIT_NOT_ATTACHED;
    } else {
      outcome = Initialise(com::UpperAscii(com::FromCodePage(FieldText(units_set, units_set_width))),
                           com::FromCodePage(FieldText(units_path, units_width)),
                           com::FromCodePage(FieldText(properties_path, properties_width)), results->second, *missing);
    }
    if (outcome != TK_OK)
      LogLine(std::string(kRoutine) + ": failed with status " + std::to_string(outcome) + ": " +
              StatusMessage(outcome));
    SetStatus(status, outcome);
  });
}

extern "C" TK_API void TKCLOS(tk_int* results_unit, tk_int* aux_unit1, tk_int* aux_unit2, tk_int* aux_unit3) {
  (void)results_unit;
  (void)aux_unit1;
  (void)aux_unit2;
  (void)aux_unit3;
  Guarded("TKCLOS", nullptr, [&] {
    Session& session = TheSession();
    session.summary.reset();
    session.sub_column_block.clear();
    session.sub_column = 0;
    session.units_set.clear();
  });
}
