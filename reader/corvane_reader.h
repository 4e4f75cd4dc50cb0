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
#include "reader/identity.h"
#include "reader/module.h"
#include "toolkit/sumaccess.h"

namespace corvane {

// The block procedures' view of a block's result set (blocks/late_bound_set.h).
class LateBoundSet;
// The block ID, left-aligned and blank-padded, handed to every toolkit routine of a block.
using BlockIDBuffer = Record<TK_ID_WIDTH>;

class CorvaneReader final : public com::Dispatchable<IVQMapperReader> {
 public:
  CorvaneReader();
  ~CorvaneReader() override;

  // IVQMapperReader, in slot order. Each line says what the method answers and which run-time
  // failures it traps; one it does not trap is the failure of the call (a failing HRESULT with a
  // description, and no object handed out). A null out-result is answered with E_POINTER.

  // True once the run is open and read: closes an open run first; a failing step is shown to the
  // user and answers false; from its first toolkit call on, a call that fails counts as a failing
  // status of that step. Refused (false, with a message) while another reader of the process holds
  // a run.
  HRESULT OpenResultsFile(BSTR* FileName, BSTR* RegistryPath, VARIANT_BOOL* result) override;
  // True unless a unit failed to close (true with no run open); traps nothing.
  HRESULT CloseResultsFile(VARIANT_BOOL* result) override;
  // The run's name, date and description as the run was opened (empty texts before); trap nothing.
  HRESULT RunName(BSTR* result) override;
  HRESULT RunDate(BSTR* result) override;
  HRESULT RunDescription(BSTR* result) override;
  // Always 0.001, the factor of the drawing coordinates.
  HRESULT ScaleFactor(DOUBLE* result) override;
  // The drawing's flowsheets; no object with no drawing loaded; traps nothing.
  HRESULT FlowsheetIDs(IFlowsheetIDList** result) override;
  // The connections the last BlockIDS recorded (an empty list before, run open or not); traps nothing.
  HRESULT SheetConnections(ISheetConnectionList** result) override;
  // The material streams, the blocks (connectors recorded, not listed) and the components of the
  // open run; an empty list with no run open; trap nothing.
  HRESULT StreamIDs(IStreamIDList** result) override;
  HRESULT BlockIDS(IBlockIDList** result) override;
  HRESULT ComponentIDs(IComponentIDList** result) override;
  // The component's MW, TB, VSTD and CAS number; no object with no run open, an empty set for an
  // unknown ID; traps nothing.
  HRESULT ComponentResults(BSTR* ComponentID, IComponentResultSet** result) override;
  // Every value of the stream; no object with no run open; failures end the call until its first
  // value is added and are dropped from then on (each failing step skipped).
  HRESULT StreamResults(BSTR* strStreamID, IStreamResultSet** result) override;
  // Every result of the block, by its model; an empty set without identity with no run open;
  // traps nothing.
  HRESULT BlockResults(BSTR* BlockID, BSTR* strSubId, BSTR* BlockType, IBlockResultSet** result) override;
  // The graphics library's status of loading the drawing (0: loaded); 20 when a drawing is loaded
  // already, another reader of the process holds one, or the library cannot be called (trapped).
  HRESULT OpenGraphicsFile(BSTR* strFileName, SHORT* result) override;
  // Always 0; frees the drawing when one is loaded; traps nothing.
  HRESULT CloseGraphicsFile(SHORT* result) override;
  // The block's material streams and ports; an empty reference for a block not directly in the
  // flowsheet, one the toolkit does not know (shown to the user) or any run-time failure (trapped,
  // nothing shown); does not need a run open.
  HRESULT Connectivity(BSTR* BlockID, BSTR* BlockType, BSTR* sFlowsheetName, IConnectionList** result) override;
  // The block's or stream's drawing on the flowsheet; no object with no drawing loaded, for an item
  // not directly in the flowsheet or one the drawing lacks; trap nothing.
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
