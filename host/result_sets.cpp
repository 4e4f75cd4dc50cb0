// StreamResultSet, BlockResultSet and ComponentResultSet: the shared Add and Items plus each
// set's identifying texts.
#include <span>
#include <string>

#include "host/detail_classes.h"
#include "host/detail_out.h"
#include "host/detail_result_set.h"

namespace host::detail {

namespace {

constexpr std::string_view kStreamSource = "VQMapperUtils.StreamResultSet";
// Add first: members are looked up in table order, and Add is the call made again and again.
constexpr com::Member kStreamMembers[] = {
    com::OptionalResultMethod<&IStreamResultSet::Add>(u"Add", 2, /*required=*/2),
    com::Get<&IStreamResultSet::get_StreamID>(u"StreamID", 1),
    com::Put<&IStreamResultSet::put_StreamID>(u"StreamID", 1),
    com::Get<&IStreamResultSet::get_Items>(u"Items", 3),
};

class StreamResultSet final : public ResultSet<IStreamResultSet> {
 public:
  StreamResultSet() : ResultSet(kStreamSource) {}
  HRESULT get_StreamID(BSTR* id) override { return WriteText(id, stream_id_, kStreamSource); }
  HRESULT put_StreamID(BSTR id) override { return StoreText(stream_id_, id, kStreamSource); }

 protected:
  std::span<const com::Member> Members() const override { return kStreamMembers; }

 private:
  std::u16string stream_id_;
};

constexpr std::string_view kBlockSource = "VQMapperUtils.BlockResultSet";
constexpr com::Member kBlockMembers[] = {
    com::OptionalResultMethod<&IBlockResultSet::Add>(u"Add", 4, /*required=*/2),
    com::Get<&IBlockResultSet::get_ID>(u"ID", 1),
    com::Put<&IBlockResultSet::put_ID>(u"ID", 1),
    com::Get<&IBlockResultSet::get_SubID>(u"SubID", 2),
    com::Put<&IBlockResultSet::put_SubID>(u"SubID", 2),
    com::Get<&IBlockResultSet::get_BlockType>(u"BlockType", 3),
    com::Put<&IBlockResultSet::put_BlockType>(u"BlockType", 3),
    com::Get<&IBlockResultSet::get_Items>(u"Items", 5),
};

class BlockResultSet final : public ResultSet<IBlockResultSet> {
 public:
  BlockResultSet() : ResultSet(kBlockSource) {}
  HRESULT get_ID(BSTR* id) override { return WriteText(id, id_, kBlockSource); }
  HRESULT put_ID(BSTR id) override { return StoreText(id_, id, kBlockSource); }
  HRESULT get_SubID(BSTR* sub_id) override { return WriteText(sub_id, sub_id_, kBlockSource); }
  HRESULT put_SubID(BSTR sub_id) override { return StoreText(sub_id_, sub_id, kBlockSource); }
  HRESULT get_BlockType(BSTR* type) override { return WriteText(type, type_, kBlockSource); }
  HRESULT put_BlockType(BSTR type) override { return StoreText(type_, type, kBlockSource); }

 protected:
  std::span<const com::Member> Members() const override { return kBlockMembers; }

 private:
  std::u16string id_, sub_id_, type_;
};

constexpr std::string_view kComponentSource = "VQMapperUtils.ComponentResultSet";
constexpr com::Member kComponentMembers[] = {
    com::OptionalResultMethod<&IComponentResultSet::Add>(u"Add", 1, /*required=*/2),
    com::Get<&IComponentResultSet::get_Items>(u"Items", 2),
};

class ComponentResultSet final : public ResultSet<IComponentResultSet> {
 public:
  ComponentResultSet() : ResultSet(kComponentSource) {}

 protected:
  std::span<const com::Member> Members() const override { return kComponentMembers; }
};

}  // namespace

IDispatch* NewStreamResultSet() { return new StreamResultSet(); }
IDispatch* NewBlockResultSet() { return new BlockResultSet(); }
IDispatch* NewComponentResultSet() { return new ComponentResultSet(); }

}  // namespace host::detail
