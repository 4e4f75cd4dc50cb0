// The baseline of StreamResults: the toolkit calls it makes for one stream, with the same arrays
// and the same loops, reading every value the way it reads them (threshold test, the names and
// units as text, the value text), but composing no key and touching no host object. It calls the
// toolkit through the process's binding, whatever serves it.
#pragma once

#include <string>

#include "bench/bench_host.h"
#include "bench/generated_stream.h"
#include "outside/buffer.h"
#include "outside/toolkit.h"
#include "reader/text.h"

namespace corvane::bench {

inline WalkResult BareWalk(const std::string& stream_id) {
  outside::ToolkitBinding& toolkit = outside::Toolkit();
  WalkResult result;
  auto id = Record<256>::FromText(stream_id);
  auto first = Record<256>::Blank(), second = Record<256>::Blank();
  LONG integer = 0, n = 0, m = 0, status = 0;
  toolkit.TKSINF(id.data(), 256, first.data(), 256, second.data(), 256, &integer, &n, &status);
  toolkit.TKNSPR(id.data(), 256, &m, &status);
  if (n > 0) {
    const long long sized = ListSize(n, "TKSTRM value").entries();
    RecordArray<16> names = BlankRecords<16>(4LL * sized);
    Array1<DOUBLE> values(sized, 0.0);
    RecordArray<12> texts = BlankRecords<12>(sized);
    RecordArray<16> units = BlankRecords<16>(sized);
    toolkit.TKSTRM(id.data(), 256, &n, FirstByte(names), 16, FirstElement(values), FirstByte(texts), 12,
                   FirstByte(units), 16, &status);
    for (int i = 1; i <= CheckCount16(n, "TKSTRM value"); ++i) {
      if (values(i) >= kMissingValue) continue;
      ++result.present;
      for (int k = 1; k <= 4; ++k) result.text_bytes += NameFromBytes(names(4LL * (i - 1) + k).view()).size();
      result.text_bytes += ValueText(values(i)).size() + NameFromBytes(units(i).view()).size();
    }
  }
  if (m > 0) {
    const long long sized = ListSize(m, "TKSPRP value", 10).entries();
    RecordArray<12> properties = BlankRecords<12>(sized);
    RecordArray<8> substreams = BlankRecords<8>(sized), phases = BlankRecords<8>(sized),
                   components = BlankRecords<8>(sized);
    RecordArray<4> qualifiers1 = BlankRecords<4>(sized), qualifiers2 = BlankRecords<4>(sized);
    Array1<DOUBLE> values(sized, 0.0);
    RecordArray<12> texts = BlankRecords<12>(sized);
    RecordArray<16> units = BlankRecords<16>(sized);
    toolkit.TKSPRP(id.data(), 256, &m, FirstByte(properties), 12, FirstByte(substreams), 8,
                   FirstByte(phases), 8, FirstByte(components), 8, FirstByte(qualifiers1), 4,
                   FirstByte(qualifiers2), 4, FirstElement(values), FirstByte(texts), 12, FirstByte(units), 16,
                   &status);
    for (int i = 1; i <= CheckCount16(m, "TKSPRP value"); ++i) {
      if (values(i) >= kMissingValue) continue;
      ++result.present;
      result.text_bytes += NameFromBytes(properties(i).view()).size() + NameFromBytes(substreams(i).view()).size() +
                           NameFromBytes(qualifiers2(i).view()).size() + NameFromBytes(qualifiers1(i).view()).size() +
                           NameFromBytes(phases(i).view()).size() + NameFromBytes(components(i).view()).size() +
                           ValueText(values(i)).size() + NameFromBytes(units(i).view()).size();
    }
  }
  return result;
}

}  // namespace corvane::bench
