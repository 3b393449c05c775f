// The questionnaire form, the client's answers and the computed profile as data packets.
#include <algorithm>
#include <map>
#include <set>

#include "common/clock.h"
#include "common/text.h"
#include "data/query/uni_query.h"
#include "datapacket/packet_writer.h"
#include "domain/investor/profil_bodm.h"
#include "security/rights/rgt_bodm.h"

namespace radod::domain::investor {
namespace {

using data::DataSet;
using data::FieldDef;
using data::FieldType;
using data::Value;

// Classes are numbered from the lowest; class 1 stands in where no class was reached.
constexpr int64_t kLowestClass = 1;

// Builds the definition of a text column of the given size; the data packet writers use these
// definitions for the column types and widths of the packets this file returns.
FieldDef Text(std::string name, int size) {
  return FieldDef{std::move(name), FieldType::String, size};
}
FieldDef Integer(std::string name) { return FieldDef{std::move(name), FieldType::Int32}; }

std::string PacketOf(const DataSet& rows) { return datapacket::WritePacket(rows); }

// Name of the class with the given id, or an empty string when no such class row exists.
std::string ClassName(data::db::Connection& db, int64_t idRazreda) {
  data::db::Query q(db, "SELECT NAZIV FROM PROFILI_RAZREDI WHERE ID_RAZREDA = :ID_RAZREDA");
  q.Set("ID_RAZREDA", idRazreda);
  q.Open();
  return q.Next() ? q.Get(size_t{0}).AsString() : std::string();
}

// The stored questionnaire's head: points, class, declarations and class name.
struct StoredQuestionnaire {
  // All five are kept as raw values, so NULL columns reach the packet as NULL; razred comes from a
  // left join and is NULL when the stored class id has no class row.
  Value tocke, idRazreda, bp, inv, razred;
};

// Returns nullopt for an id of zero or below, without querying, and also when no questionnaire row
// has the id.
std::optional<StoredQuestionnaire> ReadQuestionnaireHead(data::db::Connection& db,
                                                         int64_t idVprasalnik) {
  if (idVprasalnik <= 0) return std::nullopt;
  data::db::Query q(db,
                    "SELECT V.TOCKE, V.ID_RAZREDA, V.BP, V.INV, R.NAZIV FROM OSB_VPRASALNIK V "
                    "LEFT OUTER JOIN PROFILI_RAZREDI R ON R.ID_RAZREDA = V.ID_RAZREDA "
                    "WHERE V.ID_VPRASALNIK = :ID_VPRASALNIK");
  q.Set("ID_VPRASALNIK", idVprasalnik);
  q.Open();
  if (!q.Next()) return std::nullopt;
  return StoredQuestionnaire{q.Get("TOCKE"), q.Get("ID_RAZREDA"), q.Get("BP"), q.Get("INV"),
                             q.Get("NAZIV")};
}

// One option of a question with the question's columns.
struct OptionRow {
  // Columns 0 to 5 come from the option, columns 6 to 10 from its question; the positional reads
  // in ReadOptions rely on this order matching the SELECT list.
  Value idOdgovor, naziv, idVprasanja, preskociVprasanje, preskociIdVprasanje, tekstOdg;
  Value zapStevilka, odprtoVpr, vecOdgovorov, idGrupe, idSkupineFin;
};

// With onlyInUse, only questions with no validity date or one after today are read, in the
// questions' order number; otherwise every option of every question is read, ordered by question
// id and option id.
std::vector<OptionRow> ReadOptions(data::db::Connection& db, bool onlyInUse) {
  std::string sql =
      "SELECT O.ID_ODGOVOR, O.NAZIV, O.ID_VPRASANJA, O.PRESKOCI_VPRASANJE, "
      "O.PRESKOCI_ID_VPRASANJE, "
      "O.TEKST_ODG, V.ZAP_STEVILKA, V.ODPRTO_VPR, V.VEC_ODGOVOROV, V.ID_GRUPE, V.ID_SKUPINE_FIN "
      "FROM PROFILI_ODGOVORI O JOIN PROFILI_VPRASANJA V ON V.ID_VPRASANJA = O.ID_VPRASANJA ";
  sql += onlyInUse ? "WHERE (V.DATUM_VELJAVE IS NULL OR V.DATUM_VELJAVE > :DAN) "
                     "ORDER BY V.ZAP_STEVILKA, O.ID_VPRASANJA, O.ID_ODGOVOR"
                   : "ORDER BY O.ID_VPRASANJA, O.ID_ODGOVOR";
  data::db::Query q(db, sql);
  if (onlyInUse) q.Set("DAN", Clock::Today());
  q.Open();
  std::vector<OptionRow> rows;
  while (q.Next()) {
    rows.push_back({q.Get(size_t{0}), q.Get(size_t{1}), q.Get(size_t{2}), q.Get(size_t{3}),
                    q.Get(size_t{4}), q.Get(size_t{5}), q.Get(size_t{6}), q.Get(size_t{7}),
                    q.Get(size_t{8}), q.Get(size_t{9}), q.Get(size_t{10})});
  }
  return rows;
}

// The eight columns both the empty form and the answered form start with; CHECKED and ODGOVOR
// carry the chosen mark and the typed text, so LoadRow callers must pass values in exactly this
// order.
std::vector<FieldDef> OptionFields() {
  return {Integer("ID_ODGOVOR"),
          Text("NAZIV", 250),
          Integer("ID_VPRASANJA"),
          Text("PRESKOCI_VPRASANJE", 1),
          Integer("PRESKOCI_ID_VPRASANJE"),
          Text("TEKST_ODG", 1),
          Text("CHECKED", 10),
          Text("ODGOVOR", 500)};
}

// The empty form: the options of the questions in use today, nothing chosen.
std::string EmptyForm(data::db::Connection& db) {
  // The five question columns are appended after the eight option columns, which is why the
  // LoadRow below passes two empty values for CHECKED and ODGOVOR before the question's own
  // columns.
  std::vector<FieldDef> fields = OptionFields();
  for (FieldDef def : {Integer("ZAP_STEVILKA"), Text("ODPRTO_VPR", 1), Text("VEC_ODGOVOROV", 1),
                       Integer("ID_GRUPE"), Integer("ID_SKUPINE_FIN")})
    fields.push_back(std::move(def));
  DataSet form(fields);
  form.Open();
  for (const OptionRow& o : ReadOptions(db, true))
    form.LoadRow({o.idOdgovor, o.naziv, o.idVprasanja, o.preskociVprasanje, o.preskociIdVprasanje,
                  o.tekstOdg, Value(), Value(), o.zapStevilka, o.odprtoVpr, o.vecOdgovorov,
                  o.idGrupe, o.idSkupineFin});
  return PacketOf(form);
}

// MAX over no rows still yields one row, so a client without questionnaires gives a NULL id here;
// the 0 fallback covers the case where Next finds no row at all.
int64_t LatestQuestionnaire(data::db::Connection& db, int64_t sfOsb) {
  data::db::Query q(db, "SELECT MAX(ID_VPRASALNIK) AS ID FROM OSB_VPRASALNIK WHERE SFOSB = :SFOSB");
  q.Set("SFOSB", sfOsb);
  q.Open();
  return q.Next() ? q.Get(size_t{0}).AsInt() : 0;
}

}  // namespace

// Group headings and questions in one packet: each group row has ID_VPRASANJA 0 and ZAP_STEVILKA
// -1, so after ordering by group and order number it comes right before its group's questions.
std::string TPROFILBODM::GetProfilVpr() {
  data::query::TDMQuery query(&DM()->dbKiv(), "qProfilVpr");
  query.AddSQL(
      "select 0 as ID_VPRASANJA, -1 as ZAP_STEVILKA, NAZIV, ' ' as ODPRTO_VPR,  ' ' as "
      "VEC_ODGOVOROV,  ID_GRUPE, ' ' "
      "as SFRGTW, ' ' as OPTIONAL from GRUPE_VPRASANJ");
  query.AddSQL("UNION");
  query.AddSQL(
      "select ID_VPRASANJA, ZAP_STEVILKA, NAZIV, ODPRTO_VPR, VEC_ODGOVOROV, ID_GRUPE, SFRGTW, "
      "OPTIONAL from "
      "PROFILI_VPRASANJA");
  // Only questions still valid today are listed; the group rows from the first half of the UNION
  // have no such filter.
  query.AddSQL("WHERE (DATUM_VELJAVE IS NULL OR DATUM_VELJAVE>CURRENT_DATE)");
  query.AddSQL("order by ID_GRUPE, ZAP_STEVILKA");
  query.Open();

  std::vector<FieldDef> fields = query.Fields();
  // ISENABLED is added after the query's own columns, so each loaded row is the query row plus one
  // value at the end.
  fields.push_back(FieldDef{"ISENABLED", FieldType::Boolean});
  DataSet form(fields);
  form.Open();
  security::TRGTBODM rights(DM());
  const int sfrgtw = query.FieldIndex("SFRGTW");
  for (const data::Row& row : query.Rows()) {
    std::vector<Value> values = row.values;
    const std::string right(Trim(values[sfrgtw].AsString()));
    // A question without a required right is always enabled; otherwise it is enabled only when the
    // current user holds that right.
    values.emplace_back(right.empty() || rights.CheckRight(right, false));
    form.LoadRow(std::move(values));
  }
  query.Close();
  return PacketOf(form);
}

// idVprasalnik only decides whether to show answers; the answers shown are those of the client's
// highest questionnaire id, whatever id was passed. Any missing client, id or stored questionnaire
// yields the empty form instead.
std::string TPROFILBODM::GetProfilOdg(int64_t sfOsb, int64_t idVprasalnik) {
  data::db::Connection& db = DM()->dbKiv();
  const int64_t latest = sfOsb > 0 && idVprasalnik > 0 ? LatestQuestionnaire(db, sfOsb) : 0;
  if (latest <= 0) return EmptyForm(db);
  const std::vector<OptionRow> options = ReadOptions(db, false);
  // With no options configured at all there is nothing to mark, so the empty form of today's
  // questions is returned.
  if (options.empty()) return EmptyForm(db);

  // What the latest questionnaire stored: chosen options and typed texts by question.
  std::set<std::pair<int64_t, int64_t>> chosen;
  // Keyed by (question, option). Because rows come in ID_OSB_ODGOVORI order, a later row
  // overwrites an earlier one: typedByQuestion ends up with the last text stored for each
  // question.
  std::map<std::pair<int64_t, int64_t>, Value> typedByOption;
  std::map<int64_t, Value> typedByQuestion;
  {
    data::db::Query q(db,
                      "SELECT Q.ID_VPRASANJA, A.ID_ODGOVOR, A.ODGOVOR FROM OSB_VPRASANJE Q "
                      "JOIN OSB_ODGOVORI A ON A.ID_OSB_VPRASANJE = Q.ID_OSB_VPRASANJE "
                      "WHERE Q.ID_VPRASALNIK = :ID_VPRASALNIK ORDER BY A.ID_OSB_ODGOVORI");
    q.Set("ID_VPRASALNIK", latest);
    q.Open();
    while (q.Next()) {
      const std::pair<int64_t, int64_t> key{q.Get(size_t{0}).AsInt(), q.Get(size_t{1}).AsInt()};
      chosen.insert(key);
      typedByOption[key] = q.Get(size_t{2});
      typedByQuestion[key.first] = q.Get(size_t{2});
    }
  }
  DataSet answers(OptionFields());
  answers.Open();
  for (const OptionRow& o : options) {
    const std::pair<int64_t, int64_t> key{o.idVprasanja.AsInt(), o.idOdgovor.AsInt()};
    // An open question stores its texts under option 0, not under its offered options, so each of
    // its options shows the question's last typed text; a closed question shows only the text
    // stored with that very option.
    const bool open = o.odprtoVpr.AsString() == "D";
    // Example: a stored answer (question 7, option 31) marks only the row of option 31 of question
    // 7 as "Checked"; every other option row keeps CHECKED NULL.
    Value checked = chosen.contains(key) ? Value("Checked") : Value();
    Value typed;
    if (open) {
      if (const auto it = typedByQuestion.find(key.first); it != typedByQuestion.end())
        typed = it->second;
    } else if (const auto it = typedByOption.find(key); it != typedByOption.end()) {
      typed = it->second;
    }
    answers.LoadRow({o.idOdgovor, o.naziv, o.idVprasanja, o.preskociVprasanje,
                     o.preskociIdVprasanje, o.tekstOdg, std::move(checked), std::move(typed)});
  }
  return PacketOf(answers);
}

// The first row is the general profile of the client's current questionnaire; then one row follows
// per instrument group other than those marked "S". With no current questionnaire the packet has
// the columns and no rows.
std::string TPROFILBODM::GetProfilCalc(int64_t sfOsb) {
  data::db::Connection& db = DM()->dbKiv();
  DataSet calc({Text("SKUPINA", 100), Text("RAZRED", 220), Integer("PROFIL"), Text("USTREZNOST", 2),
                Text("BP", 1), Text("INV", 1), Integer("ID_RAZREDA")});
  calc.Open();
  const int64_t idVprasalnik = sfOsb > 0 ? CurrentQuestionnaire(sfOsb) : 0;
  const std::optional<StoredQuestionnaire> head = ReadQuestionnaireHead(db, idVprasalnik);
  if (!head) return PacketOf(calc);
  // The general row has no suitability ("-") and is the only row that carries the BP and INV
  // declarations and the class id.
  calc.LoadRow({"Splošno", head->razred, head->tocke, "-", head->bp, head->inv, head->idRazreda});

  struct GroupResult {
    Value tocke, ustreznost, razred;
  };
  std::map<int64_t, GroupResult> results;
  {
    // Per-group results of the questionnaire; both joins are outer, so a result whose financial
    // class or class is missing keeps its points with a NULL class name.
    data::db::Query q(
        db,
        "SELECT P.ID_SKUPINE_FIN, P.TOCKE, P.USTREZNOST, R.NAZIV FROM OSB_PROFILI_SKUPINEFI P "
        "LEFT OUTER JOIN PROFILI_RAZREDI_FIN F ON F.ID_RAZREDA_FIN = P.ID_RAZREDA_FIN "
        "LEFT OUTER JOIN PROFILI_RAZREDI R ON R.ID_RAZREDA = F.ID_RAZREDA "
        "WHERE P.ID_VPRASALNIK = :ID_VPRASALNIK");
    q.Set("ID_VPRASALNIK", idVprasalnik);
    q.Open();
    while (q.Next())
      results[q.Get(size_t{0}).AsInt()] = {q.Get(size_t{1}), q.Get(size_t{2}), q.Get(size_t{3})};
  }
  struct Group {
    std::string oznaka;
    int64_t id;
    Value naziv;
  };
  std::vector<Group> groups;
  {
    data::db::Query q(db, "SELECT ID_SKUPINE_FIN, NAZIV, OZNAKA FROM SKUPINE_FIN");
    q.Open();
    while (q.Next()) {
      std::string oznaka = q.Get(size_t{2}).AsString();
      if (oznaka == "S") continue;
      groups.push_back({std::move(oznaka), q.Get(size_t{0}).AsInt(), q.Get(size_t{1})});
    }
  }
  // Groups are listed by mark and then by id, so two groups with the same mark keep a fixed order
  // between calls.
  std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
    return std::tie(a.oznaka, a.id) < std::tie(b.oznaka, b.id);
  });
  std::optional<std::string> lowestClassName;
  for (const Group& group : groups) {
    const auto it = results.find(group.id);
    // A group is shown with its own class and suitability only when a result exists and names a
    // class; otherwise it falls back to the lowest class.
    if (it != results.end() && !it->second.razred.IsNull()) {
      const bool suits = it->second.ustreznost.AsString() == "D";
      calc.LoadRow({group.naziv, it->second.razred, it->second.tocke, suits ? "Da" : "Ne", Value(),
                    Value(), Value()});
    } else {
      // The lowest class's name is read at most once per call, and only when some group needs it.
      if (!lowestClassName) lowestClassName = ClassName(db, kLowestClass);
      // Points are still shown when a result row exists without a class; a group with no result
      // row gets NULL points.
      calc.LoadRow({group.naziv, *lowestClassName, it != results.end() ? it->second.tocke : Value(),
                    "-", Value(), Value(), Value()});
    }
  }
  return PacketOf(calc);
}

