// The four records of the graphics library, byte by byte as it fills them: every field at its
// offset, texts ended by a zero byte only when shorter than their field, padding zero, and nothing
// written past the record or into it when a routine answers a failure.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "tests/support/bkpread_library.h"
#include "tests/support/host_env.h"

namespace corvane::testing {
namespace {

// Checks the memory layout of the records by having the library fill a buffer larger than the
// record and reading the bytes back by offset instead of through the struct's members. The buffer
// starts out full of one marker byte, so a shifted field, padding left unset or a write past the
// end shows up. Most tests load the same drawing, whose entries cover full, short and absent
// members, and then fetch one record at a time.
constexpr unsigned char kCanary = 0xA5;
// A write that lands more than 32 bytes past the record falls outside the buffer and is not seen
// by these checks.
constexpr std::size_t kSlack = 32;

// A record's bytes followed by canary bytes, aligned for the record.
template <std::size_t Size>
struct Guarded {
  alignas(8) std::array<unsigned char, Size + kSlack> bytes;
  // The record's own part is filled as well as the tail, so a padding byte that the library skips
  // reads as 0xA5 and not as the zero the tests ask for.
  Guarded() { bytes.fill(kCanary); }
  template <class Record>
  Record* as() {
    // Ties the number written in the test to the real struct: if BGRBlockRecord stopped being 296
    // bytes, Guarded<296> would no longer compile with it.
    static_assert(sizeof(Record) == Size);
    return reinterpret_cast<Record*>(bytes.data());
  }
  float Single(std::size_t offset) const {
    float value;
    // Copying the bytes out works at any offset and avoids reading a char buffer through a float
    // pointer.
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
  }
  std::int16_t Short(std::size_t offset) const {
    std::int16_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
  }
  std::string Bytes(std::size_t offset, std::size_t size) const {
    // The explicit size keeps zero bytes in the result, so padding and unused field bytes can be
    // compared too.
    return std::string(reinterpret_cast<const char*>(bytes.data()) + offset, size);
  }
  // For successful calls, where the first Size bytes may change and the slack behind them may not.
  bool TailUntouched() const {
    for (std::size_t i = Size; i < Size + kSlack; ++i)
      if (bytes[i] != kCanary) return false;
    return true;
  }
  // For failed calls, where not even the record's own bytes may change.
  bool AllUntouched() const {
    for (unsigned char b : bytes)
      if (b != kCanary) return false;
    return true;
  }
};

// `text` followed by zero bytes up to `width`.
std::string Field(const std::string& text, std::size_t width) { return text + std::string(width - text.size(), '\0'); }

class RecordsTest : public ::testing::Test {
 protected:
  void LoadDrawing(const std::string& json) {
    // ASSERT_EQ needs a function returning void, and on failure it leaves this helper, not the
    // test that called it.
    ASSERT_EQ(library.Load(env.WriteFile("drawing.json", json)), BGR_OK);
  }

  HostEnvironment env{false};
  BkpreadLibrary library;
};

const std::string kIcon15 = "ABCDEFGHIJKLMNO";
// The closing Z differs from the rest, so a text that loses its last character or is shifted by
// one cannot pass for the whole.
const std::string kText255 = std::string(254, 'T') + "Z";
const std::string kName40 = "Reactor section with a forty-char name!!";

// MIX1 gives each optional member, FULL fills its texts to the limit and BARE has only what a
// block needs. S7 has a line and S8 has none. The fractions .5 and .25 are exact in binary, so the
// tests can compare singles with ==.
std::string Drawing() {
  return R"({"format": "corvane-drawing", "version": 1, "flowsheets": [
    {"name": "Main", "title": "Methanol loop",
     "blocks": [
       {"id": "MIX1", "type": "MIXER", "icon": "TRIANGLE", "x": 2000.5, "y": -5000, "scale": 1.5,
        "orientation": -3, "label": [2100, 4350.25], "text": "Feed mixer"},
       {"id": "FULL", "type": "RADFRAC", "icon": ")" + kIcon15 + R"(", "x": 1, "y": 2, "text": ")" + kText255 + R"("},
       {"id": "BARE", "type": "HEATER", "x": 7, "y": 8}],
     "streams": [
       {"id": "S7", "x": 10650, "y": 6950, "text": "Vapour", "line": [[10000, 5600], [10000, 6800], [11250, 6800]]},
       {"id": "S8", "x": 1, "y": 2, "text": ")" + kText255 + R"("}]},
    {"name": ")" + kName40 + R"(", "title": "T"}]})";
}

