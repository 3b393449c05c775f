// The portal protocol's element writers and readers.
#include "datapacket/xml_elements.h"

#include <gtest/gtest.h>

#include "data/value.h"

namespace radod::datapacket {
namespace {

TEST(XmlElements, Writers) {
  // The apostrophe is left as it is, while the other four characters become entities.
  EXPECT_EQ(XmlEscape("a&b\"c<d>e'f"), "a&amp;b&quot;c&lt;d&gt;e'f");
  EXPECT_EQ(XmlElement("Name", "Tom & Jerry", false), "<Name>Tom &amp; Jerry</Name>");
  // An empty value writes nothing unless the last argument forces the element.
  EXPECT_EQ(XmlElement("Name", "", false), "");
  EXPECT_EQ(XmlElement("Name", "", true), "<Name></Name>");
  // Only the first comma becomes a dot: "1,2,3" gives "1.2,3". An empty number is written as 0
  // when forced and as an empty element otherwise.
  EXPECT_EQ(XmlNumberElement("Price", "1234,5", false), "<Price>1234.5</Price>");
  EXPECT_EQ(XmlNumberElement("Price", "1,2,3", false), "<Price>1.2,3</Price>");
  EXPECT_EQ(XmlNumberElement("Price", "", true), "<Price>0</Price>");
  EXPECT_EQ(XmlNumberElement("Price", "", false), "<Price></Price>");
  // A zero date formats as empty text. A date element with that value is written empty when forced
  // and omitted otherwise.
  EXPECT_EQ(FormatDateOrEmpty("yyyy-mm-dd", data::ZeroDate()), "");
  EXPECT_EQ(XmlDateElement("D", "yyyy-mm-dd", false, DateTime::FromDate(2024, 1, 31)),
            "<D>2024-01-31</D>");
  EXPECT_EQ(XmlDateElement("D", "yyyy-mm-dd", true, data::ZeroDate()), "<D></D>");
  EXPECT_EQ(XmlDateElement("D", "yyyy-mm-dd", false, data::ZeroDate()), "");
}

TEST(XmlElements, Readers) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(
      "<Request><R><UserId>42</UserId><Amount>1234.56</Amount><Comma>12,5</Comma><Two>1.2.3</Two>"
      "<Date>2024-01-31</Date><BadDate>2024-02-30</BadDate><Loose>2024x01y31 12:00</Loose>"
      "<Yes>true</Yes><Upper>TRUE</Upper><Empty/><Name>Čas &amp; denar</Name>"
      "<SfVp>1</SfVp><SfVp></SfVp><SfVp>3</SfVp><Code>O'Neil</Code><Nested><UserId>7</UserId></"
      "Nested>"
      "</R></Request>"));
  const pugi::xml_node r = doc.child("Request").child("R");
  const DateTime dflt = DateTime::FromDate(2000, 1, 1);
  // NodeText decodes entities. A missing child, or an empty name, gives the default, but an empty
  // element gives "".
  EXPECT_EQ(NodeText(r, "Name", "d"), "Čas & denar");
  EXPECT_EQ(NodeText(r, "Missing", "d"), "d");
  EXPECT_EQ(NodeText(r, "", "d"), "d");
  EXPECT_EQ(NodeText(r, "Empty", "d"), "");
  // The 42 comes from R's own UserId, not the 7 inside Nested. Text that is not an integer, or is
  // empty, gives the default.
  EXPECT_EQ(NodeInt(r, "UserId", -1), 42);
  EXPECT_EQ(NodeInt(r, "Amount", -1), -1);
  EXPECT_EQ(NodeInt(r, "Empty", -1), -1);
  // A comma is accepted as the decimal point. Two dots, or letters, give the default.
  EXPECT_DOUBLE_EQ(NodeFloat(r, "Amount", -1), 1234.56);
  EXPECT_DOUBLE_EQ(NodeFloat(r, "Comma", -1), 12.5);
  EXPECT_DOUBLE_EQ(NodeFloat(r, "Two", -1), -1);
  EXPECT_DOUBLE_EQ(NodeFloat(r, "Name", -1), -1);
  // An impossible date gives the default. "2024x01y31 12:00" still yields 31 January 2024, with
  // any separator and a trailing time.
  EXPECT_EQ(NodeDate(r, "Date", dflt), DateTime::FromDate(2024, 1, 31));
  EXPECT_EQ(NodeDate(r, "BadDate", dflt), dflt);
  EXPECT_EQ(NodeDate(r, "Loose", dflt), DateTime::FromDate(2024, 1, 31));
  EXPECT_EQ(NodeDate(r, "Empty", dflt), dflt);
  EXPECT_TRUE(NodeBool(r, "Yes", false));
  EXPECT_FALSE(NodeBool(r, "Upper", false));  // exact lower case only
  EXPECT_TRUE(NodeBool(r, "Missing", true));
  // Non-empty values of every matching child are quoted and joined with commas, and apostrophes
  // are doubled. A missing element gives the default.
  EXPECT_EQ(NodeList(r, "SfVp", "d"), "'1','3'");
  EXPECT_EQ(NodeList(r, "Code", "d"), "'O''Neil'");
  EXPECT_EQ(NodeList(r, "Missing", "d"), "d");
}

}  // namespace
}  // namespace radod::datapacket
