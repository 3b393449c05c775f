// Derived fields of contract rows.
#include "domain/contracts/contract_derived_fields.h"

#include <map>
#include <set>

#include "common/clock.h"
#include "data/db/connection.h"
#include "data/db/numbered_params.h"
#include "domain/clients/derived_rows.h"
#include "domain/clients/name_text.h"

namespace radod::domain {
namespace {

using data::FieldDef;
using data::FieldType;
using data::Value;

FieldDef Text(const char* name, int size) { return {name, FieldType::String, size}; }

// The order of these fields is the index used in the filling lambda (d[0] to d[19]). Inserting or
// reordering fields needs the same change to every index there.
const std::vector<FieldDef>& ContractDerived() {
  static const std::vector<FieldDef> fields{Text("TxtNslLkp", 254),
                                            Text("ClaKdd", 2),
                                            Text("PooNzvLKP", 80),
                                            Text("PooImeLKP", 40),
                                            Text("PooNslLKP", 40),
                                            Text("PooDvsLKP", 10),
                                            Text("PooMtsLKP", 15),
                                            Text("NzvKrtBIS", 48),
                                            Text("SfDjvKratkoLKP", 20),
                                            Text("PogDesc", 50),
                                            Text("KrtKDDSfDjvKratkoLKP", 40),
                                            {"PogActive", FieldType::Boolean},
                                            {"SfBntPogBon", FieldType::Int32},
                                            {"SfBntTTPogBon", FieldType::Int32},
                                            Text("PogDMCLKPOpis", 20),
                                            Text("SfBntLkp", 20),
                                            Text("PogTTLKPOpis", 20),
                                            Text("SfBntTTLkp", 20),
                                            Text("SfTrgLkp", 80),
                                            Text("SfPogLkp", 80)};
  return fields;
}

// The OSB columns shown for an authorised person.
struct Person {
  std::string nzv, ime, nsl, dvs, mts;
};

// A null value becomes an empty string.
std::string Str(const Value& v) { return v.IsNull() ? std::string() : v.AsString(); }

// Clients named as authorised persons, from one read per 200 numbers.
std::map<int64_t, Person> ReadPersons(data::db::Connection& db, const std::set<int64_t>& ids) {
  std::map<int64_t, Person> persons;
  // Coming from a set, the numbers are unique and ascending, so each is bound once.
  const std::vector<int64_t> list(ids.begin(), ids.end());
  // Reads at most 200 numbers per statement. For example 450 numbers give reads of 200, 200 and
  // 50.
  constexpr size_t kChunk = 200;
  for (size_t start = 0; start < list.size(); start += kChunk) {
    const size_t end = std::min(list.size(), start + kChunk);
    data::db::Query q(db, "SELECT SfOsb, Nzv, Ime, Nsl, Dvs, Mts FROM OSB WHERE SfOsb IN (" +
                              data::db::NumberedParams("P", end - start) + ")");
    // Parameter names restart at P0 in each chunk, matching NumberedParams for that chunk's size.
    for (size_t i = start; i < end; ++i) q.Set("P" + std::to_string(i - start), list[i]);
    q.Open();
    // Numbers not found in OSB are simply absent from the map.
    while (q.Next())
      persons[q.Get(size_t{0}).AsInt()] = {Str(q.Get(size_t{1})), Str(q.Get(size_t{2})),
                                           Str(q.Get(size_t{3})), Str(q.Get(size_t{4})),
                                           Str(q.Get(size_t{5}))};
  }
  return persons;
}

// Reads every row of a two-column statement into a map keyed by an integer or by text. A later
// duplicate key overwrites the earlier one, and null names become empty.
template <typename Key>
std::map<Key, std::string> ReadNames(data::db::Connection& db, const char* sql) {
  std::map<Key, std::string> names;
  data::db::Query q(db, sql);
  q.Open();
  while (q.Next()) {
    const Value key = q.Get(size_t{0});
    if constexpr (std::is_same_v<Key, int64_t>)
      names[key.AsInt()] = Str(q.Get(size_t{1}));
    else
      names[Str(key)] = Str(q.Get(size_t{1}));
  }
  return names;
}

// Line breaks become ", " and carriage returns are dropped. For example "Ulica 1\r\nKraj" becomes
// "Ulica 1, Kraj".
std::string AddressLine(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n')
      out += ", ";
    else if (c != '\r')
      out += c;
  }
  return out;
}

}  // namespace

// Any other code, the empty one included, gives the empty string.
std::string ActivityDisplayName(std::string_view sfDjv) {
  if (sfDjv == "N") return "TRGOVANJE";
  if (sfDjv == "X") return "TRŽENJE SKLADOV";
  if (sfDjv == "U") return "GOSPODARJENJE";
  if (sfDjv == "L") return "LASTNI PORTFELJ";
  return {};
}

