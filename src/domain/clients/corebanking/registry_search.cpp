// The registry-copy client search: conditions bound as parameters and built for each of the
// two tables, one count and one page query over the same union, and the result layout.
#include "domain/clients/corebanking/registry_search.h"

#include <charconv>
#include <optional>

#include "common/errors.h"
#include "common/text.h"
#include "data/query/uni_query.h"
#include "datapacket/packet_writer.h"
#include "domain/securities/derived_rows.h"
#include "domain/securities/stock_search.h"

namespace radod::domain::clients {
namespace {

using data::Value;

// The registry columns in the order both selects give them; a column that one table lacks is
// selected as a constant there.
const char* const kColumns[] = {
    "CLNT_ACTIV", "XNAME",      "MAT_ST",     "ID_NO",      "TAXNO",       "BIRTH_DTR",
    "PLACE_BIR",  "KMT_NSL",    "POST_AREA",  "POST_NAME",  "RES_COUNTRY", "ORG_COUNTRY",
    "EL_NSL",     "KLJ_ST",     "DVCZVZ_CD",  "SKIS_SIF",   "DJVSKD_SIF",  "CLNT_TYP",
    "FORENAME1",  "FORENAME2",  "TELEX",      "DOC_TY",     "ID_CARDNO",   "ID_CITY",
    "ID_DATE",    "ID_END_DAT", "CR_TLF_MOB", "EK_DOL_OCE", "EK_IME_AGE",  "EK_DAT_OCE",
    "LEI",        "LEI_DAT",    "MIFID",      "MIFID_DAT",  "IPREMIUM"};

// Both selects list the same columns in kColumns order, so the UNION lines them up. Companies
// (persons false) select '' for the forenames and NULL for the identity-document columns and
// IPREMIUM. Persons select NULL for the three EK_ columns. The text ends in FROM, so the caller
// appends the table.
std::string ColumnList(bool persons) {
  std::string text = "SELECT\n";
  bool first = true;
  for (const char* column : kColumns) {
    const std::string name = column;
    std::string item = name;
    if (!persons) {
      if (name == "FORENAME1" || name == "FORENAME2") item = "'' as " + name;
      if (name == "DOC_TY" || name == "ID_CARDNO" || name == "ID_CITY" || name == "ID_DATE" ||
          name == "ID_END_DAT" || name == "IPREMIUM")
        item = "NULL AS " + name;
    } else if (name == "EK_DOL_OCE" || name == "EK_IME_AGE" || name == "EK_DAT_OCE") {
      item = "NULL AS " + name;
    }
    text += (first ? "" : ",\n") + item;
    first = false;
  }
  return text + "\nFROM";
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx). "Ž", two bytes, counts as 1,
// so the one-letter checks hold for non-ASCII names.
size_t CharacterCount(const std::string& text) {
  size_t count = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

// The whole text must be the integer: "", "12a" and " 12" give nullopt, and since std::from_chars
// takes no leading '+', "+12" does too.
std::optional<int64_t> IntegerOf(std::string_view text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Holds one WHERE text per table, built in parallel so that both halves of the union apply the
// same search, plus the named parameters both share.
struct Condition {
  std::string companies;  // KOMITENT_CPY
  std::string persons;    // KOMITENT_PER
  std::vector<std::pair<std::string, Value>> params;
  void Add(const std::string& both) { Add(both, both); }
  void Add(const std::string& company, const std::string& person) {
    companies += (companies.empty() ? "" : " AND ") + company;
    persons += (persons.empty() ? "" : " AND ") + person;
  }
};

Condition BuildCondition(const RegistrySearch& search) {
  Condition condition;
  // A tax number is found whether the registry holds it with the country prefix or without.
  std::string taxNumber = search.dvs;
  // Example: "SI12345678" and "12345678" both bind DVS "12345678" and DVSSI "SI12345678". Text
  // that is not an integer after the prefix binds "0" and "SI0". Leading zeros are lost in the
  // round trip through an integer.
  if (taxNumber.size() > 2 && ToUpperAscii(taxNumber.substr(0, 2)) == "SI")
    taxNumber = taxNumber.substr(2);
  const std::string taxDigits = std::to_string(IntegerOf(taxNumber).value_or(0));
  const std::string taxCondition = "TAXNO IN (:DVS, :DVSSI)";
  if (!search.dvs.empty()) {
    condition.params.emplace_back("DVS", taxDigits);
    condition.params.emplace_back("DVSSI", "SI" + taxDigits);
  }
  if (!search.krtBnk.empty()) condition.params.emplace_back("KRTBNK", search.krtBnk);
  // With both a customer number and a tax number, a row matching either one is found.
  if (!search.krtBnk.empty() && !search.dvs.empty()) {
    condition.Add("( KLJ_ST = :KRTBNK OR " + taxCondition + " )");
  } else if (!search.krtBnk.empty()) {
    condition.Add("KLJ_ST = :KRTBNK");
  } else if (!search.dvs.empty()) {
    condition.Add(taxCondition);
  }
  // A name takes part only from two characters on. One character is rejected earlier by
  // SearchRegistry, and none leaves the name out.
  const bool byIme = CharacterCount(search.ime) >= 2;
  const bool byNzv = CharacterCount(search.nzv) >= 2;
  if (byIme && byNzv) {
    // Surname first, then a word that begins with the first name ("Novak Janez").
    condition.Add("XNAME LIKE :XNAME ESCAPE '!'");
    condition.params.emplace_back("XNAME",
                                  securities::LiteralLikePattern(search.nzv, false, true) + " " +
                                      securities::LiteralLikePattern(search.ime, false, true));
  } else if (byIme || byNzv) {
    condition.Add("XNAME LIKE :XNAME ESCAPE '!'");
    condition.params.emplace_back(
        "XNAME", securities::LiteralLikePattern(byIme ? search.ime : search.nzv, false, true));
  }
  if (!search.mts.empty()) {
    // The personal number is compared with MAT_ST for companies and with ID_NO for persons.
    condition.Add("MAT_ST = :MTS", "ID_NO = :MTS");
    condition.params.emplace_back("MTS", search.mts);
  }
  return condition;
}

// Only rows whose trimmed CLNT_ACTIV is 'ACTIV' are selected; UNION drops duplicate rows.
std::string UnionOf(const Condition& condition) {
  return ColumnList(false) + " KOMITENT_CPY WHERE " + condition.companies +
         " AND TRIM(CLNT_ACTIV)='ACTIV' " + " UNION " + ColumnList(true) + " KOMITENT_PER WHERE " +
         condition.persons + " AND TRIM(CLNT_ACTIV)='ACTIV' ";
}

// The field order matches the values LoadRow receives in SearchRegistry; the two PODST fields are
// narrowed to Int16.
std::vector<data::FieldDef> ResultFields() {
  using domain::DateField;
  using domain::IntField;
  using domain::TextField;
  data::FieldDef identPodst = IntField("IDENT_PODST");
  identPodst.type = data::FieldType::Int16;
  data::FieldDef mtsPodst = IntField("MTS_ZASEBNIK_PODST");
  mtsPodst.type = data::FieldType::Int16;
  return {IntField("KRTBNK"),
          TextField("NZV", 128),
          IntField("DVS"),
          TextField("MTS", 13),
          IntField("IDENT_ST"),
          IntField("MTS_ZASEBNIK"),
          identPodst,
          mtsPodst,
          TextField("KLJ_ST", 15),
          TextField("XNAME", 100),
          TextField("MAT_ST", 15),
          TextField("ID_NO", 20),
          TextField("TAXNO", 15),
          DateField("BIRTH_DTR"),
          TextField("KMT_NSL", 100),
          TextField("POST_AREA", 6),
          TextField("POST_NAME", 60),
          TextField("RES_COUNTRY", 50),
          TextField("EL_NSL", 100),
          TextField("DVCZVZ_CD", 2),
          TextField("SKIS_SIF", 5),
          TextField("DJVSKD_SIF", 6),
          TextField("CLNT_ACTIV", 5),
          TextField("STATUS", 10)};
}

}  // namespace

// Example: "12345678" and "si12345678" give 12345678; "SI" alone, "DE123" and "12 34" give
// nullopt.
std::optional<int64_t> TaxNumberValue(const std::string& taxNo) {
  if (auto value = IntegerOf(taxNo)) return value;
  if (taxNo.size() >= 2 && ToUpperAscii(taxNo.substr(0, 2)) == "SI")
    return IntegerOf(std::string_view(taxNo).substr(2));
  return std::nullopt;
}

RegistryPage SearchRegistry(data::pool::TDM& dm, const RegistrySearch& search, bool liveLookupOn) {
  // The search is refused while live lookup is on. A one-character surname or first name raises a
  // warning, while empty names are allowed.
  if (liveLookupOn) throw RadodError(ec::CoreBankingSearchNotAvailable);
  if (CharacterCount(search.nzv) == 1) throw RadodError(ec::WarningNaziv);
  if (CharacterCount(search.ime) == 1) throw RadodError(ec::WarningIme);

  RegistryPage result;
  const Condition condition = BuildCondition(search);
  // Without any condition (no number, tax number, two-character name or MTS), an unsearched empty
  // result is returned without querying.
  if (condition.companies.empty()) return result;
  result.searched = true;
  const std::string unionText = UnionOf(condition);

  data::query::TDMQuery count(&dm.dbKiv(), "qRegistryCount");
  count.SetSQL("SELECT COUNT(*) AS RECORDCOUNT FROM (" + unionText + ") R");
  for (const auto& [name, value] : condition.params) count.SetParam(name, value);
  count.Open();
  result.count = count.Get("RECORDCOUNT").AsInt();
  count.Close();
  if (result.count == 0) return result;
  // Rounds up, so one row beyond a full page makes another page.
  result.pages = (result.count + kRegistryPageSize - 1) / kRegistryPageSize;

  // A missing or unparsable page, or any page ≤ 1, starts at row 0; page 3 skips 2 ×
  // kRegistryPageSize rows.
  const int64_t page = IntegerOf(Trim(search.page)).value_or(0);
  const int64_t skip = page > 1 ? (page - 1) * kRegistryPageSize : 0;
  // Customer number completes the order so that pages neither repeat nor skip a customer.
  const bool byNumberAndTax = !search.krtBnk.empty() && !search.dvs.empty();
  data::query::TDMQuery rows(&dm.dbKiv(), "qRegistry");
  rows.SetSQL("SELECT * FROM (\n" + unionText + "\n) R\n" +
              (byNumberAndTax ? "ORDER BY KLJ_ST, XNAME" : "ORDER BY XNAME, KLJ_ST") + "\nLIMIT " +
              std::to_string(kRegistryPageSize) + " OFFSET " + std::to_string(skip));
  for (const auto& [name, value] : condition.params) rows.SetParam(name, value);
  rows.Open();

  data::DataSet out(ResultFields());
  out.Open();
  for (const data::Row& row : rows.Rows()) {
    const SourceRow customer(rows, row);
    const std::string kljSt = customer.Text("KLJ_ST");
    const std::string activ(Trim(customer.Text("CLNT_ACTIV")));
    // KRTBNK and DVS are null when the trimmed text is not a plain integer. IDENT_ST and
    // MTS_ZASEBNIK stay null, and both PODST fields are 0.
    const auto krtBnk = IntegerOf(Trim(kljSt));
    const auto dvs = TaxNumberValue(std::string(Trim(customer.Text("TAXNO"))));
    out.LoadRow({krtBnk ? Value(*krtBnk) : Value(),
                 customer["XNAME"],
                 dvs ? Value(*dvs) : Value(),
                 customer["MAT_ST"],
                 Value(),
                 Value(),
                 Value(0),
                 Value(0),
                 customer["KLJ_ST"],
                 customer["XNAME"],
                 customer["MAT_ST"],
                 customer["ID_NO"],
                 customer["TAXNO"],
                 customer["BIRTH_DTR"],
                 customer["KMT_NSL"],
                 customer["POST_AREA"],
                 customer["POST_NAME"],
                 customer["RES_COUNTRY"],
                 customer["EL_NSL"],
                 customer["DVCZVZ_CD"],
                 customer["SKIS_SIF"],
                 customer["DJVSKD_SIF"],
                 customer["CLNT_ACTIV"],
                 Value(activ == "ACTIV" ? "AKTIVEN" : "NEAKTIVEN")});
  }
  rows.Close();
  result.packet = PacketOrEmpty(out);
  return result;
}

}  // namespace radod::domain::clients
