// Plain rows are read straight from the packet text: every text must load exactly as it does
// when its rows go through the document tree, which an empty comment at the start of ROWDATA
// forces without changing what the packet means.
#include "datapacket/plain_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/errors.h"
#include "datapacket/packet_reader.h"
#include "datapacket/packet_writer.h"

namespace radod::datapacket {
namespace {

using data::DataSet;
using data::FieldDef;
using data::FieldType;
using data::Value;

// Where a case's text gets the comment that sends its rows through the document tree.
constexpr std::string_view kTreeMark = "{tree}";

// The outcome is a string so that a refusal, stored by its error name, can be compared directly
// with the refusal on the other path.
struct Loaded {
  std::string outcome;  // "loaded", "not loaded" or the refusal
  DataSet dataSet;
};

// Only RadodError is caught and turned into an outcome. Any other exception escapes and fails the
// test. The data set is returned in whatever state LoadPacket left it.
Loaded Load(std::string_view text, const PacketLimits& limits) {
  Loaded result;
  try {
    result.outcome = LoadPacket(text, result.dataSet, limits) ? "loaded" : "not loaded";
  } catch (const RadodError& e) {
    result.outcome = e.Name();
  }
  return result;
}

// The sizes are asserted first so that indexing b stays in range. Originals are compared only
// after both rows are shown to have one, or both to lack one.
void ExpectSameRows(const std::vector<data::Row>& a, const std::vector<data::Row>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t r = 0; r < a.size(); ++r) {
    EXPECT_EQ(a[r].state, b[r].state) << "row " << r;
    EXPECT_EQ(a[r].values, b[r].values) << "row " << r;
    ASSERT_EQ(a[r].original != nullptr, b[r].original != nullptr) << "row " << r;
    if (a[r].original) EXPECT_EQ(*a[r].original, *b[r].original) << "row " << r;
  }
}

// Loads the text (with the mark removed) and the text with the comment at the mark, and expects
// the same outcome and the same data set.
void ExpectLoadsAsTheTree(const std::string& marked, PacketLimits limits = {}) {
  // Stop the case when a text lacks the mark; otherwise erase and replace below would be handed
  // std::string::npos.
  const size_t mark = marked.find(kTreeMark);
  ASSERT_NE(mark, std::string::npos) << marked;
  // Both copies start from the marked text. "plain" loses the mark, and "tree" gets an empty
  // comment in its place: "<ROWDATA>{tree}<ROW/>" becomes "<ROWDATA><ROW/>" and
  // "<ROWDATA><!----><ROW/>".
  std::string plain = marked, tree = marked;
  plain.erase(mark, kTreeMark.size());
  tree.replace(mark, kTreeMark.size(), "<!---->");
  // The six-character mark becomes a seven-character comment, so the tree text is the longer one
  // by one byte. Raising maxBytes to its size keeps a byte limit from refusing one text and not
  // the other.
  limits.maxBytes = std::max(limits.maxBytes, tree.size());
  const Loaded a = Load(plain, limits);
  const Loaded b = Load(tree, limits);
  // The first 300 characters of the plain text name the failing case in the test output.
  SCOPED_TRACE(plain.substr(0, 300));
  // If the outcomes differ, the data sets are not compared, since they would differ anyway.
  ASSERT_EQ(a.outcome, b.outcome);
  EXPECT_EQ(a.dataSet.Active(), b.dataSet.Active());
  ASSERT_EQ(a.dataSet.FieldCount(), b.dataSet.FieldCount());
  // Fields are compared by name and type only.
  for (int i = 0; i < a.dataSet.FieldCount(); ++i) {
    EXPECT_EQ(a.dataSet.Fields()[i].name, b.dataSet.Fields()[i].name);
    EXPECT_EQ(a.dataSet.Fields()[i].type, b.dataSet.Fields()[i].type);
  }
  EXPECT_EQ(a.dataSet.Params(), b.dataSet.Params());
  ExpectSameRows(a.dataSet.Rows(), b.dataSet.Rows());
  ExpectSameRows(a.dataSet.DeletedRows(), b.dataSet.DeletedRows());
}

// The four fields of kHead (Id, Nzv, Znesek and Dan) are the attribute names that the row cases
// below use.
const std::string kHead =
    "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
    "<FIELD attrname=\"Id\" fieldtype=\"i4\"/><FIELD attrname=\"Nzv\" fieldtype=\"string\" "
    "WIDTH=\"40\"/><FIELD attrname=\"Znesek\" fieldtype=\"r8\"/><FIELD attrname=\"Dan\" "
    "fieldtype=\"date\"/></FIELDS><PARAMS LCID=\"1060\"/></METADATA>";
const std::string kTail = "</DATAPACKET>";

TEST(PlainRows, HandWrittenRowsLoadAsThroughTheTree) {
  // Each text sits directly inside ROWDATA. The cases cover whitespace, attribute case and order,
  // duplicate and unknown attributes, bad values, row states, character references, NUL bytes,
  // nested and foreign nodes, and broken tags. No result is expected of any case beyond the two
  // paths agreeing.
  const std::string rows[] = {
      R"(<ROW Id="1" Nzv="a" Znesek="1.5" Dan="20240131"/><ROW Id="2"/>)",
      "<ROW Id=\"1\"/>\r\n<ROW Id=\"2\"/>\t <ROW Id=\"3\"/>\n",
      R"(<ROW Id="1" />)",
      R"(<ROW  Id="1"/>)",
      R"(<ROW/><ROW/>)",
      "",
      "\r\n",
      R"(<ROW nzv="mala" ID="7"/>)",
      R"(<ROW Dan="20240131" Id="3" Nzv="x"/>)",
      R"(<ROW Id="1" Id="2"/>)",
      R"(<ROW Id="1" Tuje="x"/>)",
      R"(<ROW Id="x"/>)",
      R"(<ROW Id="99999999999"/>)",
      R"(<ROW Dan="20240230"/>)",
      R"(<ROW Znesek=""/>)",
      R"(<ROW Nzv=""/>)",
      R"(<ROW RowState="4" Id="1"/><ROW RowState="1" Id="2"/><ROW RowState="8" Id="3"/>)",
      R"(<ROW RowState="1" Id="2"/><ROW RowState="2" Id="3"/><ROW RowState="x" Id="4"/>)",
      R"(<ROW rowstate="4" Id="1"/>)",
      R"(<ROW Nzv="&lt;&gt;&amp;&apos;&quot;&#013;&#010;&#009;&#092;"/>)",
      R"(<ROW Nzv="&#65;&#0065;&#1;&#127;&#128;&#200;&#x41;&#X41;&#;&#65"/>)",
      R"(<ROW Nzv="a&#0;b"/>)",
      R"(<ROW Nzv="a > b ' c"/>)",
      R"(<ROW Nzv='enojni'/>)",
      R"(<ROW Nzv = "presledki"/>)",
      R"(<ROW Nzv="a"Id="1"/>)",
      R"(<ROW Nzv="a<b"/>)",
      R"(<ROW Nzv="nezaprt/>)",
      std::string("<ROW Nzv=\"a") + '\0' + "b\"/>",
      "<ROW Nzv=\"\xC4\x8C\xC5\xA1\"/>",
      R"(<ROW Id="1"></ROW>)",
      R"(<ROW Id="1"><X/></ROW>)",
      R"(<ROW Id="1"/><!-- opomba --><ROW Id="2"/>)",
      R"(<ROW Id="1"/><?pi x?><ROW Id="2"/>)",
      R"(<ROW Id="1"/><![CDATA[x]]><ROW Id="2"/>)",
      R"(<ROW Id="1"/>besedilo<ROW Id="2"/>)",
      R"(<ROW Id="1"/><VRSTICA Id="2"/>)",
      R"(<ROW X:Y="1"/>)",
      R"(<ROW Id="1"/)",
      R"(<ROW Id="1">)",
      R"(<ROWS Id="1"/>)",
  };
  // Each row text is loaded twice: alone, and followed by a second ROWDATA block. Whatever the
  // loader does after the first block must then also match.
  for (const std::string& row : rows) {
    ExpectLoadsAsTheTree(kHead + "<ROWDATA>" + std::string(kTreeMark) + row + "</ROWDATA>" + kTail);
    ExpectLoadsAsTheTree(kHead + "<ROWDATA>" + std::string(kTreeMark) + row + "</ROWDATA>" +
                         "<ROWDATA><ROW Id=\"9\"/></ROWDATA>" + kTail);
  }
}

