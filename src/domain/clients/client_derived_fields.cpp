// Derived fields of client rows.
#include "domain/clients/client_derived_fields.h"

#include <cmath>

#include "common/clock.h"
#include "common/text.h"
#include "data/db/connection.h"
#include "domain/clients/derived_rows.h"
#include "settings/iniset_bodm.h"

namespace radod::domain {
namespace {

using data::FieldDef;
using data::FieldType;
using data::Value;

FieldDef Text(const char* name, int size) { return {name, FieldType::String, size}; }

// Built once. Position i of this list is d[i] in ClientRowsWithDerivedFields: 25 fields, from
// OsbNzvIme at 0 to MTSMIFIR at 24. Adding a field means setting its value at the same index.
const std::vector<FieldDef>& ClientDerived() {
  static const std::vector<FieldDef> fields{Text("OsbNzvIme", 120),
                                            Text("OSBIMENZV", 90),
                                            Text("OsbNslPstMst", 90),
                                            Text("OsbPstMst", 20),
                                            Text("SfSosLKP", 80),
                                            Text("SfBonLkp", 80),
                                            Text("SfKdlLkp", 80),
                                            Text("SfSgsLkp", 100),
                                            Text("SfOsdLkp", 80),
                                            Text("SfDrzLkp", 80),
                                            Text("RojSfDrzLkp", 80),
                                            Text("NslSfDrzLkp", 80),
                                            Text("OsdSfDrzLkp", 80),
                                            Text("DejavnostPoklicLkp", 220),
                                            Text("DvsEU", 10),
                                            {"AGE", FieldType::Int32},
                                            Text("SfOsbIzkLkp", 80),
                                            Text("SfOsbNamLkp", 80),
                                            Text("SfOsbRazLkp", 80),
                                            Text("SfOsbDejLkp", 80),
                                            Text("DodatnoValid", 1),
                                            {"IdVprInv", FieldType::Int32},
                                            {"VprasalnikOpozorilo", FieldType::Boolean},
                                            {"LEILength", FieldType::Int32},
                                            Text("MTSMIFIR", 100)};
  return fields;
}

// In BankRowsWithDerivedFields, d[0] is LEILength and d[1] is MTSMIFIR.
const std::vector<FieldDef>& BankDerived() {
  static const std::vector<FieldDef> fields{{"LEILength", FieldType::Int32}, Text("MTSMIFIR", 100)};
  return fields;
}

// Written unchanged into the LEILength field of every client and bank row.
constexpr int64_t kLeiLength = 20;

// Field positions of a client data set, found once per packet.
struct ClientColumns {
  // Column positions are looked up once per data set instead of once per row. roj is checked for a
  // negative position before the row is indexed with it directly.
  explicit ClientColumns(const data::DataSet& rows)
      : nzv(IndexOf(rows, "NZV")),
        ime(IndexOf(rows, "IME")),
        nsl(IndexOf(rows, "NSL")),
        pst(IndexOf(rows, "PST")),
        mst(IndexOf(rows, "MST")),
        sfSos(IndexOf(rows, "SFSOS")),
        sfBon(IndexOf(rows, "SFBON")),
        sfKdl(IndexOf(rows, "SFKDL")),
        sfSgs(IndexOf(rows, "SFSGS")),
        sfOsd(IndexOf(rows, "SFOSD")),
        sfDrz(IndexOf(rows, "SFDRZ")),
        rojSfDrz(IndexOf(rows, "ROJSFDRZ")),
        sfDrzNsl(IndexOf(rows, "SFDRZNSL")),
        osdSfDrz(IndexOf(rows, "OSDSFDRZ")),
        dejavnost(IndexOf(rows, "DEJAVNOST")),
        poklic(IndexOf(rows, "POKLIC")),
        dvs(IndexOf(rows, "DVS")),
        dz(IndexOf(rows, "DZ")),
        roj(IndexOf(rows, "ROJ")),
        sfOsbIzk(IndexOf(rows, "SFOSBIZK")),
        sfOsbNam(IndexOf(rows, "SFOSBNAM")),
        sfOsbRaz(IndexOf(rows, "SFOSBRAZ")),
        sfOsbDej(IndexOf(rows, "SFOSBDEJ")),
        mts(IndexOf(rows, "MTS")),
        drzavljanstvo(IndexOf(rows, "DRZAVLJANSTVO")),
        mifirId(IndexOf(rows, "MIFIR_ID")) {}
  int nzv, ime, nsl, pst, mst, sfSos, sfBon, sfKdl, sfSgs, sfOsd, sfDrz, rojSfDrz, sfDrzNsl,
      osdSfDrz, dejavnost, poklic, dvs, dz, roj, sfOsbIzk, sfOsbNam, sfOsbRaz, sfOsbDej, mts,
      drzavljanstvo, mifirId;
};

// Rows with SfSos "F" and a non-empty citizenship other than "S" use MIFIR_ID; all other rows use
// MTS. Example: "F" with citizenship "A" gives MIFIR_ID, while "F" with "S" or with no citizenship
// gives MTS.
std::string MtsMifir(const data::Row& row, const ClientColumns& c) {
  const std::string citizenship = TextAt(row, c.drzavljanstvo);
  if (TextAt(row, c.sfSos) == "F" && !citizenship.empty() && citizenship != "S")
    return TextAt(row, c.mifirId);
  return TextAt(row, c.mts);
}

// Returns an empty string when the key is absent, so a missing lookup never throws.
template <typename Map, typename Key>
std::string Find(const Map& map, const Key& key) {
  const auto it = map.find(key);
  return it == map.end() ? std::string() : it->second;
}

}  // namespace

// Reads the whole DRZ and SFDEJAVNOST tables and two settings once, so the per-row work needs no
// queries. A null name is stored as an empty string.
ClientLookups ClientLookups::Read(data::pool::TDM& dm) {
  ClientLookups lookups;
  data::db::Connection& db = dm.dbKiv();
  {
    data::db::Query q(db, "SELECT SfDrz, Nzv FROM DRZ");
    q.Open();
    while (q.Next()) {
      const Value nzv = q.Get(size_t{1});
      lookups.countryNames[q.Get(size_t{0}).AsString()] =
          nzv.IsNull() ? std::string() : nzv.AsString();
    }
  }
  {
    data::db::Query q(db, "SELECT SfDejavnostId, Nzv FROM SFDEJAVNOST");
    q.Open();
    while (q.Next()) {
      const Value nzv = q.Get(size_t{1});
      lookups.activityNames[q.Get(size_t{0}).AsInt()] =
          nzv.IsNull() ? std::string() : nzv.AsString();
    }
  }
  settings::TINISETBODM settings(&dm);
  lookups.idVprInv = settings.VprasalnikOpozorilo_36841_IdVprInv();
  lookups.vprasalnikOpozorilo = settings.VprasalnikOpozorilo_36841();
  return lookups;
}

int64_t AgeInYears(DateTime birth, DateTime today) {
  // Time of day is dropped from both dates before the days are counted. Example: 7305 days gives
  // 7305 ÷ 365.25 = 20.0, age 20; 7304 days gives 19.997, truncated to 19.
  const int64_t days = today.DateOnly().DaysSinceEpoch() - birth.DateOnly().DaysSinceEpoch();
  return static_cast<int64_t>(std::trunc(static_cast<double>(days) / 365.25));
}

data::DataSet ClientRowsWithDerivedFields(const data::DataSet& rows, const ClientLookups& lookups,
                                          codes::TSIFBODM& codes) {
  const ClientColumns c(rows);
  const DateTime today = Clock::Today();
  // An empty code yields an empty name without asking codes.
  auto code = [&](const char* list, const std::string& sif) {
    return sif.empty() ? std::string() : codes.NameOf(list, sif);
  };

  auto country = [&](const std::string& sfDrz) { return Find(lookups.countryNames, sfDrz); };
  return WithDerivedFields(rows, ClientDerived(), [&](const data::Row& row, std::vector<Value>& d) {
    const std::string nzv = TextAt(row, c.nzv), ime = TextAt(row, c.ime), pst = TextAt(row, c.pst),
                      mst = TextAt(row, c.mst), sfSos = TextAt(row, c.sfSos),
                      sfOsd = TextAt(row, c.sfOsd);
    d[0] = TextOrNull(nzv + " " + ime);
    d[1] = TextOrNull(ime + " " + nzv);
    d[2] = TextOrNull(TextAt(row, c.nsl) + ", " + pst + " " + mst);
    d[3] = TextOrNull(pst + " " + mst);
    d[4] = TextOrNull(code("SOS", sfSos));
    d[5] = TextOrNull(code("BON", TextAt(row, c.sfBon)));
    d[6] = TextOrNull(code("KDL", TextAt(row, c.sfKdl)));
    d[7] = TextOrNull(code("SGS", TextAt(row, c.sfSgs)));
    d[8] = TextOrNull(code("OSD", sfOsd));
    const std::string drzLkp = country(TextAt(row, c.sfDrz));
    d[9] = TextOrNull(drzLkp);
    d[10] = TextOrNull(country(TextAt(row, c.rojSfDrz)));
    const auto nslDrz = lookups.countryNames.find(TextAt(row, c.sfDrzNsl));
    // A SfDrzNsl code missing from DRZ falls back to the name already found for SfDrz.
    d[11] = TextOrNull(nslDrz == lookups.countryNames.end() ? drzLkp : nslDrz->second);
    const std::string osdSfDrz = TextAt(row, c.osdSfDrz);
    const auto osdDrz = lookups.countryNames.find(osdSfDrz);
    // An OsdSfDrz code missing from DRZ is shown as the code itself.
    d[12] = TextOrNull(osdDrz == lookups.countryNames.end() ? osdSfDrz : osdDrz->second);
    const std::string dejavnost = TextAt(row, c.dejavnost), poklic = TextAt(row, c.poklic);
    // The activity is shown when present, otherwise the profession.
    d[13] = TextOrNull(dejavnost.empty() ? poklic : dejavnost);
    const std::string dvs = TextAt(row, c.dvs);
    // Set only for SfDrz "S" with DZ "D": tax number "12345678" becomes "SI12345678". Other rows
    // leave DvsEU unset.
    if (!dvs.empty() && TextAt(row, c.sfDrz) == "S" && TextAt(row, c.dz) == "D")
      d[14] = Value("SI" + dvs);
    // Age is set only for a birth date that is present and later than ZeroDate.
    if (c.roj >= 0 && !row.values[static_cast<size_t>(c.roj)].IsNull()) {
      const DateTime roj = row.values[static_cast<size_t>(c.roj)].AsDateTime();
      if (roj > data::ZeroDate()) d[15] = Value(AgeInYears(roj, today));
    }
    const std::string izk = TextAt(row, c.sfOsbIzk), nam = TextAt(row, c.sfOsbNam),
                      raz = TextAt(row, c.sfOsbRaz);
    d[16] = TextOrNull(code("OSBIZK", izk));
    d[17] = TextOrNull(code("OSBNAM", nam));
    d[18] = TextOrNull(code("OSBRAZ", raz));
    const int64_t dej = IntAt(row, c.sfOsbDej);
    // The activity name is looked up only for a non-zero id; an id missing from SFDEJAVNOST gives
    // an empty text.
    if (dej != 0) d[19] = TextOrNull(Find(lookups.activityNames, dej));
    // A row is complete when SfOsbIzk, SfOsbNam, SfOsbRaz and a non-zero SfOsbDej are all set and,
    // for SfSos "F" only, the profession is non-blank. Example: SfSos "P" with no profession and
    // all four set gives "D".
    const bool valid = (sfSos != "F" || !Trim(poklic).empty()) && !izk.empty() && !nam.empty() &&
                       !raz.empty() && dej != 0;
    d[20] = Value(valid ? "D" : "N");
    d[21] = Value(lookups.idVprInv);
    d[22] = Value(lookups.vprasalnikOpozorilo);
    d[23] = Value(kLeiLength);
    d[24] = TextOrNull(MtsMifir(row, c));
  });
}

data::DataSet BankRowsWithDerivedFields(const data::DataSet& rows) {
  const ClientColumns c(rows);
  return WithDerivedFields(rows, BankDerived(), [&](const data::Row& row, std::vector<Value>& d) {
    d[0] = Value(kLeiLength);
    d[1] = TextOrNull(MtsMifir(row, c));
  });
}

}  // namespace radod::domain
