#include "cli/import_worker.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "cli/exit_status.h"
#include "cli/frames.h"
#include "cli/host_session.h"
#include "cli/progress.h"
#include "cli/run_import.h"

namespace corvane::cli {

namespace {

constexpr int kTaskDescriptor = 0;
constexpr int kFrameDescriptor = 3;
constexpr std::size_t kSendAt = 1 << 20;                    // bytes of frames sent together
constexpr std::chrono::milliseconds kProgressEvery{50};    // how often progress alone is sent

// The frames of this worker, sent on descriptor 3. Nothing here throws: it is called from
// within the reader's calls (its messages, its progress).
class FrameOutput {
 public:
  FrameWriter& writer() { return writer_; }
  // Whether the reader of our frames has gone: nothing more can be said.
  bool cut_off() const { return cut_off_; }
  // Sends what is buffered (drops it once cut off).
  void Send() {
    std::string& bytes = writer_.bytes();
    std::size_t done = 0;
    while (!cut_off_ && done < bytes.size()) {
      ssize_t written = ::write(kFrameDescriptor, bytes.data() + done, bytes.size() - done);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) cut_off_ = true;
      if (written > 0) done += static_cast<std::size_t>(written);
    }
    bytes.clear();
    last_sent_ = std::chrono::steady_clock::now();
  }
  // Sends what is buffered when some time has passed since the last sending.
  void SendSoon() {
    if (std::chrono::steady_clock::now() - last_sent_ >= kProgressEvery) Send();
  }

 private:
  FrameWriter writer_;
  bool cut_off_ = false;
  std::chrono::steady_clock::time_point last_sent_{};
};

// Tells the parent what the import does.
class SentProgress final : public ImportObserver {
 public:
  explicit SentProgress(FrameOutput& out) : out_(out) {}
  void Calling(std::string_view call, std::string_view id) override {
    out_.writer().Begin(FrameKind::kCall).Text(call).Text(id).End();
    out_.SendSoon();
  }
  void ItemsListed(std::size_t total) override {
    total_ = total;
    SendItems();
  }
  void ItemDone() override {
    ++done_;
    SendItems();
  }

 private:
  void SendItems() {
    out_.writer().Begin(FrameKind::kItems).Int64(static_cast<std::int64_t>(done_)).Int64(static_cast<std::int64_t>(total_)).End();
    out_.SendSoon();
  }
  FrameOutput& out_;
  std::size_t done_ = 0, total_ = 0;
};

// Reads the next task; false at the end of the input (or a malformed task).
bool NextTask(std::string& buffer, std::string& run, std::string& drawing) {
  for (;;) {
    std::string_view view(buffer);
    FrameKind kind;
    std::string_view payload;
    bool malformed = false;
    if (NextFrame(view, kind, payload, malformed)) {
      FrameReader reader(payload);
      run = reader.Text();
      drawing = reader.Text();
      bool good = kind == FrameKind::kTask && reader.ok();
      buffer.erase(0, buffer.size() - view.size());
      return good;
    }
    if (malformed) return false;
    char chunk[4096];
    ssize_t got = ::read(kTaskDescriptor, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(got));
  }
}

// Imports one run, answering with its frames.
void ImportTask(const WorkerOptions& options, const std::string& run, const std::string& drawing, FrameOutput& out) {
  int status = kExitSuccess;
  {
    LineStream lines([&](std::string_view line) {
      out.writer().Begin(FrameKind::kLine).Text(line).End();
      out.SendSoon();
    });
    SentProgress progress(out);
    HostSession session("Import", lines);
    status = session.Start(run, options.units, options.properties, drawing);
    if (status == kExitSuccess) status = session.OpenRun(&progress);
    if (status == kExitSuccess) {
      Json document;
      status = ImportOpenRun(session, drawing, &progress, document);
      FrameSink sink(out.writer(), kSendAt, [&] { out.Send(); });
      WriteTables(document, sink);
    }
    lines.flush();
  }
  out.writer().Begin(FrameKind::kRunEnd).Int32(status).End();
  out.Send();
}

}  // namespace

std::string TaskFrame(const std::string& run, const std::string& drawing) {
  FrameWriter frame;
  frame.Begin(FrameKind::kTask).Text(run).Text(drawing).End();
  return std::move(frame.bytes());
}

int RunImportWorker(const WorkerOptions& options) {
  FrameOutput out;
  std::string buffer, run, drawing;
  while (!out.cut_off() && NextTask(buffer, run, drawing)) ImportTask(options, run, drawing, out);
  return out.cut_off() ? kExitCannotWrite : kExitSuccess;
}

}  // namespace corvane::cli
