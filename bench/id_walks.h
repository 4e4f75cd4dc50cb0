// The baselines of the ID lists and of Connectivity: the toolkit calls the reader makes for them,
// with the same arrays and the same loops, reading every record the reader reads as text (the
// names, types, aliases and ports), but adding nothing to any host object. They call the toolkit
// through the process's binding, whatever serves it.
#pragma once

#include <string>

#include "bench/bench_host.h"
#include "com/ascii.h"
#include "connectivity/stream_ends.h"
#include "outside/buffer.h"
#include "outside/toolkit.h"
#include "reader/text.h"

namespace corvane::bench {

// The counts of an open run that size the reader's lists, as the reader learns them when it opens
// the run.
struct RunCounts {
  LONG streams = 0, blocks = 0, components = 0, extra_components = 0;
};

inline RunCounts CountsOfRun() {
  outside::ToolkitBinding& toolkit = outside::Toolkit();
  auto program = Record<TK_PROGRAM_WIDTH>::Blank();
  auto run_name = Record<TK_RUN_NAME_WIDTH>::Blank();
  auto run_date = Record<TK_RUN_DATE_WIDTH>::Blank();
  auto input_file = Record<TK_INPUT_FILE_WIDTH>::Blank();
  LONG version = 0, flowsheets = 0, all_components = 0;
  LONG date_time[6] = {};
  RunCounts counts;
  toolkit.TKINFO(program.data(), TK_PROGRAM_WIDTH, run_name.data(), TK_RUN_NAME_WIDTH, run_date.data(),
                 TK_RUN_DATE_WIDTH, input_file.data(), TK_INPUT_FILE_WIDTH, &version, &date_time[0], &counts.blocks,
                 &counts.streams, &flowsheets, &all_components);
  toolkit.TKCOMP(&counts.components, &counts.extra_components);
  return counts;
}

namespace detail {

// Names and types of `announced` items listed by `routine` (TKSIDS or TKBIDS); `each(name, type)`
// for every row.
template <class Routine, class Each>
void WalkItems(Routine&& routine, LONG announced, Each&& each) {
  const ListSize size(announced, "item");
  auto names = BlankRecords<TK_ID_WIDTH>(size.entries());
  auto types = BlankRecords<TK_ITEM_TYPE_WIDTH>(size.entries());
  LONG count = announced, status = 0;
  routine(&count, FirstByte(names), TK_ID_WIDTH, FirstByte(types), TK_ITEM_TYPE_WIDTH, &status);
  for (int i = 1; i <= size.Rows(count); ++i) each(NameFromBytes(names(i).view()), NameFromBytes(types(i).view()));
}

// The text bytes of the material streams' names (and ports, `with_ports`) of `ends`.
inline std::size_t ReadEnds(const StreamEnds& ends, bool with_ports) {
  std::size_t bytes = 0;
  for (int i = 1; i <= ends.size.Rows(ends.count); ++i) {
    if (NameFromBytes(ends.types(i).view()) != "MATERIAL") continue;
    bytes += NameFromBytes(ends.names(i).view()).size() + (with_ports ? NameFromBytes(ends.ports(i).view()).size() : 0);
  }
  return bytes;
}

}  // namespace detail

// StreamIDs, BlockIDS (a connector's two streams read as the reader records them) and
// ComponentIDs with their aliases.
inline WalkResult BareListWalk(const RunCounts& counts) {
  outside::ToolkitBinding& toolkit = outside::Toolkit();
  WalkResult result;
  auto note = [&result](const std::string& text) {
    ++result.present;
    result.text_bytes += text.size();
  };
  detail::WalkItems([&](auto... args) { toolkit.TKSIDS(args...); }, counts.streams,
                    [&](const std::string& name, const std::string& type) {
                      if (type == "MATERIAL") note(name);
                    });
  detail::WalkItems([&](auto... args) { toolkit.TKBIDS(args...); }, counts.blocks,
                    [&](const std::string& name, const std::string& type) {
                      if (!com::EqualsUpperAscii(type, "CONNECT")) {
                        note(name), note(type);
                        return;
                      }
                      auto block = Record<TK_ID_WIDTH>::FromText(name);
                      LONG inlets = 0, outlets = 0, status = 0;
                      toolkit.TKCNTN(block.data(), TK_ID_WIDTH, &inlets, &outlets, &status);
                      if (status != 0 || inlets < 1 || outlets < 1) return;
                      // (Connectivity's arrays: the reader sizes no ports for a connector, a few
                      // hundred bytes more for the walk.)
                      StreamEnds in(inlets, "inlet stream"), out(outlets, "outlet stream");
                      toolkit.TKCNCT(block.data(), TK_ID_WIDTH, &in.count, &out.count, FirstByte(in.names),
                                     TK_ID_WIDTH, FirstByte(in.types), TK_STREAM_TYPE_WIDTH, FirstByte(out.names),
                                     TK_ID_WIDTH, FirstByte(out.types), TK_STREAM_TYPE_WIDTH, &status);
                      note(NameFromBytes(in.names(1).view())), note(NameFromBytes(in.types(1).view()));
                      note(NameFromBytes(out.names(1).view())), note(NameFromBytes(out.types(1).view()));
                    });
  if (counts.components > 0) {
    const ListSize components(counts.components, "component"), extras(counts.extra_components, "extra component");
    auto ids = BlankRecords<TK_COMPONENT_WIDTH>(components.entries());
    auto aliases = BlankRecords<TK_ALIAS_WIDTH>(components.entries());
    auto extra_ids = BlankRecords<TK_COMPONENT_WIDTH>(extras.entries());
    LONG count = counts.components, extra_count = counts.extra_components, status = 0;
    toolkit.TKCIDS(&count, &extra_count, FirstByte(ids), TK_COMPONENT_WIDTH, FirstByte(extra_ids), TK_COMPONENT_WIDTH);
    toolkit.TKALIS(&count, FirstByte(ids), TK_COMPONENT_WIDTH, FirstByte(aliases), TK_ALIAS_WIDTH, &status);
    for (int i = 1; i <= components.Rows(count); ++i)
      note(NameFromBytes(ids(i).view())), note(NameFromBytes(aliases(i).view()));
    for (int i = 1; i <= extras.Rows(extra_count); ++i) note(NameFromBytes(extra_ids(i).view()));
  }
  return result;
}

// Connectivity of an ordinary block: its stream counts, names, types and ports. (A hierarchy
// block's connections are the reader's own records: no toolkit call.)
inline WalkResult BareConnectivityWalk(const std::string& block_id) {
  outside::ToolkitBinding& toolkit = outside::Toolkit();
  WalkResult result;
  auto block = Record<TK_ID_WIDTH>::FromText(block_id);
  LONG inlets = 0, outlets = 0, status = 0;
  toolkit.TKCNTN(block.data(), TK_ID_WIDTH, &inlets, &outlets, &status);
  if (status != 0) return result;
  StreamEnds in(inlets, "inlet stream"), out(outlets, "outlet stream");
  toolkit.TKCNCT(block.data(), TK_ID_WIDTH, &in.count, &out.count, FirstByte(in.names), TK_ID_WIDTH,
                 FirstByte(in.types), TK_STREAM_TYPE_WIDTH, FirstByte(out.names), TK_ID_WIDTH, FirstByte(out.types),
                 TK_STREAM_TYPE_WIDTH, &status);
  in.size.Rows(in.count);
  out.size.Rows(out.count);
  toolkit.TKPORT(block.data(), TK_ID_WIDTH, &in.count, &out.count, FirstByte(in.ports), TK_PORT_WIDTH,
                 FirstElement(in.first), FirstElement(in.second), FirstByte(out.ports), TK_PORT_WIDTH,
                 FirstElement(out.first), FirstElement(out.second), &status);
  result.present = 1;
  result.text_bytes = detail::ReadEnds(in, status == 0) + detail::ReadEnds(out, status == 0);
  return result;
}

}  // namespace corvane::bench
