// Hand-built packets, byte for byte, and the multi-part response wrapper.
#include "datapacket/packet_builder.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/errors.h"

namespace radod::datapacket {
namespace {

// Each expected packet is built as kStart + field declarations + kMiddle + rows + kEnd, so a case
// states only the parts that differ.
const std::string kStart =
    "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
const std::string kMiddle = "</FIELDS><PARAMS/></METADATA><ROWDATA>";
const std::string kEnd = "</ROWDATA></DATAPACKET>";

// Each text field the builder declares is a string of width 255, and every declaration it writes
// ends in CRLF.
std::string Str(std::string_view name) {
  return "<FIELD attrname=\"" + std::string(name) + "\" fieldtype=\"string\" WIDTH=\"255\"/>\r\n";
}
// A floating-point field is declared as r8 with no width.
std::string R8(std::string_view name) {
  return "<FIELD attrname=\"" + std::string(name) + "\" fieldtype=\"r8\"/>\r\n";
}

// Returns the Name() of a RadodError thrown by the call, or "none" if the call returns normally.
// Other exception types pass through and fail the test.
std::string ErrorName(const std::function<void()>& call) {
  try {
    call();
  } catch (const RadodError& e) {
    return e.Name();
  }
  return "none";
}

TEST(PacketBuilder, NewPacketDeclaresStringAndFloatFields) {
  EXPECT_EQ(NewPacket({"A", "B"}, "B;"), kStart + Str("A") + R8("B") + kMiddle + kEnd);
  // With no field names there is no packet at all, so the result is empty rather than a packet
  // with no fields.
  EXPECT_EQ(NewPacket({}, "B;"), "");
  // a name counts as floating point wherever it occurs followed by ";"
  EXPECT_EQ(NewPacket({"LOT"}, "VRD;XLOT;"), kStart + R8("LOT") + kMiddle + kEnd);
  // Matching against the float list is case-sensitive: "lot" does not match "LOT;", so the field
  // stays a string.
  EXPECT_EQ(NewPacket({"lot"}, "LOT;"), kStart + Str("lot") + kMiddle + kEnd);
}

TEST(PacketBuilder, AppendRowWritesEveryFieldInOrder) {
  // Each case gives the field names, optional output names that replace them in declarations and
  // row attributes, the float list, the "name=value" lines, and the expected packet.
  const struct {
    StringList names, outNames;
    const char* floats;
    StringList values;
    std::string expected;
  } cases[] = {
      {{"A", "B"},
       {},
       "B;",
       {"A=x", "B=1.234,5"},
       kStart + Str("A") + R8("B") + kMiddle + "<ROW  A=\"x\" B=\"1234.5\"/>\r\n" + kEnd},
      {{"A", "B"},
       {},
       "",
       {"b=1.234,5"},
       kStart + Str("A") + Str("B") + kMiddle + "<ROW  A=\"\" B=\"1.234,5\"/>\r\n" + kEnd},
      {{"A"}, {}, "", {"A=a|#b"}, kStart + Str("A") + kMiddle + "<ROW  A=\"a\r\nb\"/>\r\n" + kEnd},
      {{"A"},
       {},
       "",
       {"A=\"Tom & Jerry\" <x>'"},
       kStart + Str("A") + kMiddle + "<ROW  A=\"&quot;Tom &amp; Jerry&quot; &lt;x&gt;'\"/>\r\n" +
           kEnd},
      {{"Vrd", "Opis"},
       {"VRD_OUT", "OPIS_OUT"},
       "Vrd;",
       {"Vrd=-1.000.000,25", "Opis=o=p"},
       kStart + R8("VRD_OUT") + Str("OPIS_OUT") + kMiddle +
           "<ROW  VRD_OUT=\"-1000000.25\" OPIS_OUT=\"o=p\"/>\r\n" + kEnd},
  };
  // Value names match case-insensitively ("b=" fills B), and a field with no value gets an empty
  // attribute. Float fields turn "1.234,5" into "1234.5", while string fields keep it as written.
  // "|#" becomes CRLF, the apostrophe stays unescaped, and only the first "=" splits name from
  // value ("o=p").
  for (const auto& c : cases)
    EXPECT_EQ(AppendRow(c.names, c.outNames, c.floats, "", c.values), c.expected);

  std::string packet = AppendRow({"A"}, {}, "", "", {"A=1"});
  // Lines naming no field, like "X=0", are ignored, and the new row is appended after the existing
  // one.
  packet = AppendRowText({"A"}, {}, "", packet, "X=0\r\nA=2\r\n");
  EXPECT_EQ(packet, kStart + Str("A") + kMiddle + "<ROW  A=\"1\"/>\r\n<ROW  A=\"2\"/>\r\n" + kEnd);
  // With no field names, the packet passed in comes back unchanged.
  EXPECT_EQ(AppendRow({}, {}, "", "unchanged", {"A=1"}), "unchanged");
  // Output names whose count differs from the field names are refused, as is a non-empty text that
  // is not a packet (next line).
  EXPECT_EQ(ErrorName([] { AppendRow({"A", "B"}, {"X"}, "", "", {}); }), "ecInternalError");
  EXPECT_EQ(ErrorName([] { AppendRow({"A"}, {}, "", "no packet", {}); }), "ecInternalError");
}

TEST(PacketBuilder, AddColumnExtendsEveryRow) {
  std::string packet = AppendRow({"A"}, {}, "", "", {"A=1"});
  packet = AppendRow({"A"}, {}, "", packet, {"A=2"});
  // The text holds one value per row, in row order, and each value is escaped like row data.
  EXPECT_EQ(AddColumnText("C", "x\r\ny&z\r\n", packet),
            kStart + Str("A") + Str("C") + kMiddle +
                "<ROW  A=\"1\" C=\"x\"/>\r\n<ROW  A=\"2\" C=\"y&amp;z\"/>\r\n" + kEnd);
  // Fewer values than rows fails with ecListIndexError.
  EXPECT_EQ(ErrorName([&] { AddColumn("C", {"only one"}, packet); }), "ecListIndexError");
  // a packet without rows only gains the field; extra lines are not used
  EXPECT_EQ(AddColumn("C", {"x"}, NewPacket({"A"}, "")),
            kStart + Str("A") + Str("C") + kMiddle + kEnd);
  // rows as the data-set writer writes them
  const std::string exported =
      kStart + "<FIELD attrname=\"N\" fieldtype=\"i4\"/>" + kMiddle + "<ROW N=\"1\"/><ROW/>" + kEnd;
  // Rows written without CRLF and the empty self-closed <ROW/> are both extended, and each is
  // rewritten with CRLF after it.
  EXPECT_EQ(AddColumn("C", {"a", "b"}, exported),
            kStart + "<FIELD attrname=\"N\" fieldtype=\"i4\"/>" + Str("C") + kMiddle +
                "<ROW N=\"1\" C=\"a\"/>\r\n<ROW C=\"b\"/>\r\n" + kEnd);
}

TEST(PacketBuilder, AddRowValuesExtendsTheLastRow) {
  const std::string packet = AppendRow({"A"}, {}, "", "", {"A=1"});
  // The new fields go on the last row in the order of the name list, not of the text. "c=" matches
  // C case-insensitively and "|#" is decoded.
  EXPECT_EQ(AddRowValuesText({"B", "C"}, {}, packet, "c=3|#4\r\nB=2"),
            kStart + Str("A") + Str("B") + Str("C") + kMiddle +
                "<ROW  A=\"1\" B=\"2\" C=\"3\r\n4\"/>\r\n" + kEnd);
  EXPECT_EQ(AddRowValues({"B"}, {"OUT"}, packet, {"B=\"q\""}),
            kStart + Str("A") + Str("OUT") + kMiddle + "<ROW  A=\"1\" OUT=\"&quot;q&quot;\"/>\r\n" +
                kEnd);
  // Mismatched output names, and a packet without rows (next line), both raise ecInternalError.
  EXPECT_EQ(ErrorName([&] { AddRowValues({"B", "C"}, {"X"}, packet, {}); }), "ecInternalError");
  EXPECT_EQ(ErrorName([] { AddRowValues({"B"}, {}, NewPacket({"A"}, ""), {}); }),
            "ecInternalError");
}

TEST(PacketBuilder, LineBreaksTravelAsBarHash) {
  const struct {
    const char* plain;
    const char* encoded;
  } cases[] = {
      {"a\r\nb", "a|#b"},   {"a\rb", "a|#b"},     {"a\nb", "a|#b"},
      {"a\n\rb", "a|#|#b"}, {"\r\n\r\n", "|#|#"}, {"ab", "ab"},
  };
  // CR, LF and CRLF each count as one break, but LF followed by CR is two breaks, so "a\n\rb"
  // becomes "a|#|#b".
  for (const auto& c : cases) EXPECT_EQ(EncodeLineBreaks(c.plain), c.encoded) << c.plain;
  // Decoding always yields CRLF. A bar and a hash that are not adjacent are left as they are.
  EXPECT_EQ(DecodeLineBreaks("a|#b|#"), "a\r\nb\r\n");
  EXPECT_EQ(DecodeLineBreaks("a|b#"), "a|b#");
}

TEST(PacketBuilder, MultiPartResponseWrapsEachPart) {
  EXPECT_EQ(WrapPacket("RESPONSE", "<P/>"),
            "<BEGIN DATAPACKET=\"RESPONSE\"/><P/><END DATAPACKET=\"RESPONSE\"/>");
  MultiPartResponse response;
  // Parts appear in the order of Add, and an empty part is still wrapped in its BEGIN and END
  // tags.
  response.Add("NETPAKET", "1");
  response.Add("RESPONSE", "");
  EXPECT_EQ(response.Text(),
            "<BEGIN DATAPACKET=\"NETPAKET\"/>1<END DATAPACKET=\"NETPAKET\"/>"
            "<BEGIN DATAPACKET=\"RESPONSE\"/><END DATAPACKET=\"RESPONSE\"/>");
}

TEST(PacketBuilder, NameValueListsAndLines) {
  // CRLF, CR or LF each end a line. A trailing break adds no empty line, but a text that is only a
  // break gives one empty line.
  EXPECT_EQ(SplitLines("a\r\nb\rc\nd"), (StringList{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\r\n"), (StringList{"a"}));
  EXPECT_EQ(SplitLines("\r\n"), (StringList{""}));
  // Lines without "=" are skipped and the name matches case-insensitively. The value is everything
  // after the first "=", and an absent name gives "".
  EXPECT_EQ(ListValue({"x", "Ab=1=2", "AB=3"}, "aB"), "1=2");
  EXPECT_EQ(ListValue({"A=1"}, "B"), "");
}

}  // namespace
}  // namespace radod::datapacket
