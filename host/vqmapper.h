// The host type library (VQMapperUtils380): IVQMapperReader, which the component implements, and
// the interfaces and class identifiers of the host's answer objects.
//
// Every interface here is dual: IDispatch first, then the early-bound members below in this order,
// each also reachable by its name through IDispatch (DISPIDs as listed, one per property for its
// get and put). Conventions: text in-arguments are BSTRs the callee copies; out-results come last
// and belong to the caller; lists count from 1; a number out of range of a list gives
// DISP_E_BADINDEX. Add members return the position (1-based) of the new entry, or the new item.
#pragma once

#include "com/dispatch.h"
#include "com/guid.h"
#include "com/unknown.h"

inline constexpr GUID LIBID_VQMapperUtils380 = com::MakeGuid("{9DE4D729-0176-4BA6-AC4F-B40323FE0938}");
inline constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000Bu);

// Host settings under a registry path of the registration store.
class ISettingsReader : public IDispatch {
 public:
  static constexpr IID kIid = com::MakeGuid("{38000101-66B0-497D-8F84-D7113FBDFDA6}");
  virtual HRESULT get_RegistryPath(BSTR* path) = 0;                       // 1 "RegistryPath"
  virtual HRESULT put_RegistryPath(BSTR path) = 0;                        // 1
  // The text value `name` under the registry path; `fallback` (optional, a text) when it is absent,
  // else empty text.
  virtual HRESULT GetSetting(BSTR name, VARIANT fallback, BSTR* value) = 0;  // 2 "GetSetting"
};

class IFlowsheetIDList : public IDispatch {
 public:
  static constexpr IID kIid = com::MakeGuid("{4B26CEFC-A173-425E-8BEE-CF217CF63351}");
  virtual HRESULT Add(BSTR name, LONG* position) = 0;                     // 1 "Add"
  virtual HRESULT get_Count(LONG* count) = 0;                            // 2 "Count"
  virtual HRESULT Item(LONG position, BSTR* name) = 0;                   // 3 "Item"
};

class ISheetConnectionList : public IDispatch {
 public:
  static constexpr IID kIid = com::MakeGuid("{41423F3E-18DF-43AC-9A9B-2F348251FE34}");
  virtual HRESULT Add(BSTR from_id, BSTR to_id, LONG direction, LONG* position) = 0;  // 1 "Add"
  virtual HRESULT get_Count(LONG* count) = 0;                            // 2 "Count"
  virtual HRESULT FromID(LONG position, BSTR* id) = 0;                   // 3 "FromID"
  virtual HRESULT ToID(LONG position, BSTR* id) = 0;                     // 4 "ToID"
  virtual HRESULT Direction(LONG position, LONG* direction) = 0;         // 5 "Direction"
};

class IStreamIDList : public IDispatch {
 public:
  static constexpr IID kIid = com::MakeGuid("{6243D55D-3A1C-4DA7-A7F0-C1BB74312C3E}");
  virtual HRESULT Add(BSTR id, LONG* position) = 0;                       // 1 "Add"
  virtual HRESULT get_Count(LONG* count) = 0;                            // 2 "Count"
  virtual HRESULT Item(LONG position, BSTR* id) = 0;                     // 3 "Item"
};

class IBlockIDList : public IDispatch {
 public:
  static constexpr IID kIid = com::MakeGuid("{EEDC03F9-09F0-40FA-BCC6-9CB1FE996AE4}");
  virtual HRESULT Add(BSTR id, BSTR sub_id, BSTR type, BSTR key, LONG* position) = 0;  // 1 "Add"
  virtual HRESULT get_Count(LONG* count) = 0;                            // 2 "Count"
  virtual HRESULT ID(LONG position, BSTR* id) = 0;                       // 3 "ID"
  virtual HRESULT SubID(LONG position, BSTR* sub_id) = 0;                // 4 "SubID"
  virtual HRESULT BlockType(LONG position, BSTR* type) = 0;              // 5 "BlockType"
  virtual HRESULT Key(LONG position, BSTR* key) = 0;                     // 6 "Key"
};

