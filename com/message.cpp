// The process-wide message sink behind the message box.
#include "com/message.h"

#include <cstdio>
#include <mutex>

namespace com {
namespace {

std::mutex& SinkLock() {
  static std::mutex lock;
  return lock;
}

MessageSink& InstalledSink() {
  static MessageSink sink;
  return sink;
}

// With no sink installed: one line on standard error, "title: text" (the title left out when empty).
void WriteToStandardError(std::string_view title, std::string_view text, MessageIcon icon) {
  std::string line;
  line.reserve(title.size() + text.size() + 24);
  line += '[';
  line += MessageIconName(icon);
  line += "] ";
  if (!title.empty()) {
    line += title;
    line += ": ";
  }
  line += text;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

std::string_view MessageIconName(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::None:
      return "none";
    case MessageIcon::Critical:
      return "critical";
    case MessageIcon::Question:
      return "question";
    case MessageIcon::Exclamation:
      return "exclamation";
    case MessageIcon::Information:
      return "information";
  }
  return "unknown";
}

MessageSink SetMessageSink(MessageSink sink) {
  std::lock_guard<std::mutex> guard(SinkLock());
  MessageSink previous = std::move(InstalledSink());
  InstalledSink() = std::move(sink);
  return previous;
}

void ShowMessage(std::string_view title, std::string_view text, MessageIcon icon) {
  MessageSink sink;
  {
    std::lock_guard<std::mutex> guard(SinkLock());
    sink = InstalledSink();
  }
  // Called outside the lock, so a sink may itself install another sink or show a message.
  if (sink) {
    try {
      sink(title, text, icon);
    } catch (...) {
      // A sink that fails has still been shown the message; nothing may escape into the caller.
    }
  } else {
    WriteToStandardError(title, text, icon);
  }
}

}  // namespace com
