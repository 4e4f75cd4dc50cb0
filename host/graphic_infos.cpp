// BlockGraphicInfo (where and how a block is drawn) and StreamGraphicInfo (a stream's line).
// Numbers start at zero, texts empty, the orientation flag false.
#include <span>
#include <string>

#include "host/detail_classes.h"
#include "host/detail_module.h"
#include "host/detail_out.h"
#include "host/detail_record_list.h"
#include "host/vqmapper.h"

namespace host::detail {

namespace {

constexpr std::string_view kBlockSource = "VQMapperUtils.BlockGraphicInfo";
constexpr com::Member kBlockMembers[] = {
    com::Get<&IBlockGraphicInfo::get_ID>(u"ID", 1),
    com::Put<&IBlockGraphicInfo::put_ID>(u"ID", 1),
    com::Get<&IBlockGraphicInfo::get_IconName>(u"IconName", 2),
    com::Put<&IBlockGraphicInfo::put_IconName>(u"IconName", 2),
    com::Get<&IBlockGraphicInfo::get_X>(u"X", 3),
    com::Put<&IBlockGraphicInfo::put_X>(u"X", 3),
    com::Get<&IBlockGraphicInfo::get_Y>(u"Y", 4),
    com::Put<&IBlockGraphicInfo::put_Y>(u"Y", 4),
    com::Get<&IBlockGraphicInfo::get_Scale>(u"Scale", 5),
    com::Put<&IBlockGraphicInfo::put_Scale>(u"Scale", 5),
    com::Get<&IBlockGraphicInfo::get_Angle>(u"Angle", 6),
    com::Put<&IBlockGraphicInfo::put_Angle>(u"Angle", 6),
    com::BoolGet<&IBlockGraphicInfo::get_OrientationFlag>(u"OrientationFlag", 7),
    com::Put<&IBlockGraphicInfo::put_OrientationFlag>(u"OrientationFlag", 7),
    com::Get<&IBlockGraphicInfo::get_OffsetX>(u"OffsetX", 8),
    com::Put<&IBlockGraphicInfo::put_OffsetX>(u"OffsetX", 8),
    com::Get<&IBlockGraphicInfo::get_OffsetY>(u"OffsetY", 9),
    com::Put<&IBlockGraphicInfo::put_OffsetY>(u"OffsetY", 9),
};

class BlockGraphicInfo final : public com::Dispatchable<IBlockGraphicInfo> {
 public:
  BlockGraphicInfo() : Dispatchable(Module()) {}

  HRESULT get_ID(BSTR* id) override { return WriteText(id, id_, kBlockSource); }
  HRESULT put_ID(BSTR id) override { return StoreText(id_, id, kBlockSource); }
  HRESULT get_IconName(BSTR* name) override { return WriteText(name, icon_, kBlockSource); }
  HRESULT put_IconName(BSTR name) override { return StoreText(icon_, name, kBlockSource); }
  HRESULT get_X(FLOAT* x) override { return WriteValue(x, x_, kBlockSource); }
  HRESULT put_X(FLOAT x) override { return Set(x_, x); }
  HRESULT get_Y(FLOAT* y) override { return WriteValue(y, y_, kBlockSource); }
  HRESULT put_Y(FLOAT y) override { return Set(y_, y); }
  HRESULT get_Scale(FLOAT* scale) override { return WriteValue(scale, scale_, kBlockSource); }
  HRESULT put_Scale(FLOAT scale) override { return Set(scale_, scale); }
  HRESULT get_Angle(FLOAT* radians) override { return WriteValue(radians, angle_, kBlockSource); }
  HRESULT put_Angle(FLOAT radians) override { return Set(angle_, radians); }
  HRESULT get_OrientationFlag(VARIANT_BOOL* flag) override { return WriteValue(flag, flag_, kBlockSource); }
  HRESULT put_OrientationFlag(VARIANT_BOOL flag) override { return Set(flag_, NormalFlag(flag)); }
  HRESULT get_OffsetX(FLOAT* dx) override { return WriteValue(dx, offset_x_, kBlockSource); }
  HRESULT put_OffsetX(FLOAT dx) override { return Set(offset_x_, dx); }
  HRESULT get_OffsetY(FLOAT* dy) override { return WriteValue(dy, offset_y_, kBlockSource); }
  HRESULT put_OffsetY(FLOAT dy) override { return Set(offset_y_, dy); }