class IComponentIDList : public IDispatch {
 public:
  static constexpr IID kIid = com::MakeGuid("{8E24F78F-A16F-4B8D-ADBB-AF96EF65EB3C}");
  virtual HRESULT Add(BSTR id, BSTR alias, LONG* position) = 0;           // 1 "Add"
  virtual HRESULT get_Count(LONG* count) = 0;                            // 2 "Count"
  virtual HRESULT ID(LONG position, BSTR* id) = 0;                       // 3 "ID"
  virtual HRESULT Alias(LONG position, BSTR* alias) = 0;                 // 4 "Alias"
};

// One entry of a result set: the four texts given to Add.
class IStreamResultItem : public IDispatch {
 public:
  static constexpr IID kIid = com::MakeGuid("{3931B5E2-5807-4721-A48F-1FABB455F999}");
  virtual HRESULT get_Name(BSTR* name) = 0;                              // 1 "Name"
  virtual HRESULT get_Value(BSTR* value) = 0;                            // 2 "Value"
  virtual HRESULT get_Units(BSTR* units) = 0;                            // 3 "Units"
  virtual HRESULT get_Component(BSTR* component) = 0;                    // 4 "Component"
};

// The item collection of a result set. Item takes a position (a number, 1-based, in insertion
// order) or a name (a text): by name it gives the latest entry of that name whose component is
// empty if there is one, else the latest entry of that name; DISP_E_BADINDEX when there is none.
class IResultItems : public IDispatch {
 public:
  static constexpr IID kIid = com::MakeGuid("{1620CC14-39DC-474F-B94D-A8A6DED6471E}");
  virtual HRESULT get_Count(LONG* count) = 0;                            // 1 "Count"
  virtual HRESULT Item(VARIANT index, IStreamResultItem** item) = 0;      // 2 "Item"
};

// The Add of every result set: `units` and `component` may be omitted (null). Every entry is kept
// in insertion order, except one whose four texts all equal an entry already held: that adds
// nothing and answers the entry held. `item` may be null when the caller wants no answer; no item
// is made then (late-bound, the same when Invoke is given no result).
#define CORVANE_RESULT_SET_MEMBERS                                                   \
  virtual HRESULT Add(BSTR name, BSTR value, BSTR units, BSTR component,            \
                      IStreamResultItem** item) = 0;                                 \
  virtual HRESULT get_Items(IResultItems** items) = 0;

class IStreamResultSet : public IDispatch {
 public:
  static constexpr IID kIid = com::MakeGuid("{40041A64-94CD-4D16-A7B1-9E2D525840D5}");
  virtual HRESULT get_StreamID(BSTR* id) = 0;                            // 1 "StreamID"
  virtual HRESULT put_StreamID(BSTR id) = 0;                             // 1
  CORVANE_RESULT_SET_MEMBERS                                             // 2 "Add", 3 "Items"
};

class IBlockResultSet : public IDispatch {
 public:
  static constexpr IID kIid = com::MakeGuid("{EFD1D66F-7B80-4264-A0CD-DC9CC1692DD0}");
  virtual HRESULT get_ID(BSTR* id) = 0;                                  // 1 "ID"
  virtual HRESULT put_ID(BSTR id) = 0;                                   // 1
  virtual HRESULT get_SubID(BSTR* sub_id) = 0;                           // 2 "SubID"
  virtual HRESULT put_SubID(BSTR sub_id) = 0;                            // 2
  virtual HRESULT get_BlockType(BSTR* type) = 0;                         // 3 "BlockType"
  virtual HRESULT put_BlockType(BSTR type) = 0;                          // 3
  CORVANE_RESULT_SET_MEMBERS                                             // 4 "Add", 5 "Items"
};

class IComponentResultSet : public IDispatch {
 public:
  static constexpr IID kIid = com::MakeGuid("{96CC1A77-CF07-4845-B983-16B8F3AAA2A6}");
  CORVANE_RESULT_SET_MEMBERS                                             // 1 "Add", 2 "Items"
};

