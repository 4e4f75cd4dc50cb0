// TKCNTN, TKCNCT and TKPORT: the streams and ports of a block.
#include "toolkit/lookup.h"
#include "toolkit/records.h"
#include "toolkit/session.h"
#include "toolkit/status.h"
#include "toolkit/sumaccess.h"

using namespace corvane::toolkit;

extern "C" TK_API void TKCNTN(char* block, tk_width block_width, tk_int* inlet_count, tk_int* outlet_count,
                              tk_int* status) {
  Guarded("TKCNTN", status, [&] {
    Put(inlet_count, 0);
    Put(outlet_count, 0);
    const Block* found = NamedBlock("TKCNTN", block, block_width, status);
    if (!found) return;
    Put(inlet_count, CountOf(found->inlets.size()));
    Put(outlet_count, CountOf(found->outlets.size()));
    SetStatus(status, TK_OK);
  });
}

extern "C" TK_API void TKCNCT(char* block, tk_width block_width, tk_int* inlet_count, tk_int* outlet_count,
                              char* inlet_names, tk_width inlet_names_width, char* inlet_types,
                              tk_width inlet_types_width, char* outlet_names, tk_width outlet_names_width,
                              char* outlet_types, tk_width outlet_types_width, tk_int* status) {
  Guarded("TKCNCT", status, [&] {
    BlankRecords(inlet_names, inlet_names_width, Capacity(inlet_count));
    BlankRecords(inlet_types, inlet_types_width, Capacity(inlet_count));
    BlankRecords(outlet_names, outlet_names_width, Capacity(outlet_count));
    BlankRecords(outlet_types, outlet_types_width, Capacity(outlet_count));
    const Block* found = NamedBlock("TKCNCT", block, block_width, status);
    if (!found) {
      Put(inlet_count, 0);
      Put(outlet_count, 0);
      return;
    }
    const std::vector<Stream>& streams = TheSession().summary->streams;
    auto write = [&](const std::vector<Connection>& connections, tk_int* count, char* names, tk_width names_width,
                     char* types, tk_width types_width) {
      for (std::size_t i = 0, n = Fitting(count, connections.size()); i < n; ++i) {
        PutRecord(names, names_width, i, connections[i].stream);
        PutRecord(types, types_width, i, streams[connections[i].stream_index].type);
      }
      Put(count, CountOf(connections.size()));
    };
    write(found->inlets, inlet_count, inlet_names, inlet_names_width, inlet_types, inlet_types_width);
    write(found->outlets, outlet_count, outlet_names, outlet_names_width, outlet_types, outlet_types_width);
    SetStatus(status, TK_OK);
  });
}

extern "C" TK_API void TKPORT(char* block, tk_width block_width, tk_int* inlet_count, tk_int* outlet_count,
                              char* inlet_ports, tk_width inlet_ports_width, tk_int* inlet_first, tk_int* inlet_second,
                              char* outlet_ports, tk_width outlet_ports_width, tk_int* outlet_first,
                              tk_int* outlet_second, tk_int* status) {
  Guarded("TKPORT", status, [&] {
    auto clear = [](tk_int* count, char* ports, tk_width width, tk_int* first, tk_int* second) {
      const std::size_t capacity = Capacity(count);
      BlankRecords(ports, width, capacity);
      for (std::size_t i = 0; i < capacity; ++i) {
        PutAt(first, i, 0);
        PutAt(second, i, 0);
      }
    };
    clear(inlet_count, inlet_ports, inlet_ports_width, inlet_first, inlet_second);
    clear(outlet_count, outlet_ports, outlet_ports_width, outlet_first, outlet_second);
    const Block* found = NamedBlock("TKPORT", block, block_width, status);
    if (!found) {
      Put(inlet_count, 0);
      Put(outlet_count, 0);
      return;
    }
    auto write = [](const std::vector<Connection>& connections, tk_int* count, char* ports, tk_width width,
                    tk_int* first, tk_int* second) {
      for (std::size_t i = 0, n = Fitting(count, connections.size()); i < n; ++i) {
        PutRecord(ports, width, i, connections[i].port);
        PutAt(first, i, connections[i].port_number);
        PutAt(second, i, connections[i].port_position);
      }
      Put(count, CountOf(connections.size()));
    };
    write(found->inlets, inlet_count, inlet_ports, inlet_ports_width, inlet_first, inlet_second);
    write(found->outlets, outlet_count, outlet_ports, outlet_ports_width, outlet_first, outlet_second);
    SetStatus(status, TK_OK);
  });
}
