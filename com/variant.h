// The VARIANT subset that the component and the host library exchange.
//
// Layout is the platform's 64-bit one: a 2-byte type tag, three reserved words, then an 16-byte
// union (24 bytes in all). A VARIANT owns what it holds (a BSTR, an interface reference, a record
// copy): VariantClear frees it and leaves VT_EMPTY; VariantCopy makes a deep copy.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "com/types.h"

class IUnknown;
class IDispatch;

inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_NULL = 1;
inline constexpr VARTYPE VT_I2 = 2;
inline constexpr VARTYPE VT_I4 = 3;
inline constexpr VARTYPE VT_R4 = 4;
inline constexpr VARTYPE VT_R8 = 5;
inline constexpr VARTYPE VT_BSTR = 8;
inline constexpr VARTYPE VT_DISPATCH = 9;
inline constexpr VARTYPE VT_ERROR = 10;
inline constexpr VARTYPE VT_BOOL = 11;
inline constexpr VARTYPE VT_VARIANT = 12;
inline constexpr VARTYPE VT_UNKNOWN = 13;
inline constexpr VARTYPE VT_UI1 = 17;
inline constexpr VARTYPE VT_I8 = 20;
inline constexpr VARTYPE VT_INT = 22;
inline constexpr VARTYPE VT_BYREF = 0x4000;

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    std::int64_t llVal;
    LONG lVal;
    BYTE bVal;
    SHORT iVal;
    FLOAT fltVal;
    DOUBLE dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SHORT* piVal;
    LONG* plVal;
    FLOAT* pfltVal;
    DOUBLE* pdblVal;
    VARIANT_BOOL* pboolVal;
    BSTR* pbstrVal;
    IDispatch** ppdispVal;
    VARIANT* pvarVal;
    void* byref;
    struct {
      void* pvRecord;
      void* pRecInfo;
    } record;
  };
};
static_assert(sizeof(VARIANT) == 24);
static_assert(offsetof(VARIANT, lVal) == 8);
using VARIANTARG = VARIANT;

extern "C" {
// Sets VT_EMPTY without freeing anything.
CORVANE_EXPORT void VariantInit(VARIANT* v);
// Frees what the variant owns (BSTR, interface reference) and leaves VT_EMPTY.
CORVANE_EXPORT HRESULT VariantClear(VARIANT* v);
// Clears `dest`, then deep-copies `src` into it (a BSTR is duplicated, an interface AddRef'ed).
CORVANE_EXPORT HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
}

namespace com {

// Owns one VARIANT; move-only, clears it on destruction.
class Variant {
 public:
  Variant() { VariantInit(&v_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  Variant(Variant&& other) noexcept : v_(other.v_) { VariantInit(&other.v_); }
  Variant& operator=(Variant&& other) noexcept {
    if (this != &other) { VariantClear(&v_); v_ = other.v_; VariantInit(&other.v_); }
    return *this;
  }
  ~Variant() { VariantClear(&v_); }

  CORVANE_EXPORT static Variant Text(std::string_view utf8);   // VT_BSTR
  CORVANE_EXPORT static Variant Int32(LONG value);             // VT_I4
  CORVANE_EXPORT static Variant Int16(SHORT value);            // VT_I2
  CORVANE_EXPORT static Variant Real(DOUBLE value);            // VT_R8
  CORVANE_EXPORT static Variant Single(FLOAT value);           // VT_R4
  CORVANE_EXPORT static Variant Bool(bool value);              // VT_BOOL, -1 or 0
  CORVANE_EXPORT static Variant Missing();                     // VT_ERROR with DISP_E_PARAMNOTFOUND: an omitted argument

  VARIANT* get() { return &v_; }
  const VARIANT* get() const { return &v_; }
  // Clears what is held and gives the slot for an out-result.
  VARIANT* out() { VariantClear(&v_); return &v_; }
  VARIANT release() { VARIANT r = v_; VariantInit(&v_); return r; }

 private:
  VARIANT v_;
};

// True for VT_ERROR with DISP_E_PARAMNOTFOUND, the mark of an omitted optional argument.
inline bool IsMissing(const VARIANT& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; }

}  // namespace com
