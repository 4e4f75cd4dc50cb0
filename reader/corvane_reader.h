// CorvaneReader: the component's one class, implementing IVQMapperReader for a host.
//
// The class is declared here once; its members are defined in the folder of their subsystem
// (reader/, inventory/, streams/, blocks/, components/, graphics/, connectivity/). Every interface
// method answers through reader/guard.h: a run-time failure it does not trap itself becomes a
// failing HRESULT with a description. Methods not built yet answer E_NOTIMPL.
//
// Threading: apartment model. All calls come on the creating thread, one at a time; the reader
// starts no threads and takes no locks.
#pragma once

#include <string>
#include <string_view>

#include "com/com.h"
#include "host/vqmapper.h"
#include "outside/buffer.h"
#include "toolkit/sumaccess.h"

namespace corvane {

// The component's identity.
inline constexpr GUID LIBID_CorvaneServer380 = com::MakeGuid("{05F67DFB-DBCD-4DBE-A02E-3B001DADE49D}");
inline constexpr CLSID CLSID_CorvaneReader = com::MakeGuid("{8F4FA136-BB4F-4688-B48B-8B2BA08CB429}");
inline constexpr IID IID__CorvaneReader = com::MakeGuid("{A4BA2FE8-9529-488C-BD59-3B9FD860E3BA}");
inline constexpr GUID GUID_Str16 = com::MakeGuid("{CFDD4B7B-EFCD-42F0-BABD-24DCC02017EB}");
inline constexpr const char* kTypeLibraryName = "CorvaneServer380";
inline constexpr const char* kTypeLibraryHelp = "Corvane Tolbrix CorvaneServer";
inline constexpr const char* kClassName = "CorvaneReader";
inline constexpr const char* kProgId = "CorvaneServer380.CorvaneReader";
inline constexpr const char* kVersion = "1.0";
inline constexpr LCID kTypeLibraryLocale = 0x409;

// The public record: a name in the toolkit's 16-byte fixed-width form.
struct Str16 {
  BYTE s16[16];
};
static_assert(sizeof(Str16) == 16);

// The live objects and server locks of VQCvnRead.so.
com::ModuleCount& ComponentModule();

// The block procedures' view of a block's result set (blocks/late_bound_set.h).
class LateBoundSet;
// The block ID, left-aligned and blank-padded, handed to every toolkit routine of a block.
using BlockIDBuffer = Record<TK_ID_WIDTH>;

class CorvaneReader final : public com::Dispatchable<IVQMapperReader> {
 public:
  CorvaneReader();
  ~CorvaneReader() override;

  // IVQMapperReader, in slot order.
  HRESULT OpenResultsFile(BSTR* FileName, BSTR* RegistryPath, VARIANT_BOOL* result) override;
  HRESULT CloseResultsFile(VARIANT_BOOL* result) override;
  HRESULT RunName(BSTR* result) override;
  HRESULT RunDate(BSTR* result) override;
  HRESULT RunDescription(BSTR* result) override;
  HRESULT ScaleFactor(DOUBLE* result) override;
  HRESULT FlowsheetIDs(IFlowsheetIDList** result) override;
  HRESULT SheetConnections(ISheetConnectionList** result) override;
  HRESULT StreamIDs(IStreamIDList** result) override;
  HRESULT BlockIDS(IBlockIDList** result) override;
  HRESULT ComponentIDs(IComponentIDList** result) override;
  HRESULT ComponentResults(BSTR* ComponentID, IComponentResultSet** result) override;
  HRESULT StreamResults(BSTR* strStreamID, IStreamResultSet** result) override;
  HRESULT BlockResults(BSTR* BlockID, BSTR* strSubId, BSTR* BlockType, IBlockResultSet** result) override;
  HRESULT OpenGraphicsFile(BSTR* strFileName, SHORT* result) override;
  HRESULT CloseGraphicsFile(SHORT* result) override;
  HRESULT Connectivity(BSTR* BlockID, BSTR* BlockType, BSTR* sFlowsheetName, IConnectionList** result) override;
  HRESULT BlockGraphic(BSTR* BlockID, BSTR* BlockType, BSTR* sFlowsheetName, IBlockGraphicInfo** result) override;
  HRESULT StreamGraphic(BSTR* strStreamID, BSTR* sFlowsheetName, IStreamGraphicInfo** result) override;

