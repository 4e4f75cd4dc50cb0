// Creating the host's answer objects and adding to them: the one Add path per binding kind.
//
// Every failure of a host call raises a HostCall run-time failure (outside/failure.h).
#pragma once

#include <cstddef>
#include <new>
#include <string_view>

#include "com/com.h"
#include "host/vqmapper.h"
#include "outside/failure.h"

namespace corvane {

// A new object of the host class `clsid`, asked for its interface I (CoCreateInstance through the
// registration store).
template <class I>
com::Ref<I> CreateHostObject(const CLSID& clsid, std::string_view class_name) {
  com::Ref<I> object;
  CheckHost(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, I::kIid, object.out_void()),
            std::string("CreateObject ") + std::string(class_name));
  return object;
}

// Early-bound Add on a typed result set. The new item is not asked for (a null out-result), as
// the reader would drop it.
template <class Set>
void AddEntry(Set* set, BSTR name, BSTR value, BSTR units, BSTR component) {
  CheckHost(set->Add(name, value, units, component, nullptr), "Add");
}
// The same with UTF-8 texts. The BSTR form above lets a caller that adds many entries convert a
// repeated text once (the BSTRs stay the caller's).
template <class Set>
void AddEntry(Set* set, std::string_view name, std::string_view value, std::string_view units,
              std::string_view component) {
  com::Bstr n(name), v(value), u(units), c(component);
  AddEntry(set, n.get(), v.get(), u.get(), c.get());
}

// The late-bound "Add" of one set, through IDispatch by name, for procedures that hold the set as
// a generic object: "Add" is looked up on the first call only, and no result is asked for (the
// reader drops the new item). Each form passes its arguments in the order name, value, units,
// component; units and component may be left out (two or three arguments). BSTRs stay the
// caller's (a null BSTR is the empty text); UTF-8 texts are converted into BSTRs this object
// reuses from call to call. Every call raises a HostCall run-time failure when the lookup or the
// Add fails (a failed lookup is tried again on the next call). `set` is not owned and must outlive
// the object.
class LateBoundAdd {
 public:
  explicit LateBoundAdd(IDispatch* set) : add_(set, u"Add") {}

  void operator()(BSTR name, BSTR value) { Invoke({name, value}); }
  void operator()(BSTR name, BSTR value, BSTR units) { Invoke({name, value, units}); }
  void operator()(BSTR name, BSTR value, BSTR units, BSTR component) { Invoke({name, value, units, component}); }

  void operator()(std::string_view name, std::string_view value) { Invoke({Hold(0, name), Hold(1, value)}); }
  void operator()(std::string_view name, std::string_view value, std::string_view units) {
    Invoke({Hold(0, name), Hold(1, value), Hold(2, units)});
  }
  void operator()(std::string_view name, std::string_view value, std::string_view units,
                  std::string_view component) {
    Invoke({Hold(0, name), Hold(1, value), Hold(2, units), Hold(3, component)});
  }

 private:
  BSTR Hold(std::size_t slot, std::string_view utf8);
  // Add with `texts` (two to four), in argument order.
  template <std::size_t N>
  void Invoke(const BSTR (&texts)[N]);

  com::LateBoundMember add_;
  com::BstrBuffer held_[4];
};

// `utf8` held in `buffer` (com::BstrBuffer::Set), for an Add that takes it as a BSTR; raises
// std::bad_alloc when it cannot be held.
inline BSTR HoldText(com::BstrBuffer& buffer, std::string_view utf8) {
  BSTR text = buffer.Set(utf8);
  if (!text) throw std::bad_alloc();
  return text;
}

// Text out-results: a new BSTR for the caller.
inline void WriteText(BSTR* out, std::string_view utf8) { *out = com::AllocBstr(utf8); }
// Text in-arguments passed by reference (null pointer or null BSTR: empty text).
inline std::string ReadText(BSTR* in) { return in ? com::FromBstr(*in) : std::string(); }

}  // namespace corvane
