// SheetConnectionList (stream pairs between flowsheets) and ConnectionList (the streams and ports
// of one block). Every Add is kept in order.
#include <span>
#include <string>

#include "host/detail_classes.h"
#include "host/detail_module.h"
#include "host/detail_out.h"
#include "host/detail_record_list.h"
#include "host/vqmapper.h"

namespace host::detail {

namespace {

constexpr std::string_view kSheetSource = "VQMapperUtils.SheetConnectionList";
constexpr com::Member kSheetMembers[] = {
    com::Method<&ISheetConnectionList::Add>(u"Add", 1),
    com::Get<&ISheetConnectionList::get_Count>(u"Count", 2),
    com::Method<&ISheetConnectionList::FromID>(u"FromID", 3),
    com::Method<&ISheetConnectionList::ToID>(u"ToID", 4),
    com::Method<&ISheetConnectionList::Direction>(u"Direction", 5),
};

class SheetConnectionList final : public com::Dispatchable<ISheetConnectionList> {
 public:
  SheetConnectionList() : Dispatchable(Module()) {}

  HRESULT Add(BSTR from_id, BSTR to_id, LONG direction, LONG* position) override {
    return list_.Add([&] { return Connection{TextOf(from_id), TextOf(to_id), direction}; }, position, kSheetSource);
  }
  HRESULT get_Count(LONG* count) override { return list_.Count(count, kSheetSource); }
  HRESULT FromID(LONG position, BSTR* id) override {
    return list_.At(position, kSheetSource, [&](const Connection& c) { return WriteText(id, c.from, kSheetSource); });
  }
  HRESULT ToID(LONG position, BSTR* id) override {
    return list_.At(position, kSheetSource, [&](const Connection& c) { return WriteText(id, c.to, kSheetSource); });
  }
  HRESULT Direction(LONG position, LONG* direction) override {
    return list_.At(position, kSheetSource,
                    [&](const Connection& c) { return WriteValue(direction, c.direction, kSheetSource); });
  }

 protected:
  std::span<const com::Member> Members() const override { return kSheetMembers; }

 private:
  struct Connection {
    std::u16string from, to;
    LONG direction;
  };
  RecordList<Connection> list_;
};

constexpr std::string_view kBlockSource = "VQMapperUtils.ConnectionList";
constexpr com::Member kBlockMembers[] = {
    com::Get<&IConnectionList::get_BlockID>(u"BlockID", 1),
    com::Put<&IConnectionList::put_BlockID>(u"BlockID", 1),
    com::Method<&IConnectionList::Add>(u"Add", 2),
    com::Get<&IConnectionList::get_Count>(u"Count", 3),
    com::Method<&IConnectionList::StreamID>(u"StreamID", 4),
    com::Method<&IConnectionList::StreamType>(u"StreamType", 5),
    com::BoolMethod<&IConnectionList::Inlet>(u"Inlet", 6),
    com::Method<&IConnectionList::Port>(u"Port", 7),
};

class ConnectionList final : public com::Dispatchable<IConnectionList> {
 public:
  ConnectionList() : Dispatchable(Module()) {}

  HRESULT get_BlockID(BSTR* id) override { return WriteText(id, block_id_, kBlockSource); }
  HRESULT put_BlockID(BSTR id) override { return StoreText(block_id_, id, kBlockSource); }
  HRESULT Add(BSTR stream_id, BSTR stream_type, VARIANT_BOOL inlet, BSTR port, LONG* position) override {
    return list_.Add([&] { return Stream{TextOf(stream_id), TextOf(stream_type), TextOf(port), NormalFlag(inlet)}; },
                     position, kBlockSource);
  }
  HRESULT get_Count(LONG* count) override { return list_.Count(count, kBlockSource); }
  HRESULT StreamID(LONG position, BSTR* id) override { return Read(position, &Stream::id, id); }
  HRESULT StreamType(LONG position, BSTR* type) override { return Read(position, &Stream::type, type); }
  HRESULT Port(LONG position, BSTR* port) override { return Read(position, &Stream::port, port); }
  HRESULT Inlet(LONG position, VARIANT_BOOL* inlet) override {
    return list_.At(position, kBlockSource, [&](const Stream& s) { return WriteValue(inlet, s.inlet, kBlockSource); });
  }

 protected:
  std::span<const com::Member> Members() const override { return kBlockMembers; }

 private:
  struct Stream {
    std::u16string id, type, port;
    VARIANT_BOOL inlet;
  };
  HRESULT Read(LONG position, std::u16string Stream::*field, BSTR* out) const {
    return list_.At(position, kBlockSource, [&](const Stream& s) { return WriteText(out, s.*field, kBlockSource); });
  }
  std::u16string block_id_;
  RecordList<Stream> list_;
};

}  // namespace

IDispatch* NewSheetConnectionList() { return new SheetConnectionList(); }
IDispatch* NewConnectionList() { return new ConnectionList(); }

}  // namespace host::detail
