// The checks other screens run on the stored profile: suitability of a security, validity of
// the profile and of the LEI code before an order, and the answer flags of the print forms.
#include "common/clock.h"
#include "common/text.h"
#include "domain/investor/month_arithmetic.h"
#include "domain/investor/profil_bodm.h"
#include "domain/investor/profil_errors.h"
#include "settings/iniset_bodm.h"

namespace radod::domain::investor {
namespace {

std::string DateText(DateTime value) { return FormatDateTime("dd.mm.yyyy", value); }

// Joins the first and last names with a space and trims the result, so a missing part leaves no
// stray space.
std::string PersonName(const data::db::Query& q) {
  return std::string(Trim(q.Get("Ime").AsString() + " " + q.Get("Nzv").AsString()));
}

// Whether the activity is one of the allowed ones; an empty activity never is.
bool ActivityAllowed(const std::string& sfDjv, const std::string& allowedActivities) {
  // A substring search, so an activity also matches when its text appears inside a longer listed
  // code. An empty activity is excluded first, because an empty find always succeeds.
  const std::string_view activity = Trim(sfDjv);
  return !activity.empty() && allowedActivities.find(activity) != std::string::npos;
}

}  // namespace

bool TPROFILBODM::GetUstreznostVp(int64_t sfOsb, int64_t sfVp) {
  // S is joined to the result rows only through its own key, so every result row of the client's
  // current questionnaire is paired with the security's group.
  data::db::Query q(DM()->dbKiv(),
                    "SELECT\n"
                    "    R.ID_SKUPINE_FIN AS USTREZNE_SKUPINE,\n"
                    "    S.ID_SKUPINE_FIN AS SFVP_SKUPINA\n"
                    "FROM\n"
                    "    OSB O,\n"
                    "    SFVP S,\n"
                    "    OSB_VPRASALNIK_REZULTAT R\n"
                    "WHERE\n"
                    "    O.SFOSB = :SFOSB AND\n"
                    "    O.ID_VPRASALNIK = R.ID_VPRASALNIK AND\n"
                    "    S.SFVP=:SFVP");
  q.Set({{"SFOSB", sfOsb}, {"SFVP", sfVp}});
  q.Open();
  bool anyRow = false;
  while (q.Next()) {
    anyRow = true;
    const data::Value suitable = q.Get("USTREZNE_SKUPINE");
    const data::Value own = q.Get("SFVP_SKUPINA");
    if (!suitable.IsNull() && !own.IsNull() && suitable.AsInt() == own.AsInt()) return true;
  }
  // No rows at all counts as suitable: no questionnaire, no results, or an unknown security. Rows
  // without a matching group count as not suitable.
  return !anyRow;
}

void TPROFILBODM::CheckProfilVeljavnost(int64_t idPog, int64_t sfOsb, const std::string& sfPro,
                                        bool enabled, bool professionalExempt,
                                        const std::string& allowedActivities, DateTime orderDay) {
  // The check is skipped when it is disabled, or for a client with status "P" when the
  // professional exemption is set.
  if (!enabled || (professionalExempt && sfPro == "P")) return;
  const DateTime today = Clock::Today();
  // Validity is measured against the later of today and the order day, so a future-dated order
  // needs a profile that is still valid on that day.
  const DateTime referenceDay = orderDay.DateOnly() > today ? orderDay.DateOnly() : today;
  const bool byContract = idPog > 0;
  std::string sql = "SELECT O.Ime, O.Nzv, O.KrtBnk, O.ID_VPRASALNIK, V.DatVeljavnosti\n";
  sql += byContract ? ", P.SfDjv\nFROM POG P\nJOIN OSB O ON O.SfOsb = P.SfOsb\n" : "FROM OSB O\n";
  // The left join keeps a client without a questionnaire row, so a missing profile yields a
  // message instead of no row.
  sql += "LEFT OUTER JOIN OSB_VPRASALNIK V ON V.ID_VPRASALNIK = O.ID_VPRASALNIK\n";
  sql += byContract ? "WHERE P.IdPog = :IdPog" : "WHERE O.SfOsb = :SfOsb";
  data::db::Query q(DM()->dbKiv(), sql);
  if (byContract)
    q.Set("IdPog", idPog);
  else
    q.Set("SfOsb", sfOsb);
  q.Open();
  if (!q.Next())
    throw EProfilWarningError("Napaka pri iskanju podatkov o profilu vlagatelja za " +
                              (byContract ? "pogodbo IdPog = " + std::to_string(idPog)
                                          : "osebo SfOsb = " + std::to_string(sfOsb)));
  // A contract whose activity is not allowed skips the check. A lookup by client has no activity
  // and is always checked.
  if (byContract && !ActivityAllowed(q.Get("SfDjv").AsString(), allowedActivities)) return;

  const std::string opening =
      "Oseba " + PersonName(q) + " (bančna šifra " + q.Get("KrtBnk").AsString() + ")";
  // The checks run in a fixed order: no questionnaire id, then no validity date, then a validity
  // date that has expired.
  if (q.Get("ID_VPRASALNIK").AsInt() <= 0)
    throw EProfilWarningError(opening + " nima izpolnjenega profila vlagatelja.");
  const data::Value validUntil = q.Get("DatVeljavnosti");
  if (validUntil.IsNull())
    throw EProfilWarningError(opening + " nima veljavnega profila vlagatelja.");
  // Compares dates only, so a profile valid until the reference day itself still passes.
  if (validUntil.AsDateTime().DateOnly() < referenceDay)
    throw EProfilWarningError(opening + " nima veljavnega profila vlagatelja (profil veljaven do " +
                              DateText(validUntil.AsDateTime()) + ").");
}

void TPROFILBODM::CheckLeiVeljavnost(int64_t idPog, int64_t sfOsb, int months,
                                     std::optional<DateTime> deadline, DateTime orderDay) {
  const DateTime day = orderDay.DateOnly();
  const bool byContract = idPog > 0;
  std::string sql = "SELECT O.SfSos, O.Nzv, O.Ime, O.LEI, O.LEI_VELJAVNOST \n";
  // Without a contract, the query counts the client's contracts that are still open on the order
  // day, meaning no end date or one after it, and whose activity is not X.
  sql += byContract ? ", P.SfDjv\nFROM POG P, OSB O WHERE O.SfOsb = P.SfOsb AND P.IdPog = :IdPog"
                    : ", (SELECT COUNT(*) FROM POG P WHERE P.SfOsb = O.SfOsb AND (P.DanPrp IS NULL "
                      "OR P.DanPrp > :Dan) "
                      "AND P.SfDjv <> 'X') AS St\nFROM OSB O WHERE O.SfOsb = :SfOsb";
  data::db::Query q(DM()->dbKiv(), sql);
  if (byContract)
    q.Set("IdPog", idPog);
  else
    q.Set({{"Dan", day}, {"SfOsb", sfOsb}});
  q.Open();
  // A missing row, status "F", a contract with activity X, or a client without such open contracts
  // all end the check without error.
  if (!q.Next()) return;
  if (q.Get("SfSos").AsString() == "F") return;
  if (byContract ? q.Get("SfDjv").AsString() == "X" : q.Get("St").AsInt() <= 0) return;

  const std::string name = PersonName(q);
  // The two errors, a blank LEI and one that expired before the order day, are raised before
  // either warning.
  if (Trim(q.Get("LEI").AsString()).empty())
    throw ELEIError("LEI koda za osebo " + name + " ni veljavna.");
  const DateTime validUntil = q.Get("LEI_VELJAVNOST").AsDateTime().DateOnly();
  if (validUntil < day)
    throw ELEIError("LEI koda za osebo " + name + " je bila veljavna do " + DateText(validUntil) +
                    ".");
  const std::string warning =
      "Veljavnost LEI kode za osebo " + name + " poteče " + DateText(validUntil);
  // The deadline warning is raised before the months warning is considered.
  if (deadline && validUntil < deadline->DateOnly())
    throw ELEIWarningError(warning + " - pred rokom naročila.");
  // For example, with an order on the 15th and months 3, the warning is raised when the LEI runs
  // out before the 15th three months later.
  if (months > 0 && validUntil < IncMonth(day, months)) throw ELEIWarningError(warning + ".");
}

std::string TPROFILBODM::GetOdgNaVsaVpr(int64_t sfOsb) {
  // Without a client, the flag is "DA".
  if (sfOsb <= 0) return "DA";
  data::db::Query q(
      DM()->dbKiv(),
      "SELECT o.naziv\n"
      "  FROM osb_vprasanje v, osb_odgovori o\n"
      " WHERE v.id_osb_vprasanje = o.id_osb_vprasanje\n"
      "   AND v.id_vprasalnik = (SELECT id_vprasalnik FROM osb WHERE sfosb = :sfosb)\n"
      "   AND v.id_vprasanja = 1");
  q.Set("sfosb", sfOsb);
  q.Open();
  // Reads only the first answer row of question 1. Its text "NE", ignoring case and surrounding
  // spaces, gives "NE"; no answer row gives "DA".
  if (q.Next() && ToUpperAscii(Trim(q.Get(size_t{0}).AsString())) == "NE") return "NE";
  return "DA";
}

std::string TPROFILBODM::GetOdgNaObvVpr(int64_t sfOsb) {
  if (sfOsb <= 0) return "DA";
  data::db::Connection& db = DM()->dbKiv();
  // Without a questionnaire this is 0. No stored questions match, so the left join yields nulls
  // and any closed question gives "NE".
  const int64_t idVprasalnik = CurrentQuestionnaire(sfOsb);
  settings::TINISETBODM settings(DM());
  // With this setting on, a POKLICIZOBRAZBA value of "N" gives "NE" before the per-question check
  // runs.
  if (settings.VprasalnikOpozorilo_36841()) {
    data::db::Query q(
        db, "SELECT POKLICIZOBRAZBA FROM OSB_VPRASALNIK WHERE ID_VPRASALNIK = :ID_VPRASALNIK");
    q.Set("ID_VPRASALNIK", idVprasalnik);
    q.Open();
    if (q.Next() && q.Get(size_t{0}).AsString() == "N") return "NE";
  }
  // Per closed question of a displayed group: its stored row in the current questionnaire and
  // how many of its stored answers name an option.
  data::db::Query q(
      db,
      "SELECT P.ID_VPRASANJA, Q.ID_OSB_VPRASANJE,\n"
      "  (SELECT COUNT(*) FROM OSB_ODGOVORI A WHERE A.ID_OSB_VPRASANJE = Q.ID_OSB_VPRASANJE\n"
      "    AND A.ID_ODGOVOR <> 0) AS ST\n"
      "FROM PROFILI_VPRASANJA P\n"
      "JOIN SKUPINE_FIN S ON S.ID_SKUPINE_FIN = P.ID_SKUPINE_FIN\n"
      "LEFT OUTER JOIN OSB_VPRASANJE Q ON Q.ID_VPRASANJA = P.ID_VPRASANJA AND Q.ID_VPRASALNIK = "
      ":ID\n"
      "WHERE (P.ODPRTO_VPR IS NULL OR P.ODPRTO_VPR <> 'D') AND (S.OZNAKA IS NULL OR S.OZNAKA <> "
      "'S')");
  q.Set("ID", idVprasalnik);
  q.Open();
  // A closed question without a stored row, or without any answer that names an option, gives
  // "NE". An empty question list gives "DA".
  while (q.Next())
    if (q.Get(size_t{1}).IsNull() || q.Get(size_t{2}).AsInt() == 0) return "NE";
  return "DA";
}

}  // namespace radod::domain::investor
