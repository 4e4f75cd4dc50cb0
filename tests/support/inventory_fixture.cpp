#include "tests/support/inventory_fixture.h"

namespace corvane::testing {

namespace {

constexpr const char* kRegistryPath = "Software\\Corvane\\Inventory";

template <class List, class Member>
std::string TextAt(List* list, Member member, LONG position) {
  com::Bstr text;
  EXPECT_EQ((list->*member)(position, text.out()), S_OK);
  return text.utf8();
}

template <class List>
LONG CountOf(List* list) {
  LONG count = -1;
  EXPECT_EQ(list->get_Count(&count), S_OK);
  return count;
}

int SizeOr(int count, std::size_t listed) { return count >= 0 ? count : static_cast<int>(listed); }

}  // namespace

void PrintTo(const BlockEntry& e, std::ostream* out) {
  *out << "{" << e.id << ", " << e.sub_id << ", " << e.type << ", " << e.key << "}";
}
void PrintTo(const ComponentEntry& e, std::ostream* out) { *out << "{" << e.id << ", " << e.alias << "}"; }
void PrintTo(const SheetConnectionEntry& e, std::ostream* out) {
  *out << "{" << e.from << ", " << e.to << ", " << e.direction << "}";
}
void PrintTo(const ConnectionEntry& e, std::ostream* out) {
  *out << "{" << e.stream << ", " << e.type << ", " << (e.inlet ? "in" : "out") << ", \"" << e.port << "\"}";
}
void PrintTo(const Connections& c, std::ostream* out) {
  *out << c.block_id << ": [";
  for (const ConnectionEntry& e : c.entries) PrintTo(e, out);
  *out << "]";
}

std::vector<std::string> ReadList(IStreamIDList* list) {
  std::vector<std::string> ids;
  for (LONG i = 1, n = CountOf(list); i <= n; ++i) ids.push_back(TextAt(list, &IStreamIDList::Item, i));
  return ids;
}

std::vector<BlockEntry> ReadList(IBlockIDList* list) {
  std::vector<BlockEntry> blocks;
  for (LONG i = 1, n = CountOf(list); i <= n; ++i) {
    blocks.push_back({TextAt(list, &IBlockIDList::ID, i), TextAt(list, &IBlockIDList::SubID, i),
                      TextAt(list, &IBlockIDList::BlockType, i), TextAt(list, &IBlockIDList::Key, i)});
  }
  return blocks;
}

std::vector<ComponentEntry> ReadList(IComponentIDList* list) {
  std::vector<ComponentEntry> components;
  for (LONG i = 1, n = CountOf(list); i <= n; ++i) {
    components.push_back({TextAt(list, &IComponentIDList::ID, i), TextAt(list, &IComponentIDList::Alias, i)});
  }
  return components;
}

std::vector<SheetConnectionEntry> ReadList(ISheetConnectionList* list) {
  std::vector<SheetConnectionEntry> connections;
  for (LONG i = 1, n = CountOf(list); i <= n; ++i) {
    LONG direction = 0;
    EXPECT_EQ(list->Direction(i, &direction), S_OK);
    connections.push_back({TextAt(list, &ISheetConnectionList::FromID, i),
                           TextAt(list, &ISheetConnectionList::ToID, i), direction});
  }
  return connections;
}

Connections ReadList(IConnectionList* list) {
  Connections connections;
  com::Bstr block_id;
  EXPECT_EQ(list->get_BlockID(block_id.out()), S_OK);
  connections.block_id = block_id.utf8();
  for (LONG i = 1, n = CountOf(list); i <= n; ++i) {
    VARIANT_BOOL inlet = 7;
    EXPECT_EQ(list->Inlet(i, &inlet), S_OK);
    EXPECT_TRUE(inlet == VARIANT_TRUE || inlet == VARIANT_FALSE) << "an automation Boolean is -1 or 0";
    connections.entries.push_back({TextAt(list, &IConnectionList::StreamID, i),
                                   TextAt(list, &IConnectionList::StreamType, i), inlet == VARIANT_TRUE,
                                   TextAt(list, &IConnectionList::Port, i)});
  }
  return connections;
}

InventoryTest::InventoryTest() : script(ScriptInventory(toolkit.table())), opening(toolkit.script()) {
  // The scripted toolkit reads no setting file; they only have to exist.
  env.WriteSettings(kRegistryPath, env.WriteFile("units.cfg", "scripted\n").string(),
                    env.WriteFile("properties.cfg", "scripted\n").string());
  opening.block_count = opening.stream_count = opening.component_count = opening.extra_component_count = -1;
}

void InventoryTest::Open() {
  opening.block_count = SizeOr(opening.block_count, script.blocks.size());
  opening.stream_count = SizeOr(opening.stream_count, script.streams.size());
  opening.component_count = SizeOr(opening.component_count, script.component_ids.size());
  opening.extra_component_count = SizeOr(opening.extra_component_count, script.extra_ids.size());
  std::string run = env.WriteFile("run.sum.json", "{}").string();
  com::Bstr file(run), registry(kRegistryPath);
  BSTR file_text = file.get(), registry_text = registry.get();
  VARIANT_BOOL opened = VARIANT_FALSE;
  ASSERT_EQ(reader->OpenResultsFile(&file_text, &registry_text, &opened), S_OK);
  std::string shown;
  for (const ShownMessage& message : env.Messages()) shown += message.text + "\n";
  ASSERT_EQ(opened, VARIANT_TRUE) << "the scripted run opens; shown:\n" << shown;
  ClearCalls();
}

namespace {
template <class List>
auto Ask(IVQMapperReader* reader, HRESULT (IVQMapperReader::*method)(List**)) {
  com::Ref<List> list;
  HRESULT hr = (reader->*method)(list.out());
  EXPECT_EQ(hr, S_OK) << com::TakeErrorDescription();
  EXPECT_TRUE(list) << "a list method answers a list";
  return list ? ReadList(list.get()) : decltype(ReadList(list.get())){};
}
}  // namespace

std::vector<std::string> InventoryTest::StreamIDs() { return Ask(reader.get(), &IVQMapperReader::StreamIDs); }
std::vector<BlockEntry> InventoryTest::BlockIDs() { return Ask(reader.get(), &IVQMapperReader::BlockIDS); }
std::vector<ComponentEntry> InventoryTest::ComponentIDs() { return Ask(reader.get(), &IVQMapperReader::ComponentIDs); }
std::vector<SheetConnectionEntry> InventoryTest::SheetConnections() {
  return Ask(reader.get(), &IVQMapperReader::SheetConnections);
}

std::optional<Connections> InventoryTest::Connectivity(const std::string& block_id, const std::string& block_type,
                                                       const std::string& flowsheet) {
  com::Bstr id(block_id), type(block_type), sheet(flowsheet);
  BSTR id_text = id.get(), type_text = type.get(), sheet_text = sheet.get();
  com::Ref<IConnectionList> list;
  EXPECT_EQ(reader->Connectivity(&id_text, &type_text, &sheet_text, list.out()), S_OK);
  EXPECT_EQ(com::FromBstr(id_text), block_id) << "the arguments are left as they are";
  if (!list) return std::nullopt;
  return ReadList(list.get());
}

}  // namespace corvane::testing
