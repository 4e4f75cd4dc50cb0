#include "host/detail_out.h"

#include <limits>
#include <string>

#include "host/vqmapper.h"

namespace host::detail {

HRESULT WriteText(BSTR* out, std::u16string_view text, std::string_view source) noexcept {
  if (!out) return NullResult(source);
  if (text.size() > std::numeric_limits<UINT>::max() / sizeof(OLECHAR) - 1)
    return Refuse(E_OUTOFMEMORY, source, "The text is too long for an automation string");
  BSTR copy = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (!copy) return Refuse(E_OUTOFMEMORY, source, "Out of memory");
  *out = copy;
  return S_OK;
}

HRESULT StoreText(std::u16string& field, BSTR text, std::string_view source) noexcept {
  return Guard(source, [&]() -> HRESULT {
    field.assign(com::BstrView(text));
    return S_OK;
  });
}

HRESULT NoSuchPosition(LONG position, std::size_t count, std::string_view source) noexcept {
  try {
    std::string text = "There is no entry at position " + std::to_string(position) + ": the list holds " +
                       std::to_string(count) + (count == 1 ? " entry" : " entries");
    return Refuse(DISP_E_BADINDEX, source, text);
  } catch (...) {
    return Refuse(DISP_E_BADINDEX, source, "There is no entry at that position");
  }
}

}  // namespace host::detail
