// What one import carries from section to section: the reader, the sink the document goes to,
// what the ID lists answered, and the calls that failed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/json.h"
#include "cli/json_sink.h"
#include "cli/json_tape.h"
#include "com/com.h"
#include "host/result_entries.h"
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

// What the ID lists answered; the sections after them ask item by item for these. A list whose
// call answered is a section of the document (even when it could not be read whole).
struct Inventory {
  std::vector<std::string> streams;
  std::vector<ListedBlock> blocks;
  std::vector<ListedComponent> components;
  bool streams_listed = false, blocks_listed = false, components_listed = false;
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
  // The sections write into `out`, each as a member of the document's object; `out` must outlive
  // the context.
  ImportContext(IVQMapperReader* reader, JsonSink& out) : reader_(reader), out_(out) {}

  IVQMapperReader* reader() const { return reader_; }
  JsonSink& out() { return out_; }
  Inventory& inventory() { return inventory_; }
  // The results of each listed block, held from BlockResults until the blocks are written with
  // their connectivity (none held: the results were not asked for).
  std::vector<JsonTape>& block_results() { return block_results_; }
  // True when a call failed (the import exits with status 3).
  bool AnyFailed() const { return failed_; }
  // The failed calls, as the document's "errors" ({"call", "id", "description"} each).
  const Json& errors() const { return errors_; }
  // True once the output failed: the sections ask for nothing more.
  bool Stopped() const { return out_.Failed(); }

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
  JsonSink& out_;
  Inventory inventory_;
  std::vector<JsonTape> block_results_;
  Json errors_ = Json::MakeArray();
  bool failed_ = false;
  ImportObserver* observer_ = nullptr;
};

// Reader calls take their texts by reference: this keeps one BSTR alive for the call.
inline com::Bstr Text(std::string_view utf8) { return com::Bstr(utf8); }

// The rows of a result set as the host's items give them: [name, value, units, component] each.
// Read whole before any is written, so that a set that cannot be read gives no rows at all. An
// item collection that answers IResultEntries (host/result_entries.h) is read in place: the rows
// are the set's own texts, held as long as the rows are; any other is read item by item and its
// texts copied. Move-only.
class ResultRows {
 public:
  // Reads the items of `set`; the failing HRESULT of the first read that fails (rows are then
  // left partial and must not be written).
  template <class Set>
  HRESULT Read(Set* set) {
    com::Ref<IResultItems> items;
    HRESULT hr = set->get_Items(items.out());
    return FAILED(hr) ? hr : ReadItems(std::move(items));
  }
  // The rows as a kLines array of kFlat arrays of four texts.
  void Write(JsonSink& out) const;
  std::size_t size() const { return rows_.size(); }

 private:
  HRESULT ReadItems(com::Ref<IResultItems> items);
  HRESULT ReadItemByItem(IResultItems* items, LONG count);

  com::Ref<IResultItems> items_;         // holds the texts the rows point into
  std::vector<ResultEntryTexts> rows_;
  std::vector<char16_t> copied_;         // the texts of a collection read item by item
};

}  // namespace corvane::cli