 protected:
  std::span<const com::Member> Members() const override { return kBlockMembers; }

 private:
  template <class T>
  static HRESULT Set(T& field, T value) {
    field = value;
    return S_OK;
  }
  std::u16string id_, icon_;
  FLOAT x_ = 0, y_ = 0, scale_ = 0, angle_ = 0, offset_x_ = 0, offset_y_ = 0;
  VARIANT_BOOL flag_ = VARIANT_FALSE;
};

constexpr std::string_view kStreamSource = "VQMapperUtils.StreamGraphicInfo";
constexpr com::Member kStreamMembers[] = {
    com::Get<&IStreamGraphicInfo::get_ID>(u"ID", 1),
    com::Put<&IStreamGraphicInfo::put_ID>(u"ID", 1),
    com::Method<&IStreamGraphicInfo::AddPoint>(u"AddPoint", 2),
    com::Get<&IStreamGraphicInfo::get_PointCount>(u"PointCount", 3),
    com::Method<&IStreamGraphicInfo::PointX>(u"PointX", 4),
    com::Method<&IStreamGraphicInfo::PointY>(u"PointY", 5),
    com::Get<&IStreamGraphicInfo::get_X>(u"X", 6),
    com::Put<&IStreamGraphicInfo::put_X>(u"X", 6),
    com::Get<&IStreamGraphicInfo::get_Y>(u"Y", 7),
    com::Put<&IStreamGraphicInfo::put_Y>(u"Y", 7),
};

class StreamGraphicInfo final : public com::Dispatchable<IStreamGraphicInfo> {
 public:
  StreamGraphicInfo() : Dispatchable(Module()) {}

  HRESULT get_ID(BSTR* id) override { return WriteText(id, id_, kStreamSource); }
  HRESULT put_ID(BSTR id) override { return StoreText(id_, id, kStreamSource); }
  HRESULT AddPoint(FLOAT x, FLOAT y, LONG* position) override {
    return points_.Add([&] { return Point{x, y}; }, position, kStreamSource);
  }
  HRESULT get_PointCount(LONG* count) override { return points_.Count(count, kStreamSource); }
  HRESULT PointX(LONG position, FLOAT* x) override {
    return points_.At(position, kStreamSource, [&](const Point& p) { return WriteValue(x, p.x, kStreamSource); });
  }
  HRESULT PointY(LONG position, FLOAT* y) override {
    return points_.At(position, kStreamSource, [&](const Point& p) { return WriteValue(y, p.y, kStreamSource); });
  }
  HRESULT get_X(FLOAT* x) override { return WriteValue(x, x_, kStreamSource); }
  HRESULT put_X(FLOAT x) override {
    x_ = x;
    return S_OK;
  }
  HRESULT get_Y(FLOAT* y) override { return WriteValue(y, y_, kStreamSource); }
  HRESULT put_Y(FLOAT y) override {
    y_ = y;
    return S_OK;
  }

 protected:
  std::span<const com::Member> Members() const override { return kStreamMembers; }

 private:
  struct Point {
    FLOAT x, y;
  };
  std::u16string id_;
  RecordList<Point> points_;
  FLOAT x_ = 0, y_ = 0;
};

}  // namespace

IDispatch* NewBlockGraphicInfo() { return new BlockGraphicInfo(); }
IDispatch* NewStreamGraphicInfo() { return new StreamGraphicInfo(); }

}  // namespace host::detail
