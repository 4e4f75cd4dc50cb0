// The registration store: a small hierarchical key/value store kept in one file.
//
// The file is `CORVANE_REGISTRY` when that is set, else "$XDG_CONFIG_HOME/corvane/registry" or
// "$HOME/.config/corvane/registry". Keys are paths of names joined by "\" (compared without regard
// to ASCII case, kept as first written); each key holds named text values, the name "" being the
// key's default value. Every change is written at once to a temporary file that is renamed over the
// store, so a reader never sees a half-written store; the file is created with mode 0600 and missing
// folders above it with mode 0700. The file's text form is docs/registry-format.md; a file in any
// other form reads as an empty store and is never overwritten (every change answers false). A
// failing change leaves a description (com::TakeErrorDescription).
//
// Lookups read the file once and keep what they read for as long as the file stays the same: they
// read it again when another file has been renamed over it or its size or times have changed (a
// change by this process, another process or an editor). A change always reads the file afresh.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/types.h"

namespace com::registry {

// The path of the store file in use.
CORVANE_EXPORT std::string StorePath();

// Whether the store can be read: an empty text when it can (a missing file is an empty store),
// else why not. `corrupt`, when given, is set to whether the file is there but not in the store's
// text form.
CORVANE_EXPORT std::string StoreProblem(bool* corrupt = nullptr);

// The value `name` of `key`; nothing when the key or the value is absent or the store unreadable.
CORVANE_EXPORT std::optional<std::string> GetValue(std::string_view key, std::string_view name);

// Sets value `name` of `key`, creating the key and its parents. False when the store cannot be written.
[[nodiscard]] CORVANE_EXPORT bool SetValue(std::string_view key, std::string_view name, std::string_view value);

// Removes `key` with every key below it. True also when it did not exist; false when the store
// cannot be written.
[[nodiscard]] CORVANE_EXPORT bool DeleteTree(std::string_view key);

// The names of the keys directly below `key`.
CORVANE_EXPORT std::vector<std::string> SubKeys(std::string_view key);

}  // namespace com::registry
