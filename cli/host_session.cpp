#include "cli/host_session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/exit_status.h"
#include "cli/import_context.h"
#include "cli/installation.h"
#include "reader/identity.h"

namespace corvane::cli {

std::string PreparePaths(PrivateFolder& folder, const std::string& run, const std::string& units,
                         const std::string& properties, const std::string& drawing, ComponentPaths& paths) {
  paths.log = folder.SetTemp();
  std::string problem;
  paths.units = folder.ForSettingFile(units.empty() ? BundledUnitsFile().string() : units, "UNITS.CFG", problem);
  if (paths.units.empty()) return problem;
  paths.properties =
      folder.ForSettingFile(properties.empty() ? BundledPropertiesFile().string() : properties, "PROPERTIES.CFG", problem);
  if (paths.properties.empty()) return problem;
  if (!run.empty() && (paths.run = folder.ForRun(run, problem)).empty()) return problem;
  if (!drawing.empty() && (paths.drawing = folder.ForDrawing(drawing, problem)).empty()) return problem;
  return {};
}

namespace {

// The lines of the log at `path`, read without following a link; empty when there is none.
std::vector<std::string> LogLines(const std::string& path) {
  std::vector<std::string> lines;
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return lines;
  struct stat info;
  std::string text;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    char chunk[8192];
    for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

std::vector<std::string> RefusalReasons(const PrivateFolder& folder, const std::string& log, const std::string& user_run) {
  std::vector<std::string> reasons;
  std::vector<std::string> logged = LogLines(log);
  if (!logged.empty()) {
    reasons.push_back("the toolkit logged, in " + log + ":");
    for (const std::string& line : logged) reasons.push_back("  " + folder.ForUser(line));
    return reasons;
  }
  struct stat info;
  if (::stat(user_run.c_str(), &info) != 0) {
    reasons.push_back(user_run + ": " + std::strerror(errno));
  } else if (S_ISDIR(info.st_mode)) {
    reasons.push_back(user_run + " is a folder");
  } else if (!S_ISREG(info.st_mode)) {
    reasons.push_back(user_run + " is not a file");
  } else if (::access(user_run.c_str(), R_OK) != 0) {
    reasons.push_back(user_run + ": " + std::strerror(errno));
  }
  return reasons;
}

SettingsKey::SettingsKey(const std::string& purpose)
    : path_("Software\\Corvane\\" + purpose + "\\" + std::to_string(getpid())) {}

SettingsKey::~SettingsKey() { (void)com::registry::DeleteTree(path_); }

std::string SettingsKey::Write(const std::string& units, const std::string& properties) const {
  if (!com::registry::SetValue(path_, "UNITS", units) || !com::registry::SetValue(path_, "PROPERTIES", properties))
    return "cannot write the settings into the registration store " + com::registry::StorePath() + ": " +
           com::TakeErrorDescription();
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

HostSession::HostSession(const std::string& purpose, std::ostream& errors) : errors_(errors), settings_(purpose) {}

HostSession::~HostSession() {
  reader_.reset();
  if (sink_set_) com::SetMessageSink(previous_sink_);
}

int HostSession::Refuse(const std::string& problem, int status) {
  errors_ << "corvane: " << problem << "\n";
  return status;
}

int HostSession::Start(const std::string& run, const std::string& units, const std::string& properties,
                       const std::string& drawing) {
  user_run_ = run;
  if (!folder_.ok()) return Refuse(folder_.problem(), kExitCannotOpen);
  if (std::string problem = PreparePaths(folder_, run, units, properties, drawing, paths_); !problem.empty())
    return Refuse(problem, kExitCannotOpen);
  if (std::string problem = RegistrationStoreProblem(); !problem.empty()) return Refuse(problem, kExitRegistration);
  if (std::string problem = settings_.Write(paths_.units, paths_.properties); !problem.empty())
    return Refuse(problem, kExitRegistration);
  previous_sink_ = com::SetMessageSink([this](std::string_view, std::string_view shown, com::MessageIcon icon) {
    std::string text = folder_.ForUser(std::string(shown));
    errors_ << "corvane: " << text << "\n";
    Json message = Json::MakeObject();
    message.Set("text", text);
    message.Set("icon", com::MessageIconName(icon));
    messages_.Append(std::move(message));
  });
  sink_set_ = true;
  if (std::string problem = CreateReader(reader_); !problem.empty()) return Refuse(problem, kExitRegistration);
  return kExitSuccess;
}

int HostSession::OpenRun(ImportObserver* observer) {
  if (observer) observer->Calling("OpenResultsFile", user_run_);
  std::string problem;
  switch (cli::OpenRun(reader_.get(), paths_.run, settings_, problem)) {
    case OpenOutcome::Opened: return kExitSuccess;
    case OpenOutcome::Refused:
      for (const std::string& reason : RefusalReasons(folder_, paths_.log, user_run_)) errors_ << "corvane: " << reason << "\n";
      folder_.KeepLog();
      return kExitCannotOpen;
    case OpenOutcome::CallFailed: break;
  }
  return Refuse(folder_.ForUser(problem), kExitCannotOpen);
}

}  // namespace corvane::cli
