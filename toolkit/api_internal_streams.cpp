// TKNICS and TKICST: the internal streams of a column block, from the column and stage where each
// starts to those where it stops, with its conditions and flows.
#include <vector>

#include "toolkit/lookup.h"
#include "toolkit/records.h"
#include "toolkit/session.h"
#include "toolkit/status.h"
#include "toolkit/sumaccess.h"

using namespace corvane::toolkit;

extern "C" TK_API void TKNICS(char* block, tk_width block_width, tk_int* stream_count) {
  Guarded("TKNICS", nullptr, [&] {
    Put(stream_count, 0);
    const Block* found = NamedBlock("TKNICS", block, block_width, nullptr);
    if (!found || !found->column) return;
    Put(stream_count, CountOf(found->column->internal_streams.size()));
  });
}

extern "C" TK_API void TKICST(char* block, tk_width block_width, tk_int* stream_count, tk_int* start_columns,
                              tk_int* start_stages, tk_int* stop_columns, tk_int* stop_stages, double* temperatures,
                              double* pressures, double* duties, double* vapor_fractions, double* mole_flows,
                              double* mass_flows, double* volume_flows, tk_int* status) {
  Guarded("TKICST", status, [&] {
    tk_int* const integers[] = {start_columns, start_stages, stop_columns, stop_stages};
    double* const reals[] = {temperatures, pressures, duties, vapor_fractions, mole_flows, mass_flows, volume_flows};
    const std::size_t capacity = Capacity(stream_count);
    for (std::size_t i = 0; i < capacity; ++i) {
      for (tk_int* array : integers) PutAt(array, i, 0);
      for (double* array : reals) PutAt(array, i, 0.0);
    }
    const Block* found = NamedBlock("TKICST", block, block_width, status);
    if (!found) return Put(stream_count, 0);
    static const std::vector<InternalStream> kNone;
    const std::vector<InternalStream>& streams = found->column ? found->column->internal_streams : kNone;
    for (std::size_t i = 0, n = Fitting(stream_count, streams.size()); i < n; ++i) {
      const InternalStream& stream = streams[i];
      const tk_int ends[] = {stream.start_column, stream.start_stage, stream.stop_column, stream.stop_stage};
      const double conditions[] = {stream.temperature, stream.pressure,  stream.duty,       stream.vapor_fraction,
                                   stream.mole_flow,   stream.mass_flow, stream.volume_flow};
      for (std::size_t k = 0; k < 4; ++k) PutAt(integers[k], i, ends[k]);
      for (std::size_t k = 0; k < 7; ++k) PutAt(reals[k], i, conditions[k]);
    }
    Put(stream_count, CountOf(streams.size()));
    SetStatus(status, TK_OK);
  });
}
