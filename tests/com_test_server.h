// The tiny in-process server the class-factory tests load through the registration store.
#pragma once

#include "com/dispatch.h"
#include "com/guid.h"

namespace com_test {

// A counter: Add(by) adds to the total and answers it.
class ICounter : public IDispatch {
 public:
  static constexpr IID kIid = com::MakeGuid("{0B7E6C52-93A4-4F1D-8E2B-5A6C7D8E9F01}");
  virtual HRESULT Add(LONG by, LONG* total) = 0;  // 1 "Add"
};

// Served: creates counters.
inline constexpr CLSID CLSID_Counter = com::MakeGuid("{0B7E6C52-93A4-4F1D-8E2B-5A6C7D8E9F02}");
// Served, but its factory refuses every object with the description kRefusal.
inline constexpr CLSID CLSID_Refusing = com::MakeGuid("{0B7E6C52-93A4-4F1D-8E2B-5A6C7D8E9F03}");
// Not served by the module (its DllGetClassObject answers CLASS_E_CLASSNOTAVAILABLE, undescribed).
inline constexpr CLSID CLSID_Unserved = com::MakeGuid("{0B7E6C52-93A4-4F1D-8E2B-5A6C7D8E9F04}");

inline constexpr char kRefusal[] = "The test server makes no object of this class";

}  // namespace com_test
