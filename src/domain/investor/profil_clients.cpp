// The client rows of the suitability profile, read and written directly in OSB.
#include "domain/investor/profil_clients.h"

#include "common/errors.h"
#include "data/query/uni_query.h"
#include "datapacket/packet_writer.h"

namespace radod::domain::investor {
namespace {

// The client module's message for a bank customer number held by several active clients.
constexpr Message kDubloKrtBnk{"ecInternalErrorDubloKrtBnk",
                               "Obstaja več oseb z bančno številko %s (krtbnk). Uredi podatke."};

// Counts the active clients with the bank number and raises the duplicate error when there are
// more than one; zero or one passes. Both lookups run this first, so they never pick one of
// several clients.
void CheckSingleActive(data::db::Connection& db, const std::string& krtBnk) {
  data::db::Query q(
      db,
      "select krtbnk, count(krtbnk) as st from osb  where akt = 'D'    and krtbnk = :krtbnk  "
      "group by krtbnk ");
  q.Set("krtbnk", krtBnk);
  q.Open();
  if (q.Next() && q.Get("st").AsInt() > 1) throw RadodError(kDubloKrtBnk, {krtBnk});
}

}  // namespace

// Returns nullopt when no active client has the number; otherwise it reads the single row left by
// the duplicate check.
std::optional<ProfilClient> TOsbProfilClients::FindByKrtBnk(const std::string& krtBnk) {
  data::db::Connection& db = dm_.dbKiv();
  CheckSingleActive(db, krtBnk);
  data::db::Query q(db,
                    "SELECT SFOSB, SFSOS, STRANKAPRIV, POKLIC, IZOBRAZBA, ID_VPRASALNIK FROM OSB "
                    "WHERE KRTBNK = :KRTBNK AND AKT = 'D'");
  q.Set("KRTBNK", krtBnk);
  q.Open();
  if (!q.Next()) return std::nullopt;
  ProfilClient client;
  client.sfOsb = q.Get("SFOSB").AsInt();
  client.sfSos = q.Get("SFSOS").AsString();
  client.strankaPriv = q.Get("STRANKAPRIV").AsString();
  client.poklic = q.Get("POKLIC").AsString();
  client.izobrazba = q.Get("IZOBRAZBA").AsString();
  client.idVprasalnik = q.Get("ID_VPRASALNIK").AsInt();
  return client;
}

// Returns an empty string when no active client has the number; otherwise it writes the selected
// OSB columns into a packet. The query is closed once the packet is written.
std::string TOsbProfilClients::ClientPacketByKrtBnk(const std::string& krtBnk) {
  CheckSingleActive(dm_.dbKiv(), krtBnk);
  data::query::TDMQuery query(&dm_.dbKiv(), "qOsbKrtBnk");
  query.SetSQL("SELECT * FROM OSB WHERE KRTBNK = :KRTBNK AND AKT = 'D'");
  query.SetParam("KRTBNK", krtBnk);
  query.Open();
  std::string packet = query.IsEmpty() ? std::string() : datapacket::WritePacket(query);
  query.Close();
  return packet;
}

// Sets the experience text and the questionnaire id together. Any count other than exactly one
// updated row, as for an unknown client, raises an internal error.
void TOsbProfilClients::SetQuestionnaire(int64_t sfOsb, int64_t idVprasalnik,
                                         const std::string& izkusnje) {
  const int64_t rows = dm_.dbKiv().Execute(
      "UPDATE OSB SET IZKUSNJE = :IZKUSNJE, ID_VPRASALNIK = :ID_VPRASALNIK WHERE SFOSB = :SFOSB",
      {{"IZKUSNJE", izkusnje}, {"ID_VPRASALNIK", idVprasalnik}, {"SFOSB", sfOsb}});
  if (rows != 1) throw RadodError(ec::InternalError);
}

}  // namespace radod::domain::investor
