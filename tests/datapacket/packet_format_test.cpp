// The data-packet format both ways: field types, value encodings, escapes, change packets.
#include "datapacket/packet_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/errors.h"
#include "data/numeric/decimal.h"
#include "datapacket/packet_reader.h"
#include "datapacket/packet_writer.h"

namespace radod::datapacket {
namespace {

using data::DataSet;
using data::FieldDef;
using data::FieldType;
using data::RowState;
using data::Value;

// The text that begins every written packet, up to the first field declaration.
constexpr const char* kHead =
    "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";

TEST(PacketFormat, FieldDeclarationsOfEveryKind) {
  // The trailing four flags of FieldDef are required, readOnly, hidden and linkField, in the order
  // they are compared below.
  const struct {
    FieldDef def;
    const char* field;
  } cases[] = {
      {{"S", FieldType::String, 40}, R"(<FIELD attrname="S" fieldtype="string" WIDTH="40"/>)"},
      {{"I2", FieldType::Int16}, R"(<FIELD attrname="I2" fieldtype="i2"/>)"},
      {{"I4", FieldType::Int32}, R"(<FIELD attrname="I4" fieldtype="i4"/>)"},
      {{"I8", FieldType::Int64}, R"(<FIELD attrname="I8" fieldtype="i8"/>)"},
      {{"W", FieldType::Word}, R"(<FIELD attrname="W" fieldtype="ui2"/>)"},
      {{"F", FieldType::Float}, R"(<FIELD attrname="F" fieldtype="r8"/>)"},
      {{"C", FieldType::Currency}, R"(<FIELD attrname="C" fieldtype="r8" SUBTYPE="Money"/>)"},
      {{"X", FieldType::Fixed, 18, 4},
       R"(<FIELD attrname="X" fieldtype="fixed" WIDTH="18" DECIMALS="4"/>)"},
      {{"XF", FieldType::FixedFmt, 10, 2},
       R"(<FIELD attrname="XF" fieldtype="fixedFMT" WIDTH="10" DECIMALS="2"/>)"},
      {{"D", FieldType::Date}, R"(<FIELD attrname="D" fieldtype="date"/>)"},
      {{"T", FieldType::Time}, R"(<FIELD attrname="T" fieldtype="time"/>)"},
      {{"DT", FieldType::DateTime}, R"(<FIELD attrname="DT" fieldtype="dateTime"/>)"},
      {{"B", FieldType::Boolean}, R"(<FIELD attrname="B" fieldtype="boolean"/>)"},
      {{"M", FieldType::Memo}, R"(<FIELD attrname="M" fieldtype="bin.hex" SUBTYPE="Text"/>)"},
      {{"BL", FieldType::Blob}, R"(<FIELD attrname="BL" fieldtype="bin.hex" SUBTYPE="Binary"/>)"},
      {{"A", FieldType::AutoInc}, R"(<FIELD attrname="A" fieldtype="i4" SUBTYPE="Autoinc"/>)"},
      {{"K", FieldType::Int32, 0, 0, true, true, true, true},
       R"(<FIELD attrname="K" fieldtype="i4" required="true" readonly="true" hidden="true" linkfield="true"/>)"},
  };
  // Each definition is written as an empty packet and then read back. Types that share a fieldtype
  // are told apart only by SUBTYPE: r8 gives Float or Currency (Money), bin.hex gives Memo (Text)
  // or Blob (Binary), and i4 gives Int32 or AutoInc (Autoinc).
  for (const auto& c : cases) {
    DataSet ds({c.def});
    ds.Open();
    const std::string expected = std::string(kHead) + c.field +
                                 "</FIELDS><PARAMS/></METADATA><ROWDATA></ROWDATA></DATAPACKET>";
    EXPECT_EQ(WritePacket(ds), expected);
    // and back: the same declaration
    DataSet back;
    ASSERT_TRUE(LoadPacket(expected, back)) << c.field;
    ASSERT_EQ(back.FieldCount(), 1);
    const FieldDef& d = back.Fields()[0];
    EXPECT_EQ(d.name, c.def.name);
    EXPECT_EQ(d.type, c.def.type) << c.field;
    EXPECT_EQ(d.size, c.def.size);
    EXPECT_EQ(d.scale, c.def.scale);
    EXPECT_EQ(d.required, c.def.required);
    EXPECT_EQ(d.readOnly, c.def.readOnly);
    EXPECT_EQ(d.hidden, c.def.hidden);
    EXPECT_EQ(d.linkField, c.def.linkField);
  }
}

// Floats use the shortest text of at most 16 significant digits (0.1 + 0.2 gives "0.3") and an
// upper-case exponent without a plus sign. Fixed rounds to its scale, so 0.005 at scale 2 gives
// "0.01". A DateTime at midnight is written as the date alone, and milliseconds follow the seconds
// as three digits with no separator. Control characters and the backslash become three-digit
// decimal references, non-ASCII UTF-8 passes through, and blob bytes are written in base64.
TEST(PacketFormat, ValueEncodingsBothWays) {
  const struct {
    FieldDef def;
    Value value;
    const char* text;
  } cases[] = {
      {{"V", FieldType::Int32}, int64_t{-42}, "-42"},
      {{"V", FieldType::Int64}, int64_t{9007199254740993}, "9007199254740993"},
      {{"V", FieldType::Word}, int64_t{65535}, "65535"},
      {{"V", FieldType::Float}, 1234.5, "1234.5"},
      {{"V", FieldType::Float}, 0.1, "0.1"},
      {{"V", FieldType::Float}, 1.0 / 3, "0.3333333333333333"},
      {{"V", FieldType::Float}, 2.0 / 3, "0.6666666666666666"},
      {{"V", FieldType::Float}, 0.1 + 0.2, "0.3"},
      {{"V", FieldType::Float}, 12345678901234567.0, "1.234567890123457E16"},
      {{"V", FieldType::Float}, 1e-7, "1E-7"},
      {{"V", FieldType::Float}, -2.5e300, "-2.5E300"},
      {{"V", FieldType::Currency}, 10.25, "10.25"},
      {{"V", FieldType::Fixed, 18, 2}, 1234.5, "1234.5"},
      {{"V", FieldType::Fixed, 18, 2}, 0.005, "0.01"},
      {{"V", FieldType::Fixed, 18, 0}, 1e20, "100000000000000000000"},
      {{"V", FieldType::Boolean}, true, "TRUE"},
      {{"V", FieldType::Boolean}, false, "FALSE"},
      {{"V", FieldType::Date}, DateTime::FromDate(2024, 1, 31), "20240131"},
      {{"V", FieldType::DateTime},
       DateTime::FromParts({2024, 1, 31, 14, 30, 5, 250}),
       "20240131T14:30:05250"},
      {{"V", FieldType::DateTime},
       DateTime::FromParts({2024, 1, 31, 0, 0, 0, 1}),
       "20240131T00:00:00001"},
      {{"V", FieldType::DateTime}, DateTime::FromDate(2024, 1, 31), "20240131"},
      {{"V", FieldType::Time},
       data::ZeroDate().AddMilliseconds(((9 * 60 + 5) * 60 + 7) * 1000 + 30),
       "09:05:07030"},
      {{"V", FieldType::String, 50}, "a<b>&'c\"", "a&lt;b&gt;&amp;&apos;c&quot;"},
      {{"V", FieldType::String, 50}, "x\r\ny\tz\\", "x&#013;&#010;y&#009;z&#092;"},
      {{"V", FieldType::String, 50}, "šumnik Č", "šumnik Č"},
      {{"V", FieldType::String, 50}, "", ""},
      {{"V", FieldType::Memo}, "vrstica 1\r\nvrstica 2", "vrstica 1&#013;&#010;vrstica 2"},
      {{"V", FieldType::Blob}, data::Blob{std::string("\0\xff\x10", 3)}, "AP8Q"},
  };
  // Each value is loaded into a one-row data set, written, checked for its exact attribute text,
  // and then read back.
  for (const auto& c : cases) {
    DataSet ds({c.def});
    ds.Open();
    ds.LoadRow({c.value});
    const std::string packet = WritePacket(ds);
    const std::string row = std::string("<ROW V=\"") + c.text + "\"/>";
    EXPECT_NE(packet.find("<ROWDATA>" + row + "</ROWDATA>"), std::string::npos) << packet;
    DataSet back;
    ASSERT_TRUE(LoadPacket(packet, back)) << packet;
    ASSERT_EQ(back.RecordCount(), 1u);
    const Value& read = back.Get(0);
    // The fixed value 0.005 was rounded on writing, so it reads back as 0.01 and not as the
    // original.
    if (c.def.type == FieldType::Fixed && c.value.Is<double>() && c.value.Get<double>() == 0.005)
      EXPECT_EQ(read, Value(0.01));
    else if (c.value.Is<double>() && c.def.type == FieldType::Float)
      EXPECT_DOUBLE_EQ(read.Get<double>(), c.value.Get<double>());  // 16 digits may drop the 17th
    else
      EXPECT_EQ(read, c.value) << c.text;
  }
}

TEST(PacketFormat, NullIsAnAbsentAttributeAndEmptyTextAnEmptyOne) {
  DataSet ds({{"A", FieldType::String, 10}, {"B", FieldType::String, 10}, {"N", FieldType::Int32}});
  ds.Open();
  // The first row has A null and B empty, the second has B null and N zero, so each null case sits
  // next to a non-null neighbour.
  ds.LoadRow({Value(), "", Value()});
  ds.LoadRow({"x", Value(), int64_t{0}});
  const std::string packet = WritePacket(ds);
  // A null writes no attribute, while an empty string and the integer zero both write one ("" and
  // "0").
  EXPECT_NE(packet.find(R"(<ROWDATA><ROW B=""/><ROW A="x" N="0"/></ROWDATA>)"), std::string::npos);
  DataSet back;
  ASSERT_TRUE(LoadPacket(packet, back));
  EXPECT_TRUE(back.Get("A").IsNull());
  // On reading, a missing attribute gives null and an empty attribute of a string field gives the
  // empty string.
  EXPECT_EQ(back.Get("B"), Value(""));
  EXPECT_TRUE(back.Get("N").IsNull());
  back.Next();
  EXPECT_TRUE(back.Get("B").IsNull());
  EXPECT_EQ(back.Get("N"), Value(int64_t{0}));
}

TEST(PacketFormat, ParamsAndRowRangesOfExports) {
  DataSet ds({{"N", FieldType::Int32}});
  // Each parameter pair is written as an attribute of the PARAMS element.
  ds.Params().emplace_back("PRIMARY_KEY", "1");
  ds.Open();
  for (int i = 1; i <= 5; ++i) ds.LoadRow({int64_t{i}});
  // Row positions are zero-based: position 2 is the row with N=3, so writing from the current row
  // outputs N=3, 4 and 5.
  ds.MoveTo(2);
  EXPECT_EQ(
      WritePacket(ds, {.fromCurrentRow = true}),
      std::string(kHead) +
          R"(<FIELD attrname="N" fieldtype="i4"/></FIELDS><PARAMS PRIMARY_KEY="1"/>)"
          R"(</METADATA><ROWDATA><ROW N="3"/><ROW N="4"/><ROW N="5"/></ROWDATA></DATAPACKET>)");
  // recordCount counts from the first row even though the current row is still the third, so only
  // N=1 and N=2 appear.
  EXPECT_NE(
      WritePacket(ds, {.recordCount = 2}).find(R"(<ROWDATA><ROW N="1"/><ROW N="2"/></ROWDATA>)"),
      std::string::npos);
  DataSet back;
  ASSERT_TRUE(LoadPacket(WritePacket(ds), back));
  ASSERT_EQ(back.Params().size(), 1u);
  EXPECT_EQ(back.Params()[0].first, "PRIMARY_KEY");
}

TEST(PacketFormat, ChangePacketsCarryRowState) {
  DataSet ds({{"Id", FieldType::Int32}, {"Nzv", FieldType::String, 10}});
  ds.Open();
  ds.LoadRow({int64_t{1}, "a"});
  ds.LoadRow({int64_t{2}, "b"});
  ds.LoadRow({int64_t{3}, "c"});
  // After the loads the current row is the first one (Id 1), so this edit changes its Nzv from "a"
  // to "A". The delete then removes Id 2, and the append adds Id 4.
  ds.Edit();
  ds.Set("Nzv", "A");
  ds.Post();
  ds.MoveTo(1);
  ds.Delete();
  ds.Append();
  ds.Set("Id", int64_t{4});
  ds.Post();
  const std::string packet = WritePacket(ds, {.changeLog = true});
  // A modified row is written twice: its original values with RowState 1, then its new values with
  // RowState 8. Unchanged rows carry no RowState. An inserted row has RowState 4 and only its
  // non-null fields. Deleted rows come last with RowState 2.
  EXPECT_NE(
      packet.find(
          R"(<ROWDATA><ROW RowState="1" Id="1" Nzv="a"/><ROW RowState="8" Id="1" Nzv="A"/>)"
          R"(<ROW Id="3" Nzv="c"/><ROW RowState="4" Id="4"/><ROW RowState="2" Id="2" Nzv="b"/>)"
          R"(</ROWDATA>)"),
      std::string::npos)
      << packet;
  // Without the change log the same data set is written as plain rows.
  EXPECT_EQ(WritePacket(ds).find("RowState"), std::string::npos);

  DataSet back;
  ASSERT_TRUE(LoadPacket(packet, back));
  // The original/new pair is read back as one Modified row that keeps the old value. The deleted
  // row is not counted in RecordCount but is kept in DeletedRows.
  ASSERT_EQ(back.RecordCount(), 3u);
  EXPECT_EQ(back.Rows()[0].state, RowState::Modified);
  EXPECT_EQ(back.OldValue(1), Value("a"));
  EXPECT_EQ(back.Get(1), Value("A"));
  EXPECT_EQ(back.Rows()[1].state, RowState::Unmodified);
  EXPECT_EQ(back.Rows()[2].state, RowState::Inserted);
  ASSERT_EQ(back.DeletedRows().size(), 1u);
  EXPECT_EQ(back.DeletedRows()[0].values[0], Value(int64_t{2}));
  // Writing the loaded data set again reproduces the change packet byte for byte.
  EXPECT_EQ(WritePacket(back, {.changeLog = true}), packet);
}

TEST(PacketFormat, WritingRefusesNumbersThatHaveNoText) {
  DataSet ds({{"F", FieldType::Float}});
  ds.Open();
  // Infinity has no text in the format, so writing the packet throws instead of emitting a value.
  ds.LoadRow({std::numeric_limits<double>::infinity()});
  EXPECT_THROW(WritePacket(ds), RadodError);
}

TEST(PacketFormat, FixedPointIsTheShortestDecimalRoundedHalfAwayFromZero) {
  // The fixed seed makes the random values, and the scale chosen for each, the same on every run.
  std::mt19937_64 random(31);
  std::vector<double> values = {0.005,
                                0.015,
                                2.675,
                                1e20,
                                1e-20,
                                123456789.125,
                                0.5,
                                -0.5,
                                9999999999999.995,
                                5e-324,
                                1.7976931348623157e308};
  for (int i = 0; i < 20000; ++i) {
    // Whole thousandths plus 0, 0.0005 or 0.001 land on half-way points at scale 3. The next line
    // mixes multiples of 1.37 with thirds, and raw random bit patterns, kept only when finite, add
    // extreme and subnormal doubles.
    values.push_back(static_cast<double>(random() % 100000000) / 1000 + 0.0005 * (random() % 3));
    values.push_back(static_cast<double>(random() % 1000000) * 1.37 + (random() % 30) / 3.0);
    uint64_t bits = random();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (std::isfinite(d)) values.push_back(d);
  }
  for (const double v : values) {
    // Each value is also tried negated, so half-way rounding must go away from zero on both sides.
    for (const double signedValue : {v, -v}) {
      // Scales run from -1 to 6, and only a positive scale rounds the expected decimal. At scale 0
      // or -1 the expected text is the unrounded shortest decimal.
      const int scale = static_cast<int>(random() % 8) - 1;
      numeric::Decimal expected = numeric::ToDecimal(signedValue);
      if (scale > 0)
        expected = numeric::RoundDecimal(expected, scale, numeric::HalfRounding::AwayFromZero);
      std::string text;
      AppendEncodedValue(text, {"V", FieldType::Fixed, 18, scale}, Value(signedValue));
      ASSERT_EQ(text, numeric::ToPlainText(expected)) << signedValue << " scale " << scale;
    }
  }
}

TEST(PacketFormat, DatesAndTimesOfTheWholeCalendar) {
  std::mt19937_64 random(5);
  const DateTime first = DateTime::FromDate(1, 1, 1);
  const DateTime last = DateTime::FromDate(9999, 12, 31);
  // Days advance in random steps of 1 to 13 from year 1 to year 9999. About two days in three get
  // a random time of day and the rest stay at midnight, so the date-only form of DateTime is
  // exercised too.
  for (DateTime day = first; day <= last; day = day.AddDays(1 + random() % 13)) {
    const DateTime t = day.AddMilliseconds(random() % 3 ? random() % 86400000 : 0);
    std::string date, dateTime, time;
    AppendEncodedValue(date, {"V", FieldType::Date}, Value(t));
    AppendEncodedValue(dateTime, {"V", FieldType::DateTime}, Value(t));
    AppendEncodedValue(time, {"V", FieldType::Time}, Value(t));
    ASSERT_EQ(date, FormatDateTime("yyyymmdd", t));
    ASSERT_EQ(dateTime, FormatDateTime(t.IsMidnight() ? "yyyymmdd" : "yyyymmddThh:nn:sszzz", t));
    ASSERT_EQ(time, FormatDateTime("hh:nn:sszzz", t));
  }
  // Beyond the calendar of the format the year keeps its last four digits.
  std::string text;
  AppendEncodedValue(text, {"V", FieldType::Date}, Value(DateTime::FromDate(10000, 3, 1)));
  EXPECT_EQ(text, "00000301");
}

}  // namespace
}  // namespace radod::datapacket
