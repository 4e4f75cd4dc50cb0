// The value text of a variant: a number or a text, anything else empty.
#include <charconv>
#include <cstdint>

#include "com/bstr.h"
#include "com/variant.h"
#include "reader/text.h"

namespace corvane {

namespace {

std::string IntegerText(std::int64_t value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// The text of a value of type `type` held at `slot`: the variant's own union, or what a
// VT_BYREF variant points at (the union's members all start at its address).
std::string SlotText(VARTYPE type, const void* slot) {
  switch (type) {
    case VT_R8: return ValueText(*static_cast<const DOUBLE*>(slot));
    case VT_R4: return ValueText(*static_cast<const FLOAT*>(slot));
    case VT_I2: return IntegerText(*static_cast<const SHORT*>(slot));
    case VT_BOOL: return IntegerText(*static_cast<const VARIANT_BOOL*>(slot));
    case VT_I4:
    case VT_INT: return IntegerText(*static_cast<const LONG*>(slot));
    case VT_I8: return IntegerText(*static_cast<const std::int64_t*>(slot));
    case VT_UI1: return IntegerText(*static_cast<const BYTE*>(slot));
    case VT_BSTR: return std::string(TrimBlanks(com::FromBstr(*static_cast<const BSTR*>(slot))));
    default: return {};  // empty, null, objects, errors and the types no value text is made of
  }
}

// `depth`: how many VT_BYREF | VT_VARIANT references may still be followed. A variant passed by
// reference may not itself be one, so one is followed and no more.
std::string VariantText(const VARIANT& value, int depth) {
  if ((value.vt & VT_BYREF) == 0) return SlotText(value.vt, &value.llVal);
  if (value.byref == nullptr) return {};
  const auto type = static_cast<VARTYPE>(value.vt & ~VT_BYREF);
  if (type != VT_VARIANT) return SlotText(type, value.byref);
  return depth > 0 ? VariantText(*value.pvarVal, depth - 1) : std::string();
}

}  // namespace

std::string ValueText(const VARIANT& value) noexcept {
  try {
    return VariantText(value, 1);
  } catch (...) {
    return {};
  }
}

}  // namespace corvane
