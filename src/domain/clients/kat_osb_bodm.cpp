// Client categories: the category in force, lookup by mode, first insert.
#include "domain/clients/kat_osb_bodm.h"


#include "common/clock.h"
#include "common/errors.h"
#include "common/text.h"
#include "data/db/transaction_scope.h"
#include "data/ids/id_bodm.h"
#include "data/query/uni_query.h"
#include "datapacket/packet_builder.h"
#include "datapacket/packet_reader.h"
#include "datapacket/request_reader.h"
#include "security/actionlog/act_bodm.h"
#include "security/actionlog/action_log_hooks.h"
#include "settings/iniset_bodm.h"

namespace radod::domain {
namespace {

using data::Value;

// Column names of the one-row packet that GetKatOsb returns, in the order of its values.
const datapacket::StringList kCategoryFields{"KatosbId", "SfOsb", "IdPog", "SfCfi",
                                             "SfPro",    "SfPri", "DanOd", "DanDo"};

// The CFI condition: the stored SFCFI, trimmed, is a prefix of the bound code.
constexpr const char* kCfiCondition = " AND  :CFI LIKE LTRIM(RTRIM(SFCFI)) || '%'";

std::string Text(const Value& v) { return v.IsNull() ? std::string() : v.AsString(); }

// A number of the request; 0 when the field is absent or holds no number.
int64_t RequestNumber(const data::DataSet& request, std::string_view name) {
  // An absent field gives 0 without reading the packet.
  if (request.FindField(name) < 0) return 0;
  return TryParseInt(Trim(datapacket::GetPacketValue(request, name, ""))).value_or(0);
}

}  // namespace

TKatOsbBODM::TKatOsbBODM(data::pool::TDM* dm)
    : TBODM(dm), log_(std::make_unique<security::TACTBODM>(dm)) {
  tKATOSB_.SetTableName("KATOSB");
  RegisterDataSet(tKATOSB_);
  // KATOSBID is drawn from the id generator only on insert, so edits keep their key;
  // InsertCategory reads the new id after Post.
  tKATOSB_.AddBeforePost([this](data::DataSet& row) {
    if (row.State() == data::DataSetState::Insert)
      row.Set("KATOSBID", data::ids::TIDBODM(DM()).NewId("KatOsbID"));
  });
  security::AttachActionLog(tKATOSB_, *log_);
}

TKatOsbBODM::~TKatOsbBODM() = default;

std::string TKatOsbBODM::GetKatOsb(int64_t idPog, int64_t sfOsb, DateTime day,
                                   std::string_view cfi) {
  // Nothing to look up: no client, no real contract (-1 counts like 0) and no CFI code.
  if (sfOsb == 0 && (idPog == 0 || idPog == -1) && cfi.empty()) return {};
  data::query::TDMQuery q(&DM()->dbKiv(), "qKatOsb");
  q.AddSQL(" SELECT * FROM KATOSB ");
  q.AddSQL(" WHERE DANOD <= :DAN AND (DANDO >= :DAN OR DANDO IS NULL) ");
  q.AddSQL(" AND SFOSB = :SFOSB ");
  q.AddSQL(" AND SFPRO IS NOT NULL AND SFPRI IS NOT NULL ");
  // Contract ids below 1 (0, -1 or negative) search only rows bound to no contract.
  const bool withContract = idPog >= 1;
  // Nulls sort last on every backend as they do in the original dialect: a category of the
  // contract or of a CFI prefix comes before the client-wide one (whose null SFCFI matches
  // every CFI code, since "||" ignores nulls).
  q.AddSQL(withContract ? " AND (IDPOG = :IDPOG OR IDPOG IS NULL) " : " AND IDPOG IS NULL ");
  // Without a CFI code only rows without SFCFI qualify; with one, a row qualifies when its trimmed
  // SFCFI is a prefix of the code.
  q.AddSQL(cfi.empty() ? " AND SFCFI IS NULL " : kCfiCondition);
  // Only the first row of the ordered result is read; LENGTH ascending puts shorter stored
  // prefixes ahead of longer ones.
  if (!withContract)
    q.AddSQL(cfi.empty() ? " ORDER BY SFOSB "
                         : " ORDER BY LENGTH(SfCfi) NULLS LAST, SFCFI NULLS LAST, SFOSB ");
  else
    q.AddSQL(
        cfi.empty()
            ? " ORDER BY IDPOG NULLS LAST, SFOSB "
            : " ORDER BY LENGTH(SfCfi) NULLS LAST, SFCFI NULLS LAST, IDPOG NULLS LAST, SFOSB ");
  // Only the date part is bound, so any time of day compares equal to a DANOD of that same day.
  q.SetParam("DAN", day.DateOnly());
  q.SetParam("SFOSB", sfOsb);
  // Parameters are bound only when their placeholder was added to the SQL above.
  if (withContract) q.SetParam("IDPOG", idPog);
  if (!cfi.empty()) q.SetParam("CFI", std::string(cfi));
  q.Open();
  datapacket::StringList values;
  if (!q.IsEmpty()) {
    values = {"KatosbId=" + Text(q.Get("KATOSBID")), "SfOsb=" + Text(q.Get("SFOSB")),
              "IdPog=" + Text(q.Get("IDPOG")),       "SfCfi=" + Text(q.Get("SFCFI")),
              "SfPro=" + Text(q.Get("SFPRO")),       "SfPri=" + Text(q.Get("SFPRI")),
              "DanOd=" + Text(q.Get("DANOD")),       "DanDo=" + Text(q.Get("DANDO"))};
    // sfPro_ is set on both branches, so SfPro() reflects this call whether or not a row was
    // found.
    sfPro_ = Text(q.Get("SFPRO"));
  } else {
    // No row was found, so the packet is built from the arguments and the settings' default SfPro
    // and SfPri, with KatosbId 0 and both dates the zero date.
    settings::TINISETBODM settings(DM());
    const std::string zero = FormatDateTime("dd.mm.yyyy", data::ZeroDate());
    sfPro_ = settings.DefSfPro();
    values = {"KatosbId=0",
              "SfOsb=" + std::to_string(sfOsb),
              "IdPog=" + std::to_string(idPog),
              "SfCfi=" + std::string(cfi),
              "SfPro=" + sfPro_,
              "SfPri=" + settings.DefSfPri(),
              "DanOd=" + zero,
              "DanDo=" + zero};
  }
  q.Close();
  return datapacket::AppendRow(kCategoryFields, {}, "", "", values);
}

bool TKatOsbBODM::FindKatOsb(int64_t sfOsb, int64_t idPog, int mode, DateTime day,
                             std::string_view cfi) {
  // Without a client no mode can match.
  if (sfOsb == 0) return false;
  data::query::TDMQuery q(&DM()->dbKiv(), "qFindKatOsb");
  q.AddSQL(" SELECT * FROM KATOSB ");
  q.AddSQL(" WHERE DANOD <= :DAN AND (DANDO >= :DAN OR DANDO IS NULL) ");
  q.AddSQL(" AND SFPRO IS NOT NULL AND SFPRI IS NOT NULL ");
  bool usesContract = false, usesCfi = false;
  switch (mode) {
    case 1:
      q.AddSQL(" AND SFOSB = :SFOSB ");
      q.AddSQL(" AND IDPOG IS NULL AND SFCFI IS NULL ");
      break;
    case 2:
      q.AddSQL(" AND SFOSB = :SFOSB ");
      q.AddSQL(" AND IDPOG = :IDPOG ");
      q.AddSQL(" AND SFCFI IS NULL ");
      usesContract = true;
      break;
    case 3:
      q.AddSQL(" AND SFOSB = :SFOSB ");
      q.AddSQL(cfi.empty() ? " AND SFCFI IS NULL " : kCfiCondition);
      q.AddSQL(" AND IDPOG IS NULL ");
      usesCfi = !cfi.empty();
      break;
    // Mode 4 needs both a contract and a stored SFCFI; the prefix condition is added only when a
    // code is given.
    case 4:
      q.AddSQL(" AND SFOSB = :SFOSB ");
      q.AddSQL(" AND IDPOG = :IDPOG ");
      if (!cfi.empty()) q.AddSQL(kCfiCondition);
      q.AddSQL(" AND IDPOG IS NOT NULL AND SFCFI IS NOT NULL ");
      usesContract = true;
      usesCfi = !cfi.empty();
      break;
    default:
      return false;  // no such search mode
  }
  q.AddSQL(" ORDER BY IDPOG NULLS LAST, LENGTH(SFCFI) NULLS LAST, SFCFI NULLS LAST ");
  q.SetParam("DAN", day.DateOnly());
  q.SetParam("SFOSB", sfOsb);
  if (usesContract) q.SetParam("IDPOG", idPog);
  if (usesCfi) q.SetParam("CFI", std::string(cfi));
  q.Open();
  // A found row counts only if it carries an SFCFI, unless no code was given; e.g. mode 1 with any
  // CFI code always answers false, since that mode requires SFCFI IS NULL.
  const bool found = !q.IsEmpty() && (!Text(q.Get("SFCFI")).empty() || cfi.empty());
  q.Close();
  return found;
}

int64_t TKatOsbBODM::SaveKatOsb(std::string_view request) {
  if (request.empty()) return 0;
  data::DataSet packet;
  if (!datapacket::LoadPacket(request, packet)) throw RadodError(ec::InternalError);
  return SaveKatOsb(packet);
}

int64_t TKatOsbBODM::SaveKatOsb(const data::DataSet& request) {
  const int64_t sfOsb = RequestNumber(request, "SfOsb");
  const int64_t idPog = RequestNumber(request, "IdPog");
  data::db::Connection& db = DM()->dbKiv();
  // With a real contract (not 0 or -1) and a client, a row for that client and contract blocks the
  // insert, whatever its dates.
  if (idPog != 0 && idPog != -1 && sfOsb != 0) {
    data::db::Query existing(db, "SELECT * FROM katosb WHERE IdPog = :IdPog AND SfOsb = :SfOsb");
    existing.Set("IdPog", idPog).Set("SfOsb", sfOsb);
    existing.Open();
    if (existing.Next()) return 0;
    existing.Close();
    return InsertCategory(request, sfOsb, idPog);
  }
  // Without a contract, no client means nothing to save.
  if (sfOsb == 0) return 0;
  // A client-wide row that ended before today, or has no end, blocks the insert.
  data::db::Query existing(db,
                           "SELECT * FROM katosb WHERE SfOsb = :SfOsb AND IdPOG is NULL AND "
                           "(DANDO<:DAN OR DANDO IS NULL)");
  existing.Set("SfOsb", sfOsb).Set("DAN", Clock::Today());
  existing.Open();
  if (existing.Next()) return 0;
  existing.Close();
  return InsertCategory(request, sfOsb, 0);
}

int64_t TKatOsbBODM::InsertCategory(const data::DataSet& request, int64_t sfOsb, int64_t idPog) {
  const std::string sfPri = datapacket::GetPacketValue(request, "SfPri", "");
  const std::string sfPro = datapacket::GetPacketValue(request, "SfPro", "");
  data::db::Connection& db = DM()->dbKiv();
  data::db::TransactionScope transaction(db);
  // The index is switched only when it differs; the key lookup after commit searches by KATOSBID.
  if (!IEquals(tKATOSB_.IndexFieldNames(), "KATOSBID")) tKATOSB_.SetIndexFieldNames("KATOSBID");
  tKATOSB_.OpenFiltered();
  tKATOSB_.Append();
  try {
    tKATOSB_.Set("SFOSB", sfOsb);
    // 0 leaves IDPOG null, which makes a client-wide category.
    if (idPog != 0) tKATOSB_.Set("IDPOG", idPog);
    // Empty request values are stored as null.
    tKATOSB_.Set("SFPRI", sfPri.empty() ? Value() : Value(sfPri));
    tKATOSB_.Set("SFPRO", sfPro.empty() ? Value() : Value(sfPro));
    tKATOSB_.Set("DANOD", Clock::Today());
    tKATOSB_.Post();
  } catch (...) {
    // Cancel drops the pending append before rethrowing, and the transaction is not committed.
    tKATOSB_.Cancel();
    throw;
  }
  // Read after Post, from the value the before-post hook set.
  const int64_t id = tKATOSB_.Get("KATOSBID").AsInt();
  transaction.Commit();
  // The new row is found again after commit, so tKATOSB_ stays positioned on it; not finding it is
  // an internal error.
  if (!tKATOSB_.FindKeyRange({Value(id)})) throw RadodError(ec::InternalError);
  return id;
}

}  // namespace radod::domain