TEST(PlainRows, TextsAroundTheRowsLoadAsThroughTheTree) {
  const std::string rows = R"(<ROW Id="1" Nzv="a"/><ROW Id="2"/>)";
  const std::string mark(kTreeMark);
  // These cases vary the text outside the rows: comments holding ROWDATA tags, text after the
  // root, a missing end tag, ROWDATA placed before or inside METADATA, another root name, field
  // names differing only in case, an unknown field type, odd attribute names, entities in PARAMS
  // and a DOCTYPE.
  const std::string cases[] = {
      kHead + "<!-- <ROWDATA> --><ROWDATA>" + mark + rows + "</ROWDATA>" + kTail,
      kHead + "<ROWDATA>" + mark + rows + "</ROWDATA><!-- </ROWDATA> -->" + kTail,
      kHead + "<ROWDATA>" + mark + rows + "</ROWDATA></DATAPACKET><ROWDATA></ROWDATA>",
      kHead + "<ROWDATA>" + mark + rows + "</ROWDATA>",
      kHead + "<ROWDATA>" + mark + rows + "</ROWDATA></DATAPACKET>trailing",
      kHead + "<ROWDATA>" + mark + rows + "</ROWDATA ></DATAPACKET>",
      kHead + "<ROWDATA>" + mark + rows + "</ROWDATA></ROWDATA>" + kTail,
      kHead + "<ROWDATA>" + mark + rows + "</ROWDATA>" + kTail + "\0",
      "<DATAPACKET><ROWDATA>" + mark + rows +
          "</ROWDATA><METADATA><FIELDS>"
          "<FIELD attrname=\"Id\" fieldtype=\"i4\"/><FIELD attrname=\"Nzv\" "
          "fieldtype=\"string\"/></FIELDS></METADATA></DATAPACKET>",
      "<PAKET><METADATA><FIELDS><FIELD attrname=\"Id\" fieldtype=\"i4\"/></FIELDS></METADATA>"
      "<ROWDATA>" +
          mark + R"(<ROW Id="1"/>)" + "</ROWDATA></PAKET>",
      "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"Id\" fieldtype=\"i4\"/></FIELDS>"
      "<ROWDATA>" +
          mark + R"(<ROW Id="1"/>)" + "</ROWDATA></METADATA></DATAPACKET>",
      "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"Id\" fieldtype=\"i4\"/><FIELD "
      "attrname=\"ID\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA>" +
          mark + R"(<ROW Id="1"/>)" + "</ROWDATA></DATAPACKET>",
      "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"Id\" fieldtype=\"x9\"/></FIELDS>"
      "</METADATA><ROWDATA>" +
          mark + R"(<ROW Id="1"/>)" + "</ROWDATA></DATAPACKET>",
      "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"a b\" fieldtype=\"i4\"/></FIELDS>"
      "</METADATA><ROWDATA>" +
          mark + R"(<ROW a b="1"/>)" + "</ROWDATA></DATAPACKET>",
      "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"x:y\" fieldtype=\"i4\"/></FIELDS>"
      "</METADATA><ROWDATA>" +
          mark + R"(<ROW x:y="1"/>)" + "</ROWDATA></DATAPACKET>",
      "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"Id\" fieldtype=\"i4\"/></FIELDS>"
      "<PARAMS A=\"&amp;\" B=\"&foo;\"/></METADATA><ROWDATA>" +
          mark + R"(<ROW Id="1"/>)" + "</ROWDATA></DATAPACKET>",
      "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"Id\" fieldtype=\"i4\"/></FIELDS>"
      "<PARAMS A=\"&amp\"/></METADATA><ROWDATA>" +
          mark + R"(<ROW Id="1"/>)" + "</ROWDATA></DATAPACKET>",
      "<!DOCTYPE x><DATAPACKET><METADATA><FIELDS><FIELD attrname=\"Id\" fieldtype=\"i4\"/>"
      "</FIELDS></METADATA><ROWDATA>" +
          mark + R"(<ROW Id="1"/>)" + "</ROWDATA></DATAPACKET>",
  };
  for (const std::string& text : cases) ExpectLoadsAsTheTree(text);
}

