// The ID lists: FlowsheetIDList, StreamIDList, BlockIDList and ComponentIDList. Every Add is kept
// in order, repeats included.
#include <span>
#include <string>

#include "host/detail_classes.h"
#include "host/detail_module.h"
#include "host/detail_out.h"
#include "host/detail_record_list.h"
#include "host/vqmapper.h"

namespace host::detail {

namespace {

// FlowsheetIDList and StreamIDList: one text per entry.
template <class Interface>
class TextList final : public com::Dispatchable<Interface> {
 public:
  TextList(std::string_view source, std::span<const com::Member> members)
      : com::Dispatchable<Interface>(Module()), source_(source), members_(members) {}

  HRESULT Add(BSTR text, LONG* position) override {
    return list_.Add([&] { return TextOf(text); }, position, source_);
  }
  HRESULT get_Count(LONG* count) override { return list_.Count(count, source_); }
  HRESULT Item(LONG position, BSTR* text) override {
    return list_.At(position, source_, [&](const std::u16string& held) { return WriteText(text, held, source_); });
  }

 protected:
  std::span<const com::Member> Members() const override { return members_; }

 private:
  RecordList<std::u16string> list_;
  std::string_view source_;
  std::span<const com::Member> members_;
};

constexpr com::Member kFlowsheetMembers[] = {
    com::Method<&IFlowsheetIDList::Add>(u"Add", 1),
    com::Get<&IFlowsheetIDList::get_Count>(u"Count", 2),
    com::Method<&IFlowsheetIDList::Item>(u"Item", 3),
};

constexpr com::Member kStreamMembers[] = {
    com::Method<&IStreamIDList::Add>(u"Add", 1),
    com::Get<&IStreamIDList::get_Count>(u"Count", 2),
    com::Method<&IStreamIDList::Item>(u"Item", 3),
};

constexpr std::string_view kBlockSource = "VQMapperUtils.BlockIDList";
constexpr com::Member kBlockMembers[] = {
    com::Method<&IBlockIDList::Add>(u"Add", 1),
    com::Get<&IBlockIDList::get_Count>(u"Count", 2),
    com::Method<&IBlockIDList::ID>(u"ID", 3),
    com::Method<&IBlockIDList::SubID>(u"SubID", 4),
    com::Method<&IBlockIDList::BlockType>(u"BlockType", 5),
    com::Method<&IBlockIDList::Key>(u"Key", 6),
};

class BlockIDList final : public com::Dispatchable<IBlockIDList> {
 public:
  BlockIDList() : Dispatchable(Module()) {}

  HRESULT Add(BSTR id, BSTR sub_id, BSTR type, BSTR key, LONG* position) override {
    return list_.Add([&] { return Block{TextOf(id), TextOf(sub_id), TextOf(type), TextOf(key)}; }, position,
                     kBlockSource);
  }
  HRESULT get_Count(LONG* count) override { return list_.Count(count, kBlockSource); }
  HRESULT ID(LONG position, BSTR* id) override { return Read(position, &Block::id, id); }
  HRESULT SubID(LONG position, BSTR* sub_id) override { return Read(position, &Block::sub_id, sub_id); }
  HRESULT BlockType(LONG position, BSTR* type) override { return Read(position, &Block::type, type); }
  HRESULT Key(LONG position, BSTR* key) override { return Read(position, &Block::key, key); }

 protected:
  std::span<const com::Member> Members() const override { return kBlockMembers; }

 private:
  struct Block {
    std::u16string id, sub_id, type, key;
  };
  HRESULT Read(LONG position, std::u16string Block::*field, BSTR* out) const {
    return list_.At(position, kBlockSource, [&](const Block& b) { return WriteText(out, b.*field, kBlockSource); });
  }
  RecordList<Block> list_;
};

constexpr std::string_view kComponentSource = "VQMapperUtils.ComponentIDList";
constexpr com::Member kComponentMembers[] = {
    com::Method<&IComponentIDList::Add>(u"Add", 1),
    com::Get<&IComponentIDList::get_Count>(u"Count", 2),
    com::Method<&IComponentIDList::ID>(u"ID", 3),
    com::Method<&IComponentIDList::Alias>(u"Alias", 4),
};

class ComponentIDList final : public com::Dispatchable<IComponentIDList> {
 public:
  ComponentIDList() : Dispatchable(Module()) {}

  HRESULT Add(BSTR id, BSTR alias, LONG* position) override {
    return list_.Add([&] { return Component{TextOf(id), TextOf(alias)}; }, position, kComponentSource);
  }
  HRESULT get_Count(LONG* count) override { return list_.Count(count, kComponentSource); }
  HRESULT ID(LONG position, BSTR* id) override { return Read(position, &Component::id, id); }
  HRESULT Alias(LONG position, BSTR* alias) override { return Read(position, &Component::alias, alias); }

 protected:
  std::span<const com::Member> Members() const override { return kComponentMembers; }

 private:
  struct Component {
    std::u16string id, alias;
  };
  HRESULT Read(LONG position, std::u16string Component::*field, BSTR* out) const {
    return list_.At(position, kComponentSource,
                    [&](const Component& c) { return WriteText(out, c.*field, kComponentSource); });
  }
  RecordList<Component> list_;
};

}  // namespace

IDispatch* NewFlowsheetIDList() {
  return new TextList<IFlowsheetIDList>("VQMapperUtils.FlowsheetIDList", kFlowsheetMembers);
}
IDispatch* NewStreamIDList() { return new TextList<IStreamIDList>("VQMapperUtils.StreamIDList", kStreamMembers); }
IDispatch* NewBlockIDList() { return new BlockIDList(); }
IDispatch* NewComponentIDList() { return new ComponentIDList(); }

}  // namespace host::detail
