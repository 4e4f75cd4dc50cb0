// Test support: drives the summary-file toolkit in-process the way the reader does, in a private
// temporary folder. Header-only, for test programs that link the toolkit's static library.
//
//   ToolkitSession session;                    // a fresh folder with small valid setting files
//   int status = session.Read(R"({...})");     // TKOPEN 9 and 24, then TKINI2 with "SI"
//   session.LogLines();                        // what the toolkit logged
//
// The toolkit's state is process-wide: a session closes both units and forgets the run when it
// ends, so the next test starts clean. One session at a time.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/sumaccess.h"

namespace corvane::toolkit::testing {

inline constexpr tk_int kResultsUnit = 9;
inline constexpr tk_int kLogUnit = 24;
inline constexpr double kMissing = 1e35;

// A blank-padded fixed-width text for a call.
inline std::string Padded(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

// The records of a record array, each as written (not trimmed).
inline std::vector<std::string> Records(const std::string& bytes, std::size_t width) {
  std::vector<std::string> records;
  for (std::size_t at = 0; at + width <= bytes.size(); at += width) records.push_back(bytes.substr(at, width));
  return records;
}

// The text of a record without its trailing blanks.
inline std::string Trimmed(std::string_view record) {
  std::size_t end = record.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(record.substr(0, end + 1));
}

class ToolkitSession {
 public:
  static constexpr const char* kUnits = "unit TEMP K 1\nunit TEMP C 1 273.15\nset SI\n  TEMP K\nend\n";
  static constexpr const char* kProperties = "set THERMO\n  MUMX CPMX\nend\n";

  ToolkitSession() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-toolkit-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    folder_ = pattern;
    units_ = Write("units.cfg", kUnits);
    properties_ = Write("properties.cfg", kProperties);
    log_ = folder_ / "SFT.LOG";
  }
  ~ToolkitSession() {
    Close();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  ToolkitSession(const ToolkitSession&) = delete;
  ToolkitSession& operator=(const ToolkitSession&) = delete;

  const std::filesystem::path& Folder() const { return folder_; }
  const std::filesystem::path& LogPath() const { return log_; }
  void SetSettings(std::filesystem::path units, std::filesystem::path properties) {
    units_ = std::move(units);
    properties_ = std::move(properties);
  }
  const std::filesystem::path& UnitsPath() const { return units_; }
  const std::filesystem::path& PropertiesPath() const { return properties_; }

  // Writes `text` to a file below the folder and answers its path.
  std::filesystem::path Write(const std::string& name, const std::string& text) const {
    std::filesystem::path path = folder_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    return path;
  }

  // TKOPEN of `unit` with the reader's keywords.
  static tk_int Open(tk_int unit, const std::string& path, const std::string& status_word = "UNKNOWN",
                     const std::string& action = "WRITE") {
    std::string path_field = Padded(path, 256), access = Padded("SEQUENTIAL", 16), form = Padded("FORMATTED", 16),
                status_field = Padded(status_word, 16), action_field = Padded(action, 16);
    tk_int record_length = 80, status = -1;
    TKOPEN(&unit, path_field.data(), 256, access.data(), 16, form.data(), 16, &record_length, status_field.data(),
           16, action_field.data(), 16, &status);
    return status;
  }

  // TKINI2 as the reader calls it, with the session's setting files (or the paths given).
  tk_int Initialise(const std::string& units_set = "SI") const {
    return Initialise(units_.string(), properties_.string(), units_set);
  }
  static tk_int Initialise(const std::string& units_path, const std::string& properties_path,
                           const std::string& units_set = "SI") {
    std::string set = Padded(units_set, 4), units = Padded(units_path, 256), properties = Padded(properties_path, 256);
    tk_int aux1 = 21, results = kResultsUnit, aux2 = 22, aux3 = 23, log = kLogUnit, status = -1;
    double missing = kMissing;
    TKINI2(set.data(), 4, &aux1, &results, &aux2, properties.data(), 256, &aux3, units.data(), 256, &missing, &status,
           &log);
    return status;
  }

  // Writes `summary` to a file, attaches it and the log, and reads it: the status of TKINI2 (or of
  // the TKOPEN that failed).
  tk_int Read(const std::string& summary, const std::string& name = "run.sum.json") {
    return ReadFile(Write(name, summary).string());
  }
  tk_int ReadFile(const std::string& path) {
    Close();
    if (tk_int status = Open(kResultsUnit, path); status != 0) return status;
    if (tk_int status = Open(kLogUnit, log_.string()); status != 0) return status;
    return Initialise();
  }

  // TKCLOS and both TKCLFL, as the reader closes a run.
  static void Close() {
    tk_int results = kResultsUnit, aux1 = 21, aux2 = 22, aux3 = 23, log = kLogUnit, status = 0;
    TKCLOS(&results, &aux1, &aux2, &aux3);
    TKCLFL(&results, &status);
    TKCLFL(&log, &status);
  }

  // The log as written so far, line by line.
  std::vector<std::string> LogLines() const {
    std::ifstream in(log_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The last line of the log (empty for an empty log).
  std::string LastLogLine() const {
    std::ifstream in(log_, std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    std::string text = std::move(read).str();
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const std::size_t start = text.rfind('\n');
    return start == std::string::npos ? text : text.substr(start + 1);
  }
  // The last line of the log before the status line TKINI2 ends a failure with.
  std::string Reason() const {
    std::vector<std::string> lines = LogLines();
    if (lines.size() < 2) return {};
    return lines[lines.size() - 2];
  }

 private:
  std::filesystem::path folder_, units_, properties_, log_;
};

}  // namespace corvane::toolkit::testing