TEST(PlainRows, LimitsApplyAsThroughTheTree) {
  std::string rows;
  // This builds 50 rows, with Id running from 0 to 49.
  for (int i = 0; i < 50; ++i) rows += "<ROW Id=\"" + std::to_string(i) + "\"/>";
  const std::string text =
      kHead + "<ROWDATA>" + std::string(kTreeMark) + rows + "</ROWDATA>" + kTail;
  const std::string empty = kHead + "<ROWDATA>" + std::string(kTreeMark) + "</ROWDATA>" + kTail;
  // ROW elements sit three levels deep (DATAPACKET, ROWDATA, ROW), so depths 1 to 3 put the limit
  // at or above the row level. The rowless text checks the same limits without rows.
  for (const int depth : {1, 2, 3}) {
    ExpectLoadsAsTheTree(text, {.maxDepth = depth});
    ExpectLoadsAsTheTree(empty, {.maxDepth = depth});
  }
  // The values 199, 200 and 201 bracket 200, which is the 50 rows times the four fields of kHead.
  for (const size_t cells : {199, 200, 201}) ExpectLoadsAsTheTree(text, {.maxCells = cells});
}

// Values of every kind, with nulls, for written packets.
Value RandomValue(FieldType type, std::mt19937_64& random) {
  // About one value in six is null.
  if (random() % 6 == 0) return Value();
  switch (type) {
    case FieldType::String:
    case FieldType::Memo: {
      // There are 16 pieces, matching random() % 16. They include markup characters, CR LF, a tab,
      // a backslash, two-byte UTF-8 letters and an empty piece. Each text joins zero to five of
      // them.
      static const char* pieces[] = {"Novak", " d.o.o.", "&", "<", ">", "\"", "'", "\r\n",
                                     "\t",    "\\",      "š", "Č", "=", ";",  "#", ""};
      std::string text;
      for (size_t n = random() % 6; n > 0; --n) text += pieces[random() % 16];
      return Value(text);
    }
    case FieldType::Int16:
      // Int16 values span -32768 to 32767. Word values span 0 to 65535. Int32 values keep the low
      // 32 bits of the random number, so both signs occur.
      return Value(static_cast<int64_t>(random() % 65536) - 32768);
    case FieldType::Word:
      return Value(static_cast<int64_t>(random() % 65536));
    case FieldType::Int32:
    case FieldType::AutoInc:
      return Value(static_cast<int64_t>(static_cast<int32_t>(random())));
    case FieldType::Int64:
      return Value(static_cast<int64_t>(random()));
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Fixed:
    case FieldType::FixedFmt:
      // A random number such as 1234567 gives 12345.67 with a random sign. Adding 0, 1/3 or 2/3
      // makes some of these values lack a short decimal form.
      return Value(static_cast<double>(random() % 10000000) / 100 * (random() % 2 ? 1 : -1) +
                   (random() % 3) / 3.0);
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
      // Years run from 1900 to 2099. Days stop at 28, so every month is valid. Half of the values
      // get a time of day under 86400000 ms, which is one day.
      return Value(DateTime::FromDate(1900 + random() % 200, 1 + random() % 12, 1 + random() % 28)
                       .AddMilliseconds(random() % 2 ? random() % 86400000 : 0));
    case FieldType::Boolean:
      return Value(random() % 2 == 0);
    case FieldType::Blob:
      return Value(data::Blob{std::to_string(random())});
  }
  // This is reached only for a type that no case lists, and it yields null.
  return Value();
}

