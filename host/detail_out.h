// Writing out-results and checking list positions, the same way in every class.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "com/bstr.h"
#include "host/detail_failure.h"

namespace host::detail {

// Writes a new BSTR (the caller's) holding `text` into *out. E_POINTER when `out` is null,
// E_OUTOFMEMORY when the text cannot be allocated; *out is left untouched on failure.
HRESULT WriteText(BSTR* out, std::u16string_view text, std::string_view source) noexcept;

// Writes `value` into *out; E_POINTER when `out` is null.
template <class T>
HRESULT WriteValue(T* out, T value, std::string_view source) noexcept {
  if (!out) return NullResult(source);
  *out = value;
  return S_OK;
}

// Sets `index` to the 0-based index of the 1-based `position` in a list of `count` entries;
// false (leaving `index` alone) when the position is not in the list.
inline bool IndexOf(LONG position, std::size_t count, std::size_t& index) {
  if (position < 1 || static_cast<std::size_t>(position) > count) return false;
  index = static_cast<std::size_t>(position) - 1;
  return true;
}

// DISP_E_BADINDEX for a position that is not in a list of `count` entries, with a description
// naming both ("There is no entry at position 4: the list holds 3 entries").
HRESULT NoSuchPosition(LONG position, std::size_t count, std::string_view source) noexcept;

// Sets a text property to a copy of `text` (a null BSTR is the empty text). E_OUTOFMEMORY when
// it cannot be copied; `field` is then unchanged.
HRESULT StoreText(std::u16string& field, BSTR text, std::string_view source) noexcept;

// The text of a BSTR in-argument (a null BSTR is the empty text), copied.
inline std::u16string TextOf(BSTR text) { return std::u16string(com::BstrView(text)); }

// VARIANT_BOOL as stored and answered: any nonzero flag is true (-1).
inline VARIANT_BOOL NormalFlag(VARIANT_BOOL flag) { return flag ? VARIANT_TRUE : VARIANT_FALSE; }

}  // namespace host::detail