class IBlockGraphicInfo : public IDispatch {
 public:
  static constexpr IID kIid = com::MakeGuid("{62DD7854-9CE2-4A37-A277-901B045A430E}");
  virtual HRESULT get_ID(BSTR* id) = 0;                                  // 1 "ID"
  virtual HRESULT put_ID(BSTR id) = 0;
  virtual HRESULT get_IconName(BSTR* name) = 0;                          // 2 "IconName"
  virtual HRESULT put_IconName(BSTR name) = 0;
  virtual HRESULT get_X(FLOAT* x) = 0;                                   // 3 "X"
  virtual HRESULT put_X(FLOAT x) = 0;
  virtual HRESULT get_Y(FLOAT* y) = 0;                                   // 4 "Y"
  virtual HRESULT put_Y(FLOAT y) = 0;
  virtual HRESULT get_Scale(FLOAT* scale) = 0;                           // 5 "Scale"
  virtual HRESULT put_Scale(FLOAT scale) = 0;
  virtual HRESULT get_Angle(FLOAT* radians) = 0;                         // 6 "Angle"
  virtual HRESULT put_Angle(FLOAT radians) = 0;
  virtual HRESULT get_OrientationFlag(VARIANT_BOOL* flag) = 0;           // 7 "OrientationFlag"
  virtual HRESULT put_OrientationFlag(VARIANT_BOOL flag) = 0;
  virtual HRESULT get_OffsetX(FLOAT* dx) = 0;                            // 8 "OffsetX"
  virtual HRESULT put_OffsetX(FLOAT dx) = 0;
  virtual HRESULT get_OffsetY(FLOAT* dy) = 0;                            // 9 "OffsetY"
  virtual HRESULT put_OffsetY(FLOAT dy) = 0;
};

class IStreamGraphicInfo : public IDispatch {
 public:
  static constexpr IID kIid = com::MakeGuid("{4EFEF2F6-306A-4375-A4C0-1811FCFFF266}");
  virtual HRESULT get_ID(BSTR* id) = 0;                                  // 1 "ID"
  virtual HRESULT put_ID(BSTR id) = 0;
  virtual HRESULT AddPoint(FLOAT x, FLOAT y, LONG* position) = 0;        // 2 "AddPoint"
  virtual HRESULT get_PointCount(LONG* count) = 0;                       // 3 "PointCount"
  virtual HRESULT PointX(LONG position, FLOAT* x) = 0;                   // 4 "PointX"
  virtual HRESULT PointY(LONG position, FLOAT* y) = 0;                   // 5 "PointY"
  virtual HRESULT get_X(FLOAT* x) = 0;                                   // 6 "X"
  virtual HRESULT put_X(FLOAT x) = 0;
  virtual HRESULT get_Y(FLOAT* y) = 0;                                   // 7 "Y"
  virtual HRESULT put_Y(FLOAT y) = 0;
};

class IConnectionList : public IDispatch {
 public:
  static constexpr IID kIid = com::MakeGuid("{5518E477-CA25-457B-86EF-D14CFB177441}");
  virtual HRESULT get_BlockID(BSTR* id) = 0;                             // 1 "BlockID"
  virtual HRESULT put_BlockID(BSTR id) = 0;
  virtual HRESULT Add(BSTR stream_id, BSTR stream_type, VARIANT_BOOL inlet, BSTR port,
                      LONG* position) = 0;                               // 2 "Add"
  virtual HRESULT get_Count(LONG* count) = 0;                            // 3 "Count"
  virtual HRESULT StreamID(LONG position, BSTR* id) = 0;                 // 4 "StreamID"
  virtual HRESULT StreamType(LONG position, BSTR* type) = 0;             // 5 "StreamType"
  virtual HRESULT Inlet(LONG position, VARIANT_BOOL* inlet) = 0;         // 6 "Inlet"
  virtual HRESULT Port(LONG position, BSTR* port) = 0;                   // 7 "Port"
};