data::DataSet ContractRowsWithDerivedFields(const data::DataSet& rows, TPOGBONBODM& pogBon,
                                            codes::TBNTBODM& bnt) {
  // Column positions are looked up once for all rows. KRTKDD, DANPRP and SFTRG are checked for a
  // negative position before being read directly from row.values.
  const int idPogAt = IndexOf(rows, "IDPOG"), idPooAt = IndexOf(rows, "IDPOO"),
            txtNslAt = IndexOf(rows, "TXTNSL"), krtKddAt = IndexOf(rows, "KRTKDD"),
            nzvAt = IndexOf(rows, "NZV"), krtBisAt = IndexOf(rows, "KRTBIS"),
            sfDjvAt = IndexOf(rows, "SFDJV"), krtAt = IndexOf(rows, "KRT"),
            danPrpAt = IndexOf(rows, "DANPRP"), pogDmcAt = IndexOf(rows, "POGDMC"),
            pogTtAt = IndexOf(rows, "POGTT"), sfTrgAt = IndexOf(rows, "SFTRG"),
            sfPogAt = IndexOf(rows, "SFPOG");

  std::set<int64_t> pooIds;
  std::vector<int64_t> contractIds;
  for (const data::Row& row : rows.Rows()) {
    // A person number of 0 is skipped, and only positive contract numbers are passed to the tariff
    // lookup.
    if (const int64_t idPoo = IntAt(row, idPooAt); idPoo != 0) pooIds.insert(idPoo);
    if (const int64_t idPog = IntAt(row, idPogAt); idPog > 0) contractIds.push_back(idPog);
  }
  data::db::Connection& db = bnt.DM()->dbKiv();
  // With no person numbers OSB is not queried at all.
  const std::map<int64_t, Person> persons =
      pooIds.empty() ? std::map<int64_t, Person>() : ReadPersons(db, pooIds);
  // The tariffs of all contracts are fetched in one call rather than per row.
  const std::map<int64_t, TariffsInForce> tariffs = pogBon.TariffsInForceOf(contractIds);
  std::map<int64_t, std::string> marketNames;
  // Market names are read only when the rows carry SFTRG; contract kind names are always read.
  if (sfTrgAt >= 0) marketNames = ReadNames<int64_t>(db, "SELECT SfTrg, Nzv FROM TRG");
  const std::map<std::string, std::string> kindNames =
      ReadNames<std::string>(db, "SELECT SfPog, Nzv FROM SFPOG");
  // Today is taken once, so every row is judged against the same date.
  const DateTime today = Clock::Today();

  return WithDerivedFields(
      rows, ContractDerived(), [&](const data::Row& row, std::vector<Value>& d) {
        d[0] = TextOrNull(AddressLine(TextAt(row, txtNslAt)));
        // "DA" when KRTKDD is present and not null, otherwise "NE".
        d[1] = Value(krtKddAt >= 0 && !row.values[static_cast<size_t>(krtKddAt)].IsNull() ? "DA"
                                                                                          : "NE");
        // Fields 2 to 6 stay unset when the row's person is not in OSB.
        if (const auto person = persons.find(IntAt(row, idPooAt)); person != persons.end()) {
          d[2] = TextOrNull(person->second.nzv);
          d[3] = TextOrNull(person->second.ime);
          d[4] = TextOrNull(person->second.nsl);
          d[5] = TextOrNull(person->second.dvs);
          d[6] = TextOrNull(person->second.mts);
        }
        // The first 35 characters of NZV, then " - " and KRTBIS. For example NZV "ABC d.d." with
        // KRTBIS "ABCG" gives "ABC d.d. - ABCG".
        d[7] = TextOrNull(FirstCharacters(TextAt(row, nzvAt), 35) + " - " + TextAt(row, krtBisAt));
        const std::string sfDjv = TextAt(row, sfDjvAt);
        const std::string activity = ActivityDisplayName(sfDjv);
        d[8] = TextOrNull(activity);
        d[9] = TextOrNull(activity);
        // For activity "X" the prefix is KRT, otherwise KRTKDD. For example SFDJV "N" with KRTKDD
        // "AB" gives "AB TRGOVANJE".
        d[10] = TextOrNull((sfDjv == "X" ? TextAt(row, krtAt) : TextAt(row, krtKddAt)) + " " +
                           activity);
        const Value& danPrp = danPrpAt >= 0 ? row.values[static_cast<size_t>(danPrpAt)] : Value();
        // The contract is active when DANPRP is null or its date is after today. A contract whose
        // DANPRP falls today is already inactive.
        d[11] = Value(danPrp.IsNull() || danPrp.AsDateTime().DateOnly() > today);
        std::optional<int64_t> sfBnt, sfBntTT;
        if (const auto t = tariffs.find(IntAt(row, idPogAt)); t != tariffs.end()) {
          sfBnt = t->second.sfBnt;
          sfBntTT = t->second.sfBntTT;
          // Each tariff number is set only when the contract has it.
          if (sfBnt) d[12] = Value(*sfBnt);
          if (sfBntTT) d[13] = Value(*sfBntTT);
        }
        // The domestic-market fields are filled only for POGDMC "D". The tariff name is added only
        // when a domestic tariff exists, and GetBntNzv reads BNT once for the module.
        if (TextAt(row, pogDmcAt) == "D") {
          d[14] = Value("Domač trg");
          if (sfBnt) d[15] = TextOrNull(bnt.GetBntNzv(*sfBnt));
        }
        if (TextAt(row, pogTtAt) == "D") {
          d[16] = Value("Tuji trgi");
          if (sfBntTT) d[17] = TextOrNull(bnt.GetBntNzv(*sfBntTT));
        }
        // The market name is set only when SFTRG is not null and the market exists in TRG.
        if (sfTrgAt >= 0 && !row.values[static_cast<size_t>(sfTrgAt)].IsNull()) {
          const auto market = marketNames.find(IntAt(row, sfTrgAt));
          if (market != marketNames.end()) d[18] = TextOrNull(market->second);
        }
        // The contract kind is matched by the text of SFPOG; an unknown kind leaves d[19] unset.
        if (const auto kind = kindNames.find(TextAt(row, sfPogAt)); kind != kindNames.end())
          d[19] = TextOrNull(kind->second);
      });
}

}  // namespace radod::domain
