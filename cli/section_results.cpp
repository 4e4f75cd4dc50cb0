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

// The value of "results" for the answer of a result call: the rows of `set`, or null for a failed
// call, no object or a failed read (`call` names the read).
template <class Set>
void WriteResults(ImportContext& context, JsonSink& out, CallOutcome outcome, Set* set, std::string_view call,
                  const std::string& id) {
  ResultRows rows;
  if (outcome == CallOutcome::Failed || !set || context.Check(rows.Read(set), call, id) == CallOutcome::Failed) {
    out.Null();
    return;
  }
  rows.Write(out);
}

// Asks `ask(i)` for the result set of each of `count` items in turn, as long as the method is
// built and the output takes what is written, and hands each answer to `done(i, outcome, set)`.
template <class Set, class Ask, class Done>
void AskEach(ImportContext& context, std::size_t count, Ask&& ask, Done&& done) {
  for (std::size_t i = 0; i < count && !context.Stopped(); ++i) {
    ItemCounted counted(context);
    com::Ref<Set> set;
    CallOutcome outcome = ask(i, set);
    if (outcome == CallOutcome::NotBuilt) return;
    done(i, outcome, set.get());
  }
}

}  // namespace

void ImportComponentResults(ImportContext& context) {
  const Inventory& listed = context.inventory();
  if (!listed.components_listed) return;
  JsonSink& out = context.out();
  out.Key("components");
  out.BeginArray(JsonSink::Layout::kLines);
  std::size_t written = 0;
  auto entry = [&](std::size_t i) {
    out.BeginObject();
    out.Key("id");
    out.String(listed.components[i].id);
    out.Key("alias");
    out.String(listed.components[i].alias);
  };
  AskEach<IComponentResultSet>(
      context, listed.components.size(),
      [&](std::size_t i, com::Ref<IComponentResultSet>& set) {
        com::Bstr id = Text(listed.components[i].id);
        BSTR id_ref = id.get();
        return context.Ask("ComponentResults", listed.components[i].id,
                           [&] { return context.reader()->ComponentResults(&id_ref, set.out()); });
      },
      [&](std::size_t i, CallOutcome outcome, IComponentResultSet* set) {
        entry(i);
        out.Key("results");
        WriteResults(context, out, outcome, set, "ComponentResultSet.Items", listed.components[i].id);
        out.EndObject();
        written = i + 1;
      });
  for (std::size_t i = written; i < listed.components.size(); ++i) {
    entry(i);
    out.EndObject();
  }
  out.EndArray();
}

void ImportStreamResults(ImportContext& context) {
  const Inventory& listed = context.inventory();
  if (!listed.streams_listed) return;
  JsonSink& out = context.out();
  out.Key("streams");
  out.BeginArray(JsonSink::Layout::kLines);
  std::size_t written = 0;
  AskEach<IStreamResultSet>(
      context, listed.streams.size(),
      [&](std::size_t i, com::Ref<IStreamResultSet>& set) {
        com::Bstr id = Text(listed.streams[i]);
        BSTR id_ref = id.get();
        return context.Ask("StreamResults", listed.streams[i],
                           [&] { return context.reader()->StreamResults(&id_ref, set.out()); });
      },
      [&](std::size_t i, CallOutcome outcome, IStreamResultSet* set) {
        out.BeginObject();
        out.Key("id");
        out.String(listed.streams[i]);
        out.Key("results");
        WriteResults(context, out, outcome, set, "StreamResultSet.Items", listed.streams[i]);
        out.EndObject();
        written = i + 1;
      });
  for (std::size_t i = written; i < listed.streams.size(); ++i) {
    out.BeginObject();
    out.Key("id");
    out.String(listed.streams[i]);
    out.EndObject();
  }
  out.EndArray();
}

void ImportBlockResults(ImportContext& context) {
  const Inventory& listed = context.inventory();
  std::vector<JsonTape>& held = context.block_results();
  held.assign(listed.blocks.size(), JsonTape());
  AskEach<IBlockResultSet>(
      context, listed.blocks.size(),
      [&](std::size_t i, com::Ref<IBlockResultSet>& set) {
        const ListedBlock& block = listed.blocks[i];
        com::Bstr id = Text(block.id), sub_id = Text(block.sub_id), type = Text(block.type);
        BSTR id_ref = id.get(), sub_ref = sub_id.get(), type_ref = type.get();
        return context.Ask("BlockResults", block.id,
                           [&] { return context.reader()->BlockResults(&id_ref, &sub_ref, &type_ref, set.out()); });
      },
      [&](std::size_t i, CallOutcome outcome, IBlockResultSet* set) {
        WriteResults(context, held[i], outcome, set, "BlockResultSet.Items", listed.blocks[i].id);
      });
}

}  // namespace corvane::cli
