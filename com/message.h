// The modal message box with the OK button, as a process-wide sink.
//
// Library code shows a message only through ShowMessage. The program installs a sink that prints
// and records; tests install a capturing sink. With no sink installed, messages are written to
// standard error (the one place the platform layer writes to the terminal on its own).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "com/types.h"

namespace com {

// Values are the platform's message-box icon flags.
enum class MessageIcon : std::uint32_t {
  None = 0x00,
  Critical = 0x10,
  Question = 0x20,
  Exclamation = 0x30,
  Information = 0x40,
};

// The name of an icon as shown to people and in output: "none", "critical", ...
CORVANE_EXPORT std::string_view MessageIconName(MessageIcon icon);

using MessageSink = std::function<void(std::string_view title, std::string_view text, MessageIcon icon)>;

// Installs `sink` (an empty one restores the default) and returns the one it replaces.
CORVANE_EXPORT MessageSink SetMessageSink(MessageSink sink);

// Shows one message with the OK button and waits for it to be acknowledged (the sink returns).
CORVANE_EXPORT void ShowMessage(std::string_view title, std::string_view text, MessageIcon icon);

}  // namespace com