// Only the general row, with the class name and points of the current questionnaire; empty when
// there is none.
std::string TPROFILBODM::GetProfilCalc2Splosno(int64_t sfOsb) {
  DataSet calc({Text("PROFIL", 20), Text("RAZRED", 220), Integer("TOCKE")});
  calc.Open();
  const std::optional<StoredQuestionnaire> head =
      ReadQuestionnaireHead(DM()->dbKiv(), sfOsb > 0 ? CurrentQuestionnaire(sfOsb) : 0);
  if (head) calc.LoadRow({"Splošni profil", head->razred, head->tocke});
  return PacketOf(calc);
}

// Returns the option names stored for question 1 in the questionnaire that the client's OSB row
// points to, not in the latest one by id.
std::string TPROFILBODM::GetIzjavaONeposredovanju(int64_t sfOsb) {
  data::query::TDMQuery query(&DM()->dbKiv(), "qIzjava");
  query.AddSQL("SELECT o.naziv");
  query.AddSQL("  FROM osb_vprasanje v, osb_odgovori o");
  query.AddSQL(" WHERE v.id_osb_vprasanje = o.id_osb_vprasanje");
  query.AddSQL("   AND v.id_vprasalnik = (SELECT id_vprasalnik FROM osb WHERE sfosb = :sfosb)");
  query.AddSQL("   AND v.id_vprasanja = 1");
  query.SetParam("sfosb", sfOsb);
  query.Open();
  std::string packet = datapacket::WritePacket(query);
  query.Close();
  return packet;
}

// The names of the instrument groups that the class of the current questionnaire makes suitable,
// in name order; id 0 is passed for a missing client and matches no questionnaire.
std::string TPROFILBODM::GetProfilCalc2UstrezneSkupine(int64_t sfOsb) {
  data::query::TDMQuery query(&DM()->dbKiv(), "qUstrezneSkupine");
  query.AddSQL("SELECT S.NAZIV FROM OSB_VPRASALNIK V");
  query.AddSQL("JOIN PROFILI_RAZREDI_REZULTAT R ON R.ID_RAZREDA = V.ID_RAZREDA");
  query.AddSQL("JOIN SKUPINE_FIN S ON S.ID_SKUPINE_FIN = R.ID_SKUPINE_FIN");
  query.AddSQL("WHERE V.ID_VPRASALNIK = :ID_VPRASALNIK");
  query.AddSQL("ORDER BY S.NAZIV");
  query.SetParam("ID_VPRASALNIK", sfOsb > 0 ? CurrentQuestionnaire(sfOsb) : 0);
  query.Open();
  std::string packet = datapacket::WritePacket(query);
  query.Close();
  return packet;
}

}  // namespace radod::domain::investor
