// The reader's messages to the user: modal, with the OK button, under one title.
#pragma once

#include <string_view>

#include "com/message.h"

namespace corvane {

inline constexpr std::string_view kMessageTitle = "Corvane Reader";

inline void ShowError(std::string_view text) { com::ShowMessage(kMessageTitle, text, com::MessageIcon::Critical); }
inline void ShowPlain(std::string_view text) { com::ShowMessage(kMessageTitle, text, com::MessageIcon::None); }

}  // namespace corvane
