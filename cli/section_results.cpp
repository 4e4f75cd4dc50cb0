#include "cli/sections.h"

namespace corvane::cli {

namespace {

// Counts one item done when it goes, however its iteration ends.
class ItemCounted {
 public:
  explicit ItemCounted(const ImportContext& context) : context_(context) {}
  ~ItemCounted() { context_.ItemDone(); }
  ItemCounted(const ItemCounted&) = delete;
  ItemCounted& operator=(const ItemCounted&) = delete;

 private:
  const ImportContext& context_;
};

// Sets "results" of `entry`: the rows of `set`, or null for no object or a failed read.
template <class Set>
void StoreResults(ImportContext& context, Json& entry, Set* set, std::string_view call, const std::string& id) {
  if (!set) {
    entry.Set("results", Json());
    return;
  }
  Json rows = Json::MakeArray();
  if (context.Check(ResultRows(set, rows), call, id) == CallOutcome::Failed) {
    entry.Set("results", Json());
    return;
  }
  entry.Set("results", std::move(rows));
}

// The entry at `index` of section `name`, or null when the section is not there.
Json* SectionEntry(ImportContext& context, std::string_view name, std::size_t index) {
  Json* section = context.document().Find(name);
  if (!section || !section->IsArray() || index >= section->array().size()) return nullptr;
  return &section->array()[index];
}

}  // namespace

void ImportComponentResults(ImportContext& context) {
  const auto& components = context.inventory().components;
  for (std::size_t i = 0; i < components.size(); ++i) {
    ItemCounted counted(context);
    com::Bstr id = Text(components[i].id);
    BSTR id_ref = id.get();
    com::Ref<IComponentResultSet> set;
    CallOutcome outcome =
        context.Ask("ComponentResults", components[i].id, [&] { return context.reader()->ComponentResults(&id_ref, set.out()); });
    if (outcome == CallOutcome::NotBuilt) return;
    Json* entry = SectionEntry(context, "components", i);
    if (!entry) return;
    if (outcome == CallOutcome::Failed) {
      entry->Set("results", Json());
      continue;
    }
    StoreResults(context, *entry, set.get(), "ComponentResultSet.Items", components[i].id);
  }
}

void ImportStreamResults(ImportContext& context) {
  const auto& streams = context.inventory().streams;
  for (std::size_t i = 0; i < streams.size(); ++i) {
    ItemCounted counted(context);
    com::Bstr id = Text(streams[i]);
    BSTR id_ref = id.get();
    com::Ref<IStreamResultSet> set;
    CallOutcome outcome = context.Ask("StreamResults", streams[i], [&] { return context.reader()->StreamResults(&id_ref, set.out()); });
    if (outcome == CallOutcome::NotBuilt) return;
    Json* entry = SectionEntry(context, "streams", i);
    if (!entry) return;
    if (outcome == CallOutcome::Failed) {
      entry->Set("results", Json());
      continue;
    }
    StoreResults(context, *entry, set.get(), "StreamResultSet.Items", streams[i]);
  }
}

void ImportBlockResults(ImportContext& context) {
  const auto& blocks = context.inventory().blocks;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    ItemCounted counted(context);
    com::Bstr id = Text(blocks[i].id), sub_id = Text(blocks[i].sub_id), type = Text(blocks[i].type);
    BSTR id_ref = id.get(), sub_ref = sub_id.get(), type_ref = type.get();
    com::Ref<IBlockResultSet> set;
    CallOutcome outcome =
        context.Ask("BlockResults", blocks[i].id, [&] { return context.reader()->BlockResults(&id_ref, &sub_ref, &type_ref, set.out()); });
    if (outcome == CallOutcome::NotBuilt) return;
    Json* entry = SectionEntry(context, "blocks", i);
    if (!entry) return;
    if (outcome == CallOutcome::Failed) {
      entry->Set("results", Json());
      continue;
    }
    StoreResults(context, *entry, set.get(), "BlockResultSet.Items", blocks[i].id);
  }
}

}  // namespace corvane::cli
