// The block's result set as the block procedures add to it: through its late-bound "Add"
// (reader/host_objects.h), looked up once for the whole BlockResults call, and with the texts that
// the stage lists of a column repeat from property to property and from column to column held as
// BSTRs converted once.
//
// Every Add raises a HostCall run-time failure when the host's Add fails; nothing here traps it.
// The set is not owned and must outlive the object; one object serves one BlockResults call.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "com/com.h"
#include "reader/host_objects.h"

namespace corvane {

class LateBoundSet {
 public:
  explicit LateBoundSet(IDispatch* set) : add_(set) {}

  // Add with two, three or four arguments (name, value, units, component), each a UTF-8 text or
  // a BSTR held by the caller (LateBoundAdd).
  template <class... Texts>
  void Add(const Texts&... texts) {
    add_(texts...);
  }

  // The names of the three component marker entries of stage `stage` (1 or more):
  // "STAGE(<stage>).CompRefNameV", "STAGE(<stage>).CompRefNameL", "STAGE(<stage>).CompDbName".
  struct StageMarkerNames {
    com::Bstr ref_name_vapour, ref_name_liquid, db_name;
  };
  const StageMarkerNames& StageMarkers(int stage);
  // The marker texts of the units argument: "!RefName" and "!DbName".
  BSTR RefNameMarker() const { return ref_name_marker_.get(); }
  BSTR DbNameMarker() const { return db_name_marker_.get(); }

  // The keys Prefix + "STAGE(" + i + ")." + Name for i from 1 to `count`, element i - 1 the key of
  // stage i; answered again without composing them while the prefix and name stay the same. The
  // answer stays valid until the next call.
  const std::vector<com::Bstr>& StageKeys(std::string_view Prefix, std::string_view Name, int count);

 private:
  LateBoundAdd add_;
  std::vector<StageMarkerNames> stage_markers_;
  com::Bstr ref_name_marker_{"!RefName"}, db_name_marker_{"!DbName"};
  std::string keys_prefix_, keys_name_;
  std::vector<com::Bstr> stage_keys_;
};

}  // namespace corvane
