// Reference-counted objects and the per-module count of live objects and server locks.
#pragma once

#include <atomic>
#include <type_traits>

#include "com/unknown.h"

namespace com {

// Counts the live objects and the server locks of one module (one shared library), so that its
// DllCanUnloadNow can answer S_OK exactly when both are zero.
class ModuleCount {
 public:
  void ObjectCreated() { objects_.fetch_add(1, std::memory_order_relaxed); }
  void ObjectDestroyed() { objects_.fetch_sub(1, std::memory_order_relaxed); }
  void Lock(bool lock) { locks_.fetch_add(lock ? 1 : -1, std::memory_order_relaxed); }
  long Objects() const { return objects_.load(std::memory_order_relaxed); }
  long Locks() const { return locks_.load(std::memory_order_relaxed); }
  bool CanUnload() const { return Objects() == 0 && Locks() == 0; }

 private:
  std::atomic<long> objects_{0};
  std::atomic<long> locks_{0};
};

// Base of every object handed across the ABI. `Interface` is the object's one interface (derived
// from IUnknown, maybe through IDispatch); it names its IID as `Interface::kIid`.
// An object starts with one reference; the last Release deletes it. QueryInterface answers
// IUnknown, IDispatch (when `Interface` derives from it), `Interface::kIid` and every IID for which
// the derived class's `AlsoAnswers(riid)` is true, all with the same pointer.
template <class Interface>
class Object : public Interface {
 public:
  explicit Object(ModuleCount& module) : module_(module) { module_.ObjectCreated(); }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { module_.ObjectDestroyed(); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == Interface::kIid || AnswersDispatch(riid) || AlsoAnswers(riid)) {
      this->AddRef();
      *object = static_cast<Interface*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  // Further IIDs the object answers with its one interface pointer (a dual default interface, say).
  virtual bool AlsoAnswers(REFIID) const { return false; }

 private:
  static bool AnswersDispatch(REFIID riid) {
    if constexpr (std::is_base_of_v<IDispatch, Interface>) return riid == IID_IDispatch;
    return false;
  }
  ModuleCount& module_;
  std::atomic<ULONG> refs_{1};
};

// Holds one interface reference; move-only; releases it on destruction.
template <class I>
class Ref {
 public:
  Ref() = default;
  static Ref Adopt(I* owned) { Ref r; r.p_ = owned; return r; }
  static Ref Share(I* shared) { if (shared) shared->AddRef(); return Adopt(shared); }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  Ref& operator=(Ref&& o) noexcept {
    if (this != &o) { reset(); p_ = o.p_; o.p_ = nullptr; }
    return *this;
  }
  ~Ref() { reset(); }

  I* get() const { return p_; }
  I* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // Releases what is held and gives the slot for an out-result.
  I** out() { reset(); return &p_; }
  void** out_void() { reset(); return reinterpret_cast<void**>(&p_); }
  I* release() { I* p = p_; p_ = nullptr; return p; }
  void reset() { if (p_) { p_->Release(); p_ = nullptr; } }

  // QueryInterface for another interface; an empty Ref when it is not answered.
  template <class J>
  Ref<J> As() const {
    Ref<J> r;
    if (p_) p_->QueryInterface(J::kIid, r.out_void());
    return r;
  }

 private:
  I* p_ = nullptr;
};

}  // namespace com