TEST_F(RecordsTest, BlockRecordFieldsSitAtTheirOffsets) {
  LoadDrawing(Drawing());
  Guarded<296> record;
  ASSERT_EQ(library.GetBlockGraphic("MIX1", record.as<BGRBlockRecord>()), BGR_OK);
  EXPECT_EQ(record.Single(0), 2000.5f);
  EXPECT_EQ(record.Single(4), -5000.0f);
  EXPECT_EQ(record.Single(8), 1.5f);
  EXPECT_EQ(record.Short(12), -3);
  // The orientation ends at byte 14 and the next single starts at 16, which leaves two bytes of
  // padding.
  EXPECT_EQ(record.Bytes(14, 2), std::string(2, '\0'));
  EXPECT_EQ(record.Single(16), 2100.0f);
  EXPECT_EQ(record.Single(20), 4350.25f);
  EXPECT_EQ(record.Bytes(24, 255), Field("Feed mixer", 255));
  // The text ends at 24 + 255 = 279, where the icon begins at once. The icon ends at 294, and two
  // more padding bytes bring the record to 296.
  EXPECT_EQ(record.Bytes(279, 15), Field("TRIANGLE", 15));
  EXPECT_EQ(record.Bytes(294, 2), std::string(2, '\0'));
  EXPECT_TRUE(record.TailUntouched());
}

TEST_F(RecordsTest, BlockRecordDefaultsAndFullWidthTexts) {
  LoadDrawing(Drawing());
  Guarded<296> bare;
  ASSERT_EQ(library.GetBlockGraphic("BARE", bare.as<BGRBlockRecord>()), BGR_OK);
  EXPECT_EQ(bare.Single(8), 1.0f) << "scale 1 when absent";
  EXPECT_EQ(bare.Short(12), 0) << "orientation 0 when absent";
  EXPECT_EQ(bare.Single(16), 7.0f) << "the label sits on the block when absent";
  EXPECT_EQ(bare.Single(20), 8.0f);
  // Covers text and icon together, 255 + 15 = 270 bytes, since both are absent from BARE.
  EXPECT_EQ(bare.Bytes(24, 255 + 15), std::string(270, '\0'));

  Guarded<296> full;
  ASSERT_EQ(library.GetBlockGraphic("FULL", full.as<BGRBlockRecord>()), BGR_OK);
  // The byte after this text is the icon's first letter, so a caller reading it as a C string
  // would run on into the icon.
  EXPECT_EQ(full.Bytes(24, 255), kText255) << "a text of the field's width has no terminator";
  EXPECT_EQ(full.Bytes(279, 15), kIcon15);
  EXPECT_EQ(full.Bytes(294, 2), std::string(2, '\0'));
  EXPECT_TRUE(full.TailUntouched());
}

TEST_F(RecordsTest, StreamAndLineRecordFieldsSitAtTheirOffsets) {
  LoadDrawing(Drawing());
  Guarded<268> stream;
  ASSERT_EQ(library.GetStreamGraphic("S7", stream.as<BGRStreamRecord>()), BGR_OK);
  EXPECT_EQ(stream.Single(0), 10650.0f);
  EXPECT_EQ(stream.Single(4), 6950.0f);
  EXPECT_EQ(stream.Short(8), 2) << "three points make two segments";
  // Kept to fetch the line below and to compare with the reference of S8.
  std::int16_t reference = stream.Short(10);
  EXPECT_GE(reference, 1);
  EXPECT_EQ(stream.Bytes(12, 255), Field("Vapour", 255));
  // The text ends at 12 + 255 = 267, and one padding byte makes the record 268.
  EXPECT_EQ(stream.Bytes(267, 1), std::string(1, '\0'));
  EXPECT_TRUE(stream.TailUntouched());

  Guarded<16> line;
  // Segment 1 is the second one, so it runs from the second point of S7 to the third.
  ASSERT_EQ(library.GetStreamLine(reference, 1, line.as<BGRLineRecord>()), BGR_OK);
  EXPECT_EQ(line.Single(0), 10000.0f);
  EXPECT_EQ(line.Single(4), 6800.0f);
  EXPECT_EQ(line.Single(8), 11250.0f);
  EXPECT_EQ(line.Single(12), 6800.0f);
  EXPECT_TRUE(line.TailUntouched());

  Guarded<268> full;
  ASSERT_EQ(library.GetStreamGraphic("S8", full.as<BGRStreamRecord>()), BGR_OK);
  EXPECT_EQ(full.Short(8), 0) << "no line, no segments";
  // S8 has no segments but still gets a reference of its own.
  EXPECT_NE(full.Short(10), reference) << "each stream has its own line";
  EXPECT_EQ(full.Bytes(12, 255), kText255);
  EXPECT_EQ(full.Bytes(267, 1), std::string(1, '\0'));
  EXPECT_TRUE(full.TailUntouched());
}

