// What one import carries from section to section: the reader, the output document, what the ID
// lists answered, and the calls that failed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/json.h"
#include "com/com.h"
#include "host/vqmapper.h"

namespace corvane::cli {

struct ListedBlock {
  std::string id;
  std::string sub_id;
  std::string type;
};

struct ListedComponent {
  std::string id;
  std::string alias;
};

// What the ID lists answered; the sections after them ask item by item for these.
struct Inventory {
  std::vector<std::string> streams;
  std::vector<ListedBlock> blocks;
  std::vector<ListedComponent> components;
};

// Told what an import does as it does it: cli/progress.h shows it, a worker sends it on.
class ImportObserver {
 public:
  virtual ~ImportObserver() = default;
  // The reader call `call` is about to be made, about item `id` (empty: about none).
  virtual void Calling(std::string_view call, std::string_view id) = 0;
  // The run's ID lists are in: `total` items (components, streams and blocks) to ask for.
  virtual void ItemsListed(std::size_t total) = 0;
  // One more item's results are in.
  virtual void ItemDone() = 0;
};

// How one reader call went.
enum class CallOutcome {
  Answered,  // succeeded
  NotBuilt,  // E_NOTIMPL: the section is left out, no error
  Failed,    // any other failing HRESULT: recorded in "errors"
};

class ImportContext {
 public:
  explicit ImportContext(IVQMapperReader* reader);

  IVQMapperReader* reader() const { return reader_; }
  // The output document: an object with the sections in the order they are added.
  Json& document() { return document_; }
  Inventory& inventory() { return inventory_; }
  // True when a call failed (the import exits with status 3).
  bool AnyFailed() const { return failed_; }

  // Classifies `result` of the reader call `call` for item `id` (empty when the call is about no
  // item); a failure is recorded with the reader's description.
  CallOutcome Check(HRESULT result, std::string_view call, std::string_view id = {});

  // Makes the reader call `call` about item `id` (empty: about none): tells the observer, runs
  // `make_call` (which answers the call's HRESULT) and classifies the result as Check does.
  template <class MakeCall>
  CallOutcome Ask(std::string_view call, std::string_view id, MakeCall&& make_call) {
    Calling(call, id);
    return Check(make_call(), call, id);
  }

  // Sets the document's section `name` (a new array or object), replacing what was there.
  Json& Section(std::string_view name, Json value);

  // Whom to tell what the import does (none by default); it must outlive the import.
  void SetObserver(ImportObserver* observer) { observer_ = observer; }
  // Tells the observer, when there is one.
  void Calling(std::string_view call, std::string_view id = {}) const {
    if (observer_) observer_->Calling(call, id);
  }
  void ItemsListed(std::size_t total) const {
    if (observer_) observer_->ItemsListed(total);
  }
  void ItemDone() const {
    if (observer_) observer_->ItemDone();
  }

 private:
  IVQMapperReader* reader_;
  Json document_ = Json::MakeObject();
  Inventory inventory_;
  bool failed_ = false;
  ImportObserver* observer_ = nullptr;
};

// Reader calls take their texts by reference: this keeps one BSTR alive for the call.
inline com::Bstr Text(std::string_view utf8) { return com::Bstr(utf8); }

// The four texts of every item of a result set, as [name, value, units, component] rows.
// Raises nothing: a failing read of the set is returned as its HRESULT with `rows` left partial.
template <class Set>
HRESULT ResultRows(Set* set, Json& rows);

// The early-bound Items of any result set read into rows (shared by the three result sets).
HRESULT ItemsToRows(IResultItems* items, Json& rows);

template <class Set>
HRESULT ResultRows(Set* set, Json& rows) {
  com::Ref<IResultItems> items;
  HRESULT hr = set->get_Items(items.out());
  if (FAILED(hr)) return hr;
  return ItemsToRows(items.get(), rows);
}

}  // namespace corvane::cli