// The interface a reader of simulation results implements. Text arguments are passed by
// reference (the callee reads *argument and leaves it as it is). An object result may be null
// where the method answers "no object".
class IVQMapperReader : public IDispatch {
 public:
  static constexpr IID kIid = com::MakeGuid("{1F78B124-F522-494D-9C30-C72A2AE83FCC}");
  virtual HRESULT OpenResultsFile(BSTR* FileName, BSTR* RegistryPath, VARIANT_BOOL* result) = 0;   // 1
  virtual HRESULT CloseResultsFile(VARIANT_BOOL* result) = 0;                                      // 2
  virtual HRESULT RunName(BSTR* result) = 0;                                                       // 3
  virtual HRESULT RunDate(BSTR* result) = 0;                                                       // 4
  virtual HRESULT RunDescription(BSTR* result) = 0;                                                // 5
  virtual HRESULT ScaleFactor(DOUBLE* result) = 0;                                                 // 6
  virtual HRESULT FlowsheetIDs(IFlowsheetIDList** result) = 0;                                     // 7
  virtual HRESULT SheetConnections(ISheetConnectionList** result) = 0;                             // 8
  virtual HRESULT StreamIDs(IStreamIDList** result) = 0;                                           // 9
  virtual HRESULT BlockIDS(IBlockIDList** result) = 0;                                             // 10
  virtual HRESULT ComponentIDs(IComponentIDList** result) = 0;                                     // 11
  virtual HRESULT ComponentResults(BSTR* ComponentID, IComponentResultSet** result) = 0;           // 12
  virtual HRESULT StreamResults(BSTR* strStreamID, IStreamResultSet** result) = 0;                 // 13
  virtual HRESULT BlockResults(BSTR* BlockID, BSTR* strSubId, BSTR* BlockType,
                               IBlockResultSet** result) = 0;                                      // 14
  virtual HRESULT OpenGraphicsFile(BSTR* strFileName, SHORT* result) = 0;                          // 15
  virtual HRESULT CloseGraphicsFile(SHORT* result) = 0;                                            // 16
  virtual HRESULT Connectivity(BSTR* BlockID, BSTR* BlockType, BSTR* sFlowsheetName,
                               IConnectionList** result) = 0;                                      // 17
  virtual HRESULT BlockGraphic(BSTR* BlockID, BSTR* BlockType, BSTR* sFlowsheetName,
                               IBlockGraphicInfo** result) = 0;                                    // 18
  virtual HRESULT StreamGraphic(BSTR* strStreamID, BSTR* sFlowsheetName,
                                IStreamGraphicInfo** result) = 0;                                  // 19
};

// Class identifiers of the host library's creatable classes (registered by its DllRegisterServer).
namespace host {
inline constexpr CLSID CLSID_SettingsReader = com::MakeGuid("{D9DCB95E-C22C-422E-80EB-109BADA1BE43}");
inline constexpr CLSID CLSID_FlowsheetIDList = com::MakeGuid("{FE928638-A735-4F4B-9ABB-81BE18CBC8CF}");
inline constexpr CLSID CLSID_SheetConnectionList = com::MakeGuid("{47976462-0AFF-4F9D-948E-14CE6BA9C508}");
inline constexpr CLSID CLSID_StreamIDList = com::MakeGuid("{280639A3-9745-41F4-BCD0-48C67F5157B0}");
inline constexpr CLSID CLSID_BlockIDList = com::MakeGuid("{4AA91E06-4AF6-48FE-8758-A0B9129C810D}");
inline constexpr CLSID CLSID_ComponentIDList = com::MakeGuid("{3176BE1C-CB96-44AB-BD11-BAA1BAD3C9CF}");
inline constexpr CLSID CLSID_StreamResultSet = com::MakeGuid("{08942283-4EBB-4B05-AAE3-F38A4715BB3A}");
inline constexpr CLSID CLSID_StreamResultItem = com::MakeGuid("{EA03C817-9FAC-487D-B6C7-861A2E3F8C75}");
inline constexpr CLSID CLSID_BlockResultSet = com::MakeGuid("{5BC3F359-AF81-409D-8414-636B333935FE}");
inline constexpr CLSID CLSID_ComponentResultSet = com::MakeGuid("{2E3B61B7-E4AF-457E-AD49-E15F4AE962DD}");
inline constexpr CLSID CLSID_BlockGraphicInfo = com::MakeGuid("{98983C05-5EA8-48D5-9273-B27197A9C616}");
inline constexpr CLSID CLSID_StreamGraphicInfo = com::MakeGuid("{3A591DB1-90A1-452B-B9E7-7E12B4F4042E}");
inline constexpr CLSID CLSID_ConnectionList = com::MakeGuid("{C2A7E1B4-5D3F-4E8A-9B61-7F0D2C4A8E53}");
}  // namespace host
