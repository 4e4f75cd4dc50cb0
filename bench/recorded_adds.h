// The host calls a reader makes on the result sets it fills, recorded as they happen and replayed
// on their own: what those calls cost without the reader's work around them.
//
// A benchmark linked with -Wl,--wrap=CoCreateInstance gets every CoCreateInstance the reader makes.
// While a Recording is started, a stream, block or component result set the reader asks for is
// made by the host as usual and handed to the reader inside a proxy that forwards every call to it
// and notes the set's identifying texts and each Add: its four texts, whether it came early-bound
// or by name through IDispatch, and for a call by name how many arguments it had. Replay makes the
// same calls, with the same texts prepared beforehand, on a new set of the same class. Texts are
// held once per distinct text, as the reader shares the texts it repeats, so the replay reads no
// more memory than the reader's calls do.
#pragma once

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "com/com.h"
#include "host/vqmapper.h"
#include "reader/host_objects.h"

extern "C" HRESULT __real_CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid,
                                           void** object);

namespace corvane::bench {

// One Add as the reader made it.
struct RecordedAdd {
  std::array<BSTR, 4> texts{};  // name, value, units, component; null where none was given
  int arguments = 4;            // by name: 2, 3 or 4
  bool by_name = false;
};

// The calls one result set received.
struct RecordedSet {
  CLSID clsid{};
  std::array<BSTR, 3> ids{};  // StreamID; or ID, SubID, BlockType; null where not set
  std::vector<RecordedAdd> adds;
};

class Recording {
 public:
  // Starts noting the result sets made from now on (what was noted before is forgotten).
  void Start() {
    sets_.clear();
    texts_.clear();
    on_ = true;
  }
  void Stop() { on_ = false; }
  bool on() const { return on_; }

  const std::vector<RecordedSet>& sets() const { return sets_; }
  std::size_t Adds() const {
    std::size_t n = 0;
    for (const RecordedSet& s : sets_) n += s.adds.size();
    return n;
  }

  // A new set noted; its index.
  std::size_t NewSet(const CLSID& clsid) {
    sets_.push_back(RecordedSet{clsid, {}, {}});
    return sets_.size() - 1;
  }
  RecordedSet& set(std::size_t index) { return sets_[index]; }

  // The held copy of `text` (null stays null).
  BSTR Hold(BSTR text) {
    if (!text) return nullptr;
    std::u16string key(com::BstrView(text));
    auto [at, added] = texts_.try_emplace(std::move(key));
    if (added) at->second = com::Bstr::Adopt(SysAllocStringLen(text, SysStringLen(text)));
    return at->second.get();
  }

 private:
  bool on_ = false;
  std::vector<RecordedSet> sets_;
  std::unordered_map<std::u16string, com::Bstr> texts_;
};

// The process's one recording.
inline Recording& TheRecording() {
  static Recording recording;
  return recording;
}

namespace detail {

inline bool IsAdd(LPOLESTR name) {
  return name && (name[0] == u'A' || name[0] == u'a') && (name[1] == u'D' || name[1] == u'd') &&
         (name[2] == u'D' || name[2] == u'd') && name[3] == 0;
}

// The proxy of a result set of interface I: every member forwards to the host's set `inner`.
template <class I>
class RecordingSetBase : public I {
 public:
  RecordingSetBase(com::Ref<I> inner, std::size_t index) : inner_(std::move(inner)), index_(index) {}
  virtual ~RecordingSetBase() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == I::kIid) {
      AddRef();
      *object = static_cast<I*>(this);
      return S_OK;
    }
    return inner_->QueryInterface(riid, object);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return inner_->GetTypeInfoCount(count); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
    return inner_->GetTypeInfo(index, lcid, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
    const HRESULT hr = inner_->GetIDsOfNames(riid, names, count, lcid, ids);
    if (SUCCEEDED(hr) && count == 1 && IsAdd(names[0])) {
      add_id_ = ids[0];
      add_known_ = true;
    }
    return hr;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* excepinfo, UINT* argerr) override {
    if (add_known_ && id == add_id_ && params) {
      RecordedAdd add;
      add.by_name = true;
      add.arguments = static_cast<int>(params->cArgs);
      for (UINT k = 0; k < params->cArgs && k < 4; ++k) {
        const VARIANT& v = params->rgvarg[params->cArgs - 1 - k];
        add.texts[k] = v.vt == VT_BSTR ? TheRecording().Hold(v.bstrVal) : nullptr;
      }
      TheRecording().set(index_).adds.push_back(add);
    }
    return inner_->Invoke(id, riid, lcid, flags, params, result, excepinfo, argerr);
  }
  HRESULT STDMETHODCALLTYPE Add(BSTR name, BSTR value, BSTR units, BSTR component, IStreamResultItem** item) override {
    Recording& r = TheRecording();
    r.set(index_).adds.push_back(RecordedAdd{{r.Hold(name), r.Hold(value), r.Hold(units), r.Hold(component)}, 4, false});
    return inner_->Add(name, value, units, component, item);
  }
  HRESULT STDMETHODCALLTYPE get_Items(IResultItems** items) override { return inner_->get_Items(items); }

 protected:
  I* inner() const { return inner_.get(); }
  void NoteId(int slot, BSTR text) { TheRecording().set(index_).ids[static_cast<std::size_t>(slot)] = TheRecording().Hold(text); }

