#include "cli/sections.h"

namespace corvane::cli {

namespace {

// Reads text `position` of a list through `member`; empty text when the read fails.
template <class List, class Member>
std::string ListText(List* list, Member member, LONG position) {
  com::Bstr text;
  return SUCCEEDED((list->*member)(position, text.out())) ? text.utf8() : std::string();
}

void ListComponents(ImportContext& context) {
  com::Ref<IComponentIDList> list;
  if (context.Ask("ComponentIDs", {}, [&] { return context.reader()->ComponentIDs(list.out()); }) != CallOutcome::Answered) return;
  context.inventory().components_listed = true;
  LONG count = 0;
  if (!list || context.Check(list->get_Count(&count), "ComponentIDList.Count") != CallOutcome::Answered) return;
  for (LONG i = 1; i <= count; ++i) {
    context.inventory().components.push_back(
        {ListText(list.get(), &IComponentIDList::ID, i), ListText(list.get(), &IComponentIDList::Alias, i)});
  }
}

void ListStreams(ImportContext& context) {
  com::Ref<IStreamIDList> list;
  if (context.Ask("StreamIDs", {}, [&] { return context.reader()->StreamIDs(list.out()); }) != CallOutcome::Answered) return;
  context.inventory().streams_listed = true;
  LONG count = 0;
  if (!list || context.Check(list->get_Count(&count), "StreamIDList.Count") != CallOutcome::Answered) return;
  for (LONG i = 1; i <= count; ++i) context.inventory().streams.push_back(ListText(list.get(), &IStreamIDList::Item, i));
}

void ListBlocks(ImportContext& context) {
  com::Ref<IBlockIDList> list;
  if (context.Ask("BlockIDS", {}, [&] { return context.reader()->BlockIDS(list.out()); }) != CallOutcome::Answered) return;
  context.inventory().blocks_listed = true;
  LONG count = 0;
  if (!list || context.Check(list->get_Count(&count), "BlockIDList.Count") != CallOutcome::Answered) return;
  for (LONG i = 1; i <= count; ++i) {
    context.inventory().blocks.push_back({ListText(list.get(), &IBlockIDList::ID, i),
                                          ListText(list.get(), &IBlockIDList::SubID, i),
                                          ListText(list.get(), &IBlockIDList::BlockType, i)});
  }
}

}  // namespace

void ImportInventory(ImportContext& context) {
  ListComponents(context);
  ListStreams(context);
  ListBlocks(context);
  const Inventory& listed = context.inventory();
  context.ItemsListed(listed.components.size() + listed.streams.size() + listed.blocks.size());
}

}  // namespace corvane::cli