TEST(PlainRows, WrittenPacketsLoadAsThroughTheTree) {
  const FieldType kinds[] = {
      FieldType::String,   FieldType::Int16, FieldType::Int32,    FieldType::Int64,
      FieldType::Word,     FieldType::Float, FieldType::Currency, FieldType::Fixed,
      FieldType::FixedFmt, FieldType::Date,  FieldType::Time,     FieldType::DateTime,
      FieldType::Boolean,  FieldType::Memo,  FieldType::Blob,     FieldType::AutoInc};
  // The fixed seed makes all 200 rounds repeat the same way on every run.
  std::mt19937_64 random(11);
  for (int round = 0; round < 200; ++round) {
    std::vector<FieldDef> fields;
    // Each round has 1 to 10 fields. About one in four names has a dot and a hyphen. The index
    // suffix keeps every name distinct.
    for (size_t i = 0, n = 1 + random() % 10; i < n; ++i)
      fields.push_back({(random() % 4 ? "F" : "Polje_z.dolgim-imenom") + std::to_string(i),
                        kinds[random() % 16], 20, static_cast<int>(random() % 4)});
    DataSet ds(fields);
    ds.Open();
    for (size_t r = 0, n = random() % 20; r < n; ++r) {
      std::vector<Value> row;
      for (const FieldDef& def : fields) row.push_back(RandomValue(def.type, random));
      ds.LoadRow(std::move(row));
    }
    // With at least three records, row 1 is edited and row 0 is deleted, so the data set holds an
    // edited and a deleted row when it is written.
    if (ds.RecordCount() > 2) {
      ds.MoveTo(1);
      ds.Edit();
      ds.Set(0, RandomValue(fields[0].type, random));
      ds.Post();
      ds.MoveTo(0);
      ds.Delete();
    }
    // Each data set is written both without and with the change log.
    for (const bool changeLog : {false, true}) {
      std::string text = WritePacket(ds, {.changeLog = changeLog});
      // "<ROWDATA>" is 9 characters long, so the mark lands right after the opening tag.
      text.insert(text.find("<ROWDATA>") + 9, kTreeMark);
      ExpectLoadsAsTheTree(text);
    }
  }
}

}  // namespace
}  // namespace radod::datapacket
