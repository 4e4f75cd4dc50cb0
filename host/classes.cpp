#include "host/detail_classes.h"

#include "host/vqmapper.h"

namespace host::detail {

namespace {

constexpr HostClass kClasses[] = {
    {CLSID_SettingsReader, "SettingsReader", NewSettingsReader},
    {CLSID_FlowsheetIDList, "FlowsheetIDList", NewFlowsheetIDList},
    {CLSID_SheetConnectionList, "SheetConnectionList", NewSheetConnectionList},
    {CLSID_StreamIDList, "StreamIDList", NewStreamIDList},
    {CLSID_BlockIDList, "BlockIDList", NewBlockIDList},
    {CLSID_ComponentIDList, "ComponentIDList", NewComponentIDList},
    {CLSID_StreamResultSet, "StreamResultSet", NewStreamResultSet},
    {CLSID_StreamResultItem, "StreamResultItem", NewStreamResultItem},
    {CLSID_BlockResultSet, "BlockResultSet", NewBlockResultSet},
    {CLSID_ComponentResultSet, "ComponentResultSet", NewComponentResultSet},
    {CLSID_BlockGraphicInfo, "BlockGraphicInfo", NewBlockGraphicInfo},
    {CLSID_StreamGraphicInfo, "StreamGraphicInfo", NewStreamGraphicInfo},
    {CLSID_ConnectionList, "ConnectionList", NewConnectionList},
};

constexpr HostInterface kInterfaces[] = {
    {ISettingsReader::kIid, "ISettingsReader"},
    {IFlowsheetIDList::kIid, "IFlowsheetIDList"},
    {ISheetConnectionList::kIid, "ISheetConnectionList"},
    {IStreamIDList::kIid, "IStreamIDList"},
    {IBlockIDList::kIid, "IBlockIDList"},
    {IComponentIDList::kIid, "IComponentIDList"},
    {IStreamResultItem::kIid, "IStreamResultItem"},
    {IResultItems::kIid, "IResultItems"},
    {IStreamResultSet::kIid, "IStreamResultSet"},
    {IBlockResultSet::kIid, "IBlockResultSet"},
    {IComponentResultSet::kIid, "IComponentResultSet"},
    {IBlockGraphicInfo::kIid, "IBlockGraphicInfo"},
    {IStreamGraphicInfo::kIid, "IStreamGraphicInfo"},
    {IConnectionList::kIid, "IConnectionList"},
    {IVQMapperReader::kIid, "IVQMapperReader"},
};

}  // namespace

std::span<const HostClass> HostClasses() { return kClasses; }
std::span<const HostInterface> HostInterfaces() { return kInterfaces; }

const HostClass* FindHostClass(REFCLSID clsid) {
  for (const HostClass& c : kClasses) {
    if (c.clsid == clsid) return &c;
  }
  return nullptr;
}

}  // namespace host::detail