TEST_F(RecordsTest, FlowsheetRecordHoldsTheNameThenTheTitle) {
  LoadDrawing(Drawing());
  ASSERT_EQ(library.NumberOfFlowsheets(), 2);
  Guarded<80> main;
  ASSERT_EQ(library.GetFlowsheet(0, main.as<BGRFlowsheetRecord>()), 1);
  EXPECT_EQ(main.Bytes(0, 40), Field("Main", 40));
  EXPECT_EQ(main.Bytes(40, 40), Field("Methanol loop", 40));
  EXPECT_TRUE(main.TailUntouched());

  // Makes sure that the constant really has 40 characters, since a shorter one would not test a
  // full field.
  ASSERT_EQ(kName40.size(), 40u);
  Guarded<80> long_name;
  ASSERT_EQ(library.GetFlowsheet(1, long_name.as<BGRFlowsheetRecord>()), 1);
  EXPECT_EQ(long_name.Bytes(0, 40), kName40) << "a name of 40 characters fills its half without a zero";
  EXPECT_EQ(long_name.Bytes(40, 40), Field("T", 40));
  EXPECT_TRUE(long_name.TailUntouched());
}

TEST_F(RecordsTest, FailingRoutinesLeaveTheRecordUntouched) {
  LoadDrawing(Drawing());
  Guarded<296> block;
  Guarded<268> stream;
  Guarded<16> line;
  Guarded<80> sheet;
  EXPECT_EQ(library.GetBlockGraphic("NONE", block.as<BGRBlockRecord>()), BGR_NOT_FOUND);
  EXPECT_EQ(library.GetStreamGraphic("NONE", stream.as<BGRStreamRecord>()), BGR_NOT_FOUND);
  // Reference 1 exists, so the refusal concerns the segment. The longest line in this drawing has
  // two segments, 0 and 1, which makes 2 the first index past it.
  EXPECT_EQ(library.GetStreamLine(1, 2, line.as<BGRLineRecord>()), BGR_NO_SEGMENT);
  EXPECT_EQ(library.GetFlowsheet(2, sheet.as<BGRFlowsheetRecord>()), 0);
  EXPECT_TRUE(block.AllUntouched());
  EXPECT_TRUE(stream.AllUntouched());
  EXPECT_TRUE(line.AllUntouched());
  EXPECT_TRUE(sheet.AllUntouched());
}

TEST_F(RecordsTest, IconBufferIsWrittenToItsFifteenBytesExactly) {
  LoadDrawing(R"({"format": "corvane-drawing", "version": 1, "flowsheets": [],
    "icons": [{"type": "RADFRAC", "host_icon": ")" + kIcon15 + R"("}]})");
  // The name buffer is plain characters without a struct, so its address is cast directly instead
  // of going through as().
  Guarded<15> full;
  EXPECT_EQ(library.GetVQIconName("RADFRAC", "TRAYS", reinterpret_cast<char*>(full.bytes.data())), BGR_OK);
  EXPECT_EQ(full.Bytes(0, 15), kIcon15) << "a name of 15 characters has no terminator";
  EXPECT_TRUE(full.TailUntouched());

  Guarded<15> short_name;
  // The drawing's table has no entry for MIXER, so the default name comes back, followed by ten
  // zero bytes.
  EXPECT_EQ(library.GetVQIconName("MIXER", "", reinterpret_cast<char*>(short_name.bytes.data())), BGR_OK);
  EXPECT_EQ(short_name.Bytes(0, 15), Field("MIXER", 15));
  EXPECT_TRUE(short_name.TailUntouched());

  EXPECT_EQ(library.GetVQIconName("MIXER", "", nullptr), BGR_OK) << "a null buffer is left alone";
}

}  // namespace
}  // namespace corvane::testing
