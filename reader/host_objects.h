// Creating the host's answer objects and adding to them: the one Add path per binding kind.
//
// Every failure of a host call raises a HostCall run-time failure (outside/failure.h).
#pragma once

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

// Late-bound "Add" through IDispatch with 2, 3 or 4 arguments (name, value[, units[, component]]),
// for procedures that hold the set as a generic object.
void AddByName(IDispatch* set, std::string_view name, std::string_view value);
void AddByName(IDispatch* set, std::string_view name, std::string_view value, std::string_view units);
void AddByName(IDispatch* set, std::string_view name, std::string_view value, std::string_view units,
               std::string_view component);
// The four-argument form with texts the caller holds as BSTRs (kept by the caller; a null BSTR is
// the empty text).
void AddByName(IDispatch* set, BSTR name, BSTR value, BSTR units, BSTR component);

// The late-bound "Add" of one set, for a caller that adds many entries to it: "Add" is looked up
// by name on the first call only, and no result is asked for (the reader drops the new item).
// `set` is not owned and must outlive it. Each call raises a HostCall run-time failure, as
// AddByName does, when the lookup or the Add fails.
class LateBoundAdd {
 public:
  explicit LateBoundAdd(IDispatch* set) : add_(set, u"Add") {}
  // The four-argument Add with the caller's BSTRs (a null BSTR is the empty text).
  void operator()(BSTR name, BSTR value, BSTR units, BSTR component);

 private:
  com::LateBoundMember add_;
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