 private:
  com::Ref<I> inner_;
  std::size_t index_;
  ULONG refs_ = 1;
  DISPID add_id_ = 0;
  bool add_known_ = false;
};

class RecordingStreamSet final : public RecordingSetBase<IStreamResultSet> {
 public:
  using RecordingSetBase::RecordingSetBase;
  HRESULT STDMETHODCALLTYPE get_StreamID(BSTR* id) override { return inner()->get_StreamID(id); }
  HRESULT STDMETHODCALLTYPE put_StreamID(BSTR id) override {
    NoteId(0, id);
    return inner()->put_StreamID(id);
  }
};

class RecordingBlockSet final : public RecordingSetBase<IBlockResultSet> {
 public:
  using RecordingSetBase::RecordingSetBase;
  HRESULT STDMETHODCALLTYPE get_ID(BSTR* id) override { return inner()->get_ID(id); }
  HRESULT STDMETHODCALLTYPE put_ID(BSTR id) override {
    NoteId(0, id);
    return inner()->put_ID(id);
  }
  HRESULT STDMETHODCALLTYPE get_SubID(BSTR* id) override { return inner()->get_SubID(id); }
  HRESULT STDMETHODCALLTYPE put_SubID(BSTR id) override {
    NoteId(1, id);
    return inner()->put_SubID(id);
  }
  HRESULT STDMETHODCALLTYPE get_BlockType(BSTR* type) override { return inner()->get_BlockType(type); }
  HRESULT STDMETHODCALLTYPE put_BlockType(BSTR type) override {
    NoteId(2, type);
    return inner()->put_BlockType(type);
  }
};

class RecordingComponentSet final : public RecordingSetBase<IComponentResultSet> {
 public:
  using RecordingSetBase::RecordingSetBase;
};

// The proxy of a new set of class `clsid` asked for `riid`, or the set itself when it is no
// result set or recording is off.
template <class I, class Proxy>
HRESULT WrapSet(const CLSID& clsid, REFIID riid, void** object) {
  com::Ref<I> inner;
  if (HRESULT hr = __real_CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, I::kIid, inner.out_void()); FAILED(hr))
    return hr;
  com::Ref<I> proxy = com::Ref<I>::Adopt(new Proxy(std::move(inner), TheRecording().NewSet(clsid)));
  return proxy->QueryInterface(riid, object);
}

// The same Adds, made again on `set`.
template <class I>
void ReplayAdds(I* set, const RecordedSet& recorded) {
  LateBoundAdd by_name(set);
  for (const RecordedAdd& a : recorded.adds) {
    if (!a.by_name) {
      set->Add(a.texts[0], a.texts[1], a.texts[2], a.texts[3], nullptr);
    } else if (a.arguments == 2) {
      by_name(a.texts[0], a.texts[1]);
    } else if (a.arguments == 3) {
      by_name(a.texts[0], a.texts[1], a.texts[2]);
    } else {
      by_name(a.texts[0], a.texts[1], a.texts[2], a.texts[3]);
    }
  }
}

template <class I>
com::Ref<I> NewHostSet(const CLSID& clsid) {
  com::Ref<I> set;
  __real_CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, I::kIid, set.out_void());
  return set;
}

}  // namespace detail

// The items of a result set (empty for no set).
template <class I>
com::Ref<IResultItems> ItemsOf(I* set) {
  com::Ref<IResultItems> items;
  if (set) set->get_Items(items.out());
  return items;
}

// The calls of `recorded` made on a new set of its class: the identifying texts, then every Add
// in order, each through the binding it came by. Answers the set's items (empty when the set
// cannot be made). Raises the HostCall run-time failure of a late-bound Add that fails.
inline com::Ref<IResultItems> Replay(const RecordedSet& recorded) {
  if (recorded.clsid == host::CLSID_StreamResultSet) {
    com::Ref<IStreamResultSet> set = detail::NewHostSet<IStreamResultSet>(recorded.clsid);
    if (set && recorded.ids[0]) set->put_StreamID(recorded.ids[0]);
    if (set) detail::ReplayAdds(set.get(), recorded);
    return ItemsOf(set.get());
  }
  if (recorded.clsid == host::CLSID_BlockResultSet) {
    com::Ref<IBlockResultSet> set = detail::NewHostSet<IBlockResultSet>(recorded.clsid);
    if (!set) return {};
    if (recorded.ids[0]) set->put_ID(recorded.ids[0]);
    if (recorded.ids[1]) set->put_SubID(recorded.ids[1]);
    if (recorded.ids[2]) set->put_BlockType(recorded.ids[2]);
    detail::ReplayAdds(set.get(), recorded);
    return ItemsOf(set.get());
  }
  com::Ref<IComponentResultSet> set = detail::NewHostSet<IComponentResultSet>(recorded.clsid);
  if (set) detail::ReplayAdds(set.get(), recorded);
  return ItemsOf(set.get());
}

// What the benchmark's __wrap_CoCreateInstance answers: while recording, a new result set inside
// its recording proxy; anything else as CoCreateInstance makes it.
inline HRESULT RecordingCoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object) {
  if (TheRecording().on() && !outer) {
    if (clsid == host::CLSID_StreamResultSet)
      return detail::WrapSet<IStreamResultSet, detail::RecordingStreamSet>(clsid, riid, object);
    if (clsid == host::CLSID_BlockResultSet)
      return detail::WrapSet<IBlockResultSet, detail::RecordingBlockSet>(clsid, riid, object);
    if (clsid == host::CLSID_ComponentResultSet)
      return detail::WrapSet<IComponentResultSet, detail::RecordingComponentSet>(clsid, riid, object);
  }
  return __real_CoCreateInstance(clsid, outer, context, riid, object);
}

}  // namespace corvane::bench
