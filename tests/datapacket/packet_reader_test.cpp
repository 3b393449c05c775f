// Loading request packets: encodings, packets that cannot be loaded, and hostile texts.
#include "datapacket/packet_reader.h"

#include <gtest/gtest.h>

#include "common/errors.h"
#include "datapacket/packet_builder.h"

namespace radod::datapacket {
namespace {

using data::DataSet;
using data::Value;

// A request laid out as the builder writes it: CRLF after each declaration and row, two spaces
// after ROW, and an escaped ampersand in a non-ASCII text.
const std::string kRequest =
    "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
    "<FIELD attrname=\"IdNetPaket\" fieldtype=\"i4\"/>\r\n"
    "<FIELD attrname=\"Opis\" fieldtype=\"string\" WIDTH=\"255\"/>\r\n"
    "</FIELDS><PARAMS/></METADATA><ROWDATA><ROW  IdNetPaket=\"17\" Opis=\"Čas &amp; denar\"/>\r\n"
    "</ROWDATA></DATAPACKET>";

TEST(PacketReader, ReadsUtf8PacketsWithOrWithoutDeclarationAndMark) {
  // The same packet with its XML declaration removed.
  const std::string body = kRequest.substr(kRequest.find("<DATAPACKET"));
  // The packet must load with or without a declaration, with a UTF-8 byte order mark, with the
  // encoding named in either case, and with CRLF before the root element.
  const std::string variants[] = {
      kRequest,
      body,
      "\xEF\xBB\xBF" + kRequest,
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>" + body,
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n" + body,
  };
  for (const std::string& text : variants) {
    DataSet ds;
    ASSERT_TRUE(LoadPacket(text, ds)) << text;
    EXPECT_TRUE(ds.Active());
    EXPECT_EQ(ds.RecordCount(), 1u);
    // Field lookup by name ignores case.
    EXPECT_EQ(ds.Get("idnetpaket"), Value(int64_t{17}));
    EXPECT_EQ(ds.Get("OPIS"), Value("Čas & denar"));
  }
}

TEST(PacketReader, KeepsLineBreaksOfHandBuiltRows) {
  // The builder writes the CRLF and the tab raw inside the attribute, and the reader keeps them as
  // they are rather than turning them into spaces.
  const std::string packet = AppendRowText({"A"}, {}, "", "", "A=prva|#druga\tx");
  DataSet ds;
  ASSERT_TRUE(LoadPacket(packet, ds));
  EXPECT_EQ(ds.Get("A"), Value("prva\r\ndruga\tx"));
}

TEST(PacketReader, TextsThatAreNoPacketLeaveTheDataSetClosed) {
  const std::string fields =
      "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"N\" fieldtype=\"i2\"/>";
  // These must be refused: empty or blank text, non-XML, a truncated packet, the wrong root, no
  // METADATA, a field without a name, an unknown field type, names differing only in case, a row
  // attribute naming no field, and an unescaped ampersand.
  const char* cases[] = {
      "",
      "   \r\n",
      "not xml at all",
      "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>",
      "<OTHER><METADATA><FIELDS/></METADATA></OTHER>",
      "<DATAPACKET Version=\"2.0\"><ROWDATA/></DATAPACKET>",
      "<DATAPACKET><METADATA><FIELDS><FIELD fieldtype=\"i4\"/></FIELDS></METADATA></DATAPACKET>",
      "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"X\" "
      "fieldtype=\"nested\"/></FIELDS></METADATA></DATAPACKET>",
      "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"X\" fieldtype=\"i4\"/><FIELD attrname=\"x\" "
      "fieldtype=\"i4\"/></FIELDS></METADATA></DATAPACKET>",
      "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"X\" fieldtype=\"i4\"/></FIELDS></METADATA>"
      "<ROWDATA><ROW Y=\"1\"/></ROWDATA></DATAPACKET>",
      "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"X\" fieldtype=\"a & "
      "b\"/></FIELDS></METADATA></DATAPACKET>",
  };
  for (const char* text : cases) {
    // The data set starts with a field "Old", and a refused load must leave it closed with no
    // fields at all.
    DataSet ds({{"Old"}});
    EXPECT_FALSE(LoadPacket(text, ds)) << text;
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(ds.FieldCount(), 0);
  }
  // values that do not fit their field
  for (const char* value : {"x", "40000", "1.5", "20240230", "TRUE"}) {
    DataSet ds;
    EXPECT_FALSE(LoadPacket(
        fields + "</FIELDS></METADATA><ROWDATA><ROW N=\"" + value + "\"/></ROWDATA></DATAPACKET>",
        ds))
        << value;
    EXPECT_FALSE(ds.Active());
  }
}

TEST(PacketReader, AnEmptyAttributeOfATypedFieldIsNull) {
  DataSet ds;
  ASSERT_TRUE(
      LoadPacket("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"V\" fieldtype=\"r8\"/></FIELDS>"
                 "</METADATA><ROWDATA><ROW V=\"\"/></ROWDATA></DATAPACKET>",
                 ds));
  // An empty attribute of a typed field reads as null, unlike a string field, where it reads as
  // the empty string.
  EXPECT_TRUE(ds.Get("V").IsNull());
}

// Unlike a malformed packet, which only returns false, these texts throw ecInternalError with a
// fixed message that reveals nothing of the input.
TEST(PacketReader, HostileTextsAreRefusedWithInternalError) {
  const std::string head =
      "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"S\" fieldtype=\"string\" WIDTH=\"9\"/>"
      "</FIELDS></METADATA><ROWDATA>";
  const std::string tail = "</ROWDATA></DATAPACKET>";
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  for (int i = 0; i < 100000; ++i) deep += "</a>";
  std::string manyRows = head;
  for (int i = 0; i < 2000; ++i) manyRows += "<ROW/>";
  manyRows += tail;
  const struct {
    std::string text;
    PacketLimits limits;
  } cases[] = {
      {"<!DOCTYPE x [<!ENTITY e \"boom\">]>" + head + "<ROW S=\"&e;\"/>" + tail, {}},
      {"<?xml version=\"1.0\"?><!DOCTYPE DATAPACKET SYSTEM \"file:///etc/passwd\">" + head + tail,
       {}},
      {head + "<ROW S=\"&xxe;\"/>" + tail, {}},
      {head + tail + std::string(100, ' '), {.maxBytes = 100}},
      {deep, {}},
      {head +
           "<ROW><a><b><c><d><e><f><g><h><i><j><k><l><m><n><o><p><q/></p></o></n></m></l></k></j></"
           "i>"
           "</h></g></f></e></d></c></b></a></ROW>" +
           tail,
       {}},
      {manyRows, {.maxCells = 1000}},
  };
  for (const auto& c : cases) {
    DataSet ds;
    try {
      LoadPacket(c.text, ds, c.limits);
      ADD_FAILURE() << "not refused: " << c.text.substr(0, 80);
    } catch (const RadodError& e) {
      EXPECT_EQ(e.Name(), "ecInternalError");
      EXPECT_STREQ(e.what(), "INTERNAL ERROR !");
    }
    // After a refusal the data set is left closed.
    EXPECT_FALSE(ds.Active());
  }
}

TEST(PacketReader, ReadsCharacterReferencesAndTheFiveEntities) {
  DataSet ds;
  ASSERT_TRUE(LoadPacket(
      "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"S\" fieldtype=\"string\" WIDTH=\"9\"/>"
      "</FIELDS></METADATA><ROWDATA><ROW "
      "S=\"&lt;&gt;&amp;&apos;&quot;&#013;&#010;&#009;&#092;&#x41;\"/>"
      "</ROWDATA></DATAPACKET>",
      ds));
  // Decimal and hexadecimal character references and the five predefined entities are all decoded.
  EXPECT_EQ(ds.Get("S"), Value("<>&'\"\r\n\t\\A"));
}

}  // namespace
}  // namespace radod::datapacket
