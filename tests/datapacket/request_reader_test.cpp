// Reading request packets: GetPacketValue and the field-copy rule.
#include "datapacket/request_reader.h"

#include <gtest/gtest.h>

#include "common/errors.h"
#include "datapacket/packet_builder.h"
#include "datapacket/packet_reader.h"

namespace radod::datapacket {
namespace {

using data::DataSet;
using data::FieldType;
using data::Value;

// EXPECT_TRUE records a failed load but does not stop the test. The data set is returned either
// way.
DataSet Request(const std::string& packet) {
  DataSet ds;
  EXPECT_TRUE(LoadPacket(packet, ds));
  return ds;
}

TEST(RequestReader, GetPacketValueReadsTheCurrentRow) {
  // The cases show what the reader does. Field names match regardless of case ("OPIS", and "opis="
  // in the request). A mask containing "#" formats the value as a number. An empty value stays
  // empty under any mask.
  const DataSet request =
      Request(AppendRow({"Opis", "Znesek", "Prazno", "Vrd"}, {}, "Vrd;", "",
                        {"opis=Nakup", "Znesek=1.234,5", "Prazno=", "Vrd=2.500,125"}));
  const struct {
    const char* field;
    const char* mask;
    const char* expected;
  } cases[] = {
      {"OPIS", "", "Nakup"},         {"Znesek", "", "1.234,5"}, {"Znesek", "#,##0.00", "1.234,50"},
      {"Znesek", "0.###", "1234,5"}, {"Vrd", "", "2500.125"},   {"Vrd", "#,##0.00", "2.500,13"},
      {"Prazno", "#,##0.00", ""},    {"Opis", "0.00", "Nakup"},  // no "#": the text as it is
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetPacketValue(request, c.field, "dflt", c.mask), c.expected) << c.field;
  // Formatting text that is not a number under a "#" mask throws.
  EXPECT_THROW(GetPacketValue(request, "Opis", "", "#"), RadodError);
  try {
    // When a current row exists, a missing field is an error and does not fall back to the
    // default.
    GetPacketValue(request, "Manjka", "dflt");
    FAIL();
  } catch (const RadodError& e) {
    EXPECT_EQ(e.Name(), "ecFieldNotFound");
  }
}

// The default is returned only when there is no current row: after a failed load, or from a packet
// without rows.
TEST(RequestReader, GetPacketValueGivesTheDefaultWithoutARow) {
  DataSet closed;
  EXPECT_FALSE(LoadPacket("not a packet", closed));
  EXPECT_EQ(GetPacketValue(closed, "Manjka", "dflt"), "dflt");
  const DataSet empty = Request(NewPacket({"A"}, ""));
  EXPECT_EQ(GetPacketValue(empty, "Manjka", "dflt"), "dflt");
}

TEST(RequestReader, FieldCopyRule) {
  DataSet table({{"IdPog", FieldType::Int32},
                 {"Opis", FieldType::String, 40},
                 {"Vrd", FieldType::Float},
                 {"Dan", FieldType::Date},
                 {"Ostane", FieldType::String, 10},
                 {"Akt", FieldType::String, 1}});
  table.Open();
  table.LoadRow({int64_t{1}, "star", 5.0, DateTime::FromDate(2024, 1, 1), "nedotaknjen", "D"});
  const DataSet request =
      Request(AppendRow({"IDPOG", "opis", "Vrd", "Dan", "Akt"}, {}, "", "",
                        {"IdPog=1.234", "Opis=", "Vrd=1.234,56", "Dan=31.01.2024", "Akt=N"}));
  table.Edit();
  // "Ostane" is missing from the request and "NiPolja" is in neither data set. Neither one causes
  // an error.
  CopyPacketFields(table, request, {"IdPog", "Opis", "Vrd", "Dan", "Ostane", "NiPolja"});
  EXPECT_EQ(table.Get("IdPog"), Value(int64_t{1234}));  // every "." removed first
  EXPECT_TRUE(table.Get("Opis").IsNull());              // present and empty: cleared
  EXPECT_EQ(table.Get("Vrd"), Value(1234.56));
  // The request date "31.01.2024" is read as day, month, year.
  EXPECT_EQ(table.Get("Dan"), Value(DateTime::FromDate(2024, 1, 31)));
  EXPECT_EQ(table.Get("Ostane"), Value("nedotaknjen"));  // absent from the request: kept
  EXPECT_EQ(table.Get("Akt"), Value("D"));               // not listed: kept
  table.Cancel();

  // CopyAllPacketFields copies every request field except those listed. The exclusions match
  // regardless of case ("vrd", "DAN"), so Vrd and Dan keep the table's values.
  table.Edit();
  CopyAllPacketFields(table, request, {"vrd", "DAN"});
  EXPECT_EQ(table.Get("Akt"), Value("N"));
  EXPECT_EQ(table.Get("Vrd"), Value(5.0));
  EXPECT_EQ(table.Get("Dan"), Value(DateTime::FromDate(2024, 1, 1)));
  EXPECT_TRUE(table.Get("Opis").IsNull());
  table.Cancel();

  // Only "." is removed before integer parsing. The comma in "12,5" remains, so the value is
  // refused as an integer.
  const DataSet bad = Request(AppendRow({"IdPog"}, {}, "", "", {"IdPog=12,5"}));
  table.Edit();
  try {
    CopyPacketFields(table, bad, {"IdPog"});
    FAIL();
  } catch (const RadodError& e) {
    EXPECT_EQ(e.Name(), "ecInvalidInteger");
  }
  table.Cancel();
  // After Cancel the table is no longer being edited, so copying throws.
  EXPECT_THROW(CopyPacketFields(table, request, {"Opis"}), RadodError);  // not editing
}

}  // namespace
}  // namespace radod::datapacket
