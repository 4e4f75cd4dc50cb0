// The tables of the summary file's records that more than one part of the format reads, and the
// checks across a list's items that the block's table names. Internal to the toolkit.
#pragma once

#include "toolkit/field_kinds.h"

namespace corvane::toolkit::detail {

// read_streams.cpp
extern const RecordTable<Stream> kStreams;

// read_blocks.cpp: blocks and the entry lists of every model part.
extern const RecordTable<Block> kBlocks;
extern const RecordTable<TypedEntry> kTypedEntries;
extern const RecordTable<RealEntry> kRealEntries;

// read_column.cpp
extern const RecordTable<ColumnModel> kColumnModel;

// read_block_models.cpp
extern const RecordTable<Curve> kCurves;
extern const RecordTable<Compressor> kCompressor;
extern const RecordTable<Pipe> kPipe;
extern const RecordTable<Exchanger> kExchanger;
extern const RecordTable<EquilibriumEntry> kEquilibrium;
// The row of an equilibrium entry's component, which the entries of one block must not repeat.
inline constexpr std::size_t kEquilibriumComponentRow = 0;
// The curves of one block differ in ID, property and tag; each is indexed by them.
bool CheckCurves(ReadState& state, const Place& place, Block& block, const FieldSites::Noted& curves);

}  // namespace corvane::toolkit::detail