 protected:
  std::span<const com::Member> Members() const override;
  bool AlsoAnswers(REFIID riid) const override { return riid == IID__CorvaneReader; }

 private:
  // Results file (reader/results_file.cpp).
  bool OpenResults(const std::string& FileName, const std::string& RegistryPath);
  bool CloseResults();
  std::string GetSettingFile(ISettingsReader* Settings, const std::string& SettingName);

  // Inventory (inventory/).
  void CollectSheetConnections(const std::string& BlockName);

  // Block results (blocks/, one file per model; the helpers they share are in blocks/block_lists.h).
  // Each procedure adds to `ResultSet` in the order the host sees, passes `BlockID` on to its
  // toolkit routines, traps nothing (a failing routine binding, Add or count check ends
  // BlockResults) and keeps nothing after it returns.
  void FillBlockResults(LateBoundSet& ResultSet, const std::string& BlockID, const std::string& BlockType);
  void AddColumnResults(LateBoundSet& ResultSet, BlockIDBuffer& BlockID, const std::string& BlockType);
  void AddColumnSections(LateBoundSet& ResultSet, BlockIDBuffer& BlockID, std::string_view Prefix, LONG Column);
  void AddInternalStreams(LateBoundSet& ResultSet, BlockIDBuffer& BlockID, const std::string& BlockType);
  void AddReboilerResults(LateBoundSet& ResultSet, BlockIDBuffer& BlockID);
  void AddStripperResults(LateBoundSet& ResultSet, BlockIDBuffer& BlockID, LONG NCOL);
  void AddRateBasedResults(LateBoundSet& ResultSet, BlockIDBuffer& BlockID, LONG NCOL);
  void AddExchangerResults(LateBoundSet& ResultSet, BlockIDBuffer& BlockID);
  void AddPipeResults(LateBoundSet& ResultSet, BlockIDBuffer& BlockID);
  void AddCompressorResults(LateBoundSet& ResultSet, BlockIDBuffer& BlockID, const std::string& BlockType);
  void AddHeatCurves(LateBoundSet& ResultSet, BlockIDBuffer& BlockID);
  void AddEquilibriumResults(LateBoundSet& ResultSet, BlockIDBuffer& BlockID);

  // Connectivity (connectivity/).
  com::Ref<IConnectionList> ConnectivityOfHierarchy(const std::string& BlockID, const std::string& FlowsheetName);

  // Flowsheet graphics (graphics/).
  void CloseGraphics();
  void DecodeOrientation(SHORT Code, FLOAT& Angle, VARIANT_BOOL& Flag) const;

  // Instance state, in declaration order.
  std::string RunNameText;
  std::string RunDateText;
  std::string RunDescriptionText;
  VARIANT_BOOL ResultsOpen = VARIANT_FALSE;
  VARIANT_BOOL GraphicsOpen = VARIANT_FALSE;
  LONG StreamCount = 0;
  LONG ComponentCount = 0;
  LONG ExtraComponentCount = 0;
  LONG BlockCount = 0;
  const LONG ResultsUnit = 9;
  const LONG LogUnit = 24;
  const LONG AuxUnit1 = 21;
  const LONG AuxUnit2 = 22;
  const LONG AuxUnit3 = 23;
  const DOUBLE MissingThreshold = 1e35;
  const FLOAT Pi = 3.14159274f;
  LONG SheetConnectionCount = 0;
  Array1<std::string> SheetFromIDs;
  Array1<std::string> SheetToIDs;
  Array1<LONG> SheetDirections;
};

}  // namespace corvane
