#include "cli/progress.h"

#include <cstdio>

namespace corvane::cli {

namespace {

constexpr std::chrono::milliseconds kRedrawEvery{100};
constexpr const char* kEraseToEnd = "\x1b[K";

std::string Rate(double count, double seconds, const char* unit) {
  char text[64];
  std::snprintf(text, sizeof text, count / seconds >= 10 ? "%.0f %s/s" : "%.1f %s/s", count / seconds, unit);
  return text;
}

}  // namespace

StatusLine::StatusLine(std::ostream& out, bool shown) : out_(out), shown_(shown) {}

StatusLine::~StatusLine() { Clear(); }

void StatusLine::Set(std::string text, bool at_once) {
  text_ = std::move(text);
  if (!shown_) return;
  auto now = std::chrono::steady_clock::now();
  if (at_once || now - last_drawn_ >= kRedrawEvery) Draw();
}

void StatusLine::Draw() {
  out_ << '\r' << "corvane: " << text_ << kEraseToEnd << std::flush;
  drawn_ = true;
  last_drawn_ = std::chrono::steady_clock::now();
}

void StatusLine::Print(std::string_view line) {
  const bool was_drawn = drawn_;
  Clear();
  out_ << line << '\n';
  if (was_drawn && !text_.empty()) Draw();
  out_.flush();
}

void StatusLine::Clear() {
  if (!drawn_) return;
  out_ << '\r' << kEraseToEnd << std::flush;
  drawn_ = false;
}

LineStream::LineStream(std::function<void(std::string_view)> line) : std::ostream(nullptr), buffer_(std::move(line)) {
  rdbuf(&buffer_);
}

LineStream::~LineStream() { buffer_.pubsync(); }

LineStream::Buffer::int_type LineStream::Buffer::overflow(int_type c) {
  if (c == traits_type::eof()) return traits_type::not_eof(c);
  char one = traits_type::to_char_type(c);
  xsputn(&one, 1);
  return c;
}

std::streamsize LineStream::Buffer::xsputn(const char* text, std::streamsize size) {
  std::string_view rest(text, static_cast<std::size_t>(size));
  for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1)) {
    pending_.append(rest.substr(0, end));
    line_(pending_);
    pending_.clear();
  }
  pending_.append(rest);
  return size;
}

int LineStream::Buffer::sync() {
  if (!pending_.empty()) {
    line_(pending_);
    pending_.clear();
  }
  return 0;
}

std::string ProgressText(const ImportCounts& counts, double seconds) {
  std::string text;
  if (counts.runs_total > 0) {
    text = "runs " + std::to_string(counts.runs_done) + "/" + std::to_string(counts.runs_total);
    if (counts.runs_under_way > 0) text += " (" + std::to_string(counts.runs_under_way) + " under way)";
    text += ", ";
  }
  text += "items " + std::to_string(counts.items_done) + "/" + std::to_string(counts.items_total);
  char elapsed[32];
  std::snprintf(elapsed, sizeof elapsed, ", %.1f s", seconds);
  text += elapsed;
  if (seconds > 0) {
    if (counts.runs_total > 0) text += ", " + Rate(static_cast<double>(counts.runs_done), seconds, "runs");
    text += ", " + Rate(static_cast<double>(counts.items_done), seconds, "items");
  }
  return text;
}

std::string CallText(std::string_view call, std::string_view id) {
  std::string text(call);
  if (!id.empty()) text.append(" ").append(id);
  return text;
}

ShownProgress::ShownProgress(StatusLine& status, bool verbose) : status_(status), verbose_(verbose) {}

void ShownProgress::Calling(std::string_view call, std::string_view id) {
  if (verbose_) status_.Print("corvane: " + CallText(call, id));
}

void ShownProgress::ItemsListed(std::size_t total) {
  counts_.items_total = total;
  Show(true);
}

void ShownProgress::ItemDone() {
  ++counts_.items_done;
  Show(counts_.items_done == counts_.items_total);
}

void ShownProgress::Show(bool at_once) {
  if (!status_.shown()) return;
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  status_.Set(ProgressText(counts_, seconds), at_once);
}

}  // namespace corvane::cli
