// Clients: lookups, packets, saving and the bank list.
#include "domain/clients/osb_bodm.h"


#include "common/errors.h"
#include "common/text.h"
#include "data/db/transaction_scope.h"
#include "data/ids/id_bodm.h"
#include "data/query/uni_query.h"
#include "datapacket/packet_reader.h"
#include "datapacket/packet_writer.h"
#include "datapacket/request_reader.h"
#include "domain/clients/client_derived_fields.h"
#include "domain/codes/sif_bodm.h"
#include "security/actionlog/act_bodm.h"
#include "security/actionlog/action_log_hooks.h"

namespace radod::domain {
namespace {

using data::DataSet;
using data::Value;

// Fields of a client that a save copies from the request, in this order.
const std::vector<std::string> kSavedFields{
    "SfSos",    "SfBon",       "SfKdl",    "Poklic",        "SfOsbIzk", "SfOsbNam",
    "SfOsbRaz", "Delodajalec", "SfOsbDej", "Sektorizacija", "DURSNZV",  "OSDIZDAN",
    "Tel",      "EML",         "EMail",    "Izobrazba",     "SfSgs"};
// Identity document fields, copied only for natural persons.
const std::vector<std::string> kDocumentFields{"SfOsd",  "StOsd",     "OsdIzd",
                                               "OsdMst", "OSDDANIZD", "OsdDanZpd"};
// Copied on every save; DRZAVLJANSTVO among them is compared before and after the copy to flag a
// change.
const std::vector<std::string> kLeiFields{"LEI", "LEI_Veljavnost", "Drzavljanstvo", "MIFIR_ID",
                                          "SfMifirId"};

// LEI length in characters, which SaveOsb checks after the copy.
constexpr size_t kLeiLength = 20;

std::string FieldValueText(const DataSet& request, std::string_view name) {
  const int i = request.FindField(name);
  // Empty for an absent field or an empty request; a present value is formatted by its field
  // definition.
  if (i < 0 || request.IsEmpty()) return {};
  const Value& v = request.Get(i);
  return v.IsNull() ? std::string() : data::FieldText(request.Fields()[static_cast<size_t>(i)], v);
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so a 20-letter LEI with a
// two-byte letter still counts 20.
size_t CharacterCount(std::string_view text) {
  size_t count = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

}  // namespace

TOSBBODM::TOSBBODM() : TBODM() { Setup(); }

TOSBBODM::TOSBBODM(data::pool::TDM* dm) : TBODM(dm) { Setup(); }

void TOSBBODM::Setup() {
  log_ = std::make_unique<security::TACTBODM>(DM());
  tOSB_.SetTableName("OSB");
  RegisterDataSet(tOSB_);
  // A new client gets its number before the row is written; every post is logged.
  tOSB_.AddBeforePost([this](DataSet& row) {
    if (row.State() == data::DataSetState::Insert)
      row.Set("SFOSB", data::ids::TIDBODM(DM()).NewId("SfOsb"));
  });
  security::AttachActionLog(tOSB_, *log_);
}

TOSBBODM::~TOSBBODM() = default;

bool TOSBBODM::LocateOsb(int64_t sfOsb) {
  // The index is switched only when it differs; FindKeyRange then searches by SFOSB.
  if (!IEquals(tOSB_.IndexFieldNames(), "SFOSB")) tOSB_.SetIndexFieldNames("SFOSB");
  tOSB_.OpenFiltered();
  return tOSB_.FindKeyRange({Value(sfOsb)});
}

bool TOSBBODM::LocateOsbKrtBnk(std::string_view krtBnk) {
  {
    data::db::Query dup(
        DM()->dbKiv(),
        "select krtbnk, count(krtbnk) as st from osb  where akt = 'D'    and krtbnk = :krtbnk  "
        "group by krtbnk ");
    dup.Set("krtbnk", std::string(krtBnk));
    dup.Open();
    // Two or more active clients with the same bank number make the lookup ambiguous, so it fails
    // instead of picking one.
    if (dup.Next() && dup.Get("st").AsInt() > 1)
      throw RadodError(ec::InternalErrorDubloKrtBnk, {krtBnk});
  }
  // The key of bank number and AKT 'D' finds only the active client.
  tOSB_.SetIndexFieldNames("KRTBNK;AKT");
  tOSB_.OpenFiltered();
  return tOSB_.FindKeyRange({Value(krtBnk), Value("D")});
}

std::string TOSBBODM::CurrentPacket() {
  const ClientLookups lookups = ClientLookups::Read(*DM());
  // Lookups are read for each packet, while the code-list object is created once and reused.
  if (!codes_) codes_ = std::make_unique<codes::TSIFBODM>(DM());
  return datapacket::WritePacket(ClientRowsWithDerivedFields(tOSB_, lookups, *codes_));
}

std::string TOSBBODM::GetOsb(int64_t sfOsb) {
  return LocateOsb(sfOsb) ? CurrentPacket() : std::string();
}

std::string TOSBBODM::GetOsbKrtBnk(std::string_view krtBnk) {
  return LocateOsbKrtBnk(krtBnk) ? CurrentPacket() : std::string();
}

// Reads the current row, so it answers for the client last located.
int64_t TOSBBODM::SfOsb() { return tOSB_.Get("SFOSB").AsInt(); }

std::string TOSBBODM::OsbNzvIme() {
  const Value nzv = tOSB_.Get("NZV"), ime = tOSB_.Get("IME");
  // Null parts become empty, so a client without a first name gives "NZV ".
  return (nzv.IsNull() ? "" : nzv.AsString()) + " " + (ime.IsNull() ? "" : ime.AsString());
}

int64_t TOSBBODM::SaveOsb(std::string_view request) {
  if (request.empty()) return 0;
  DataSet packet;
  if (!datapacket::LoadPacket(request, packet)) throw RadodError(ec::InternalError);
  return SaveOsb(packet);
}

int64_t TOSBBODM::SaveOsb(const DataSet& request) {
  const int64_t sfOsb = StrToInt(Trim(datapacket::GetPacketValue(request, "SfOsb", "")));
  // The client must already exist; SaveOsb never inserts.
  if (!LocateOsb(sfOsb)) throw RadodError(ec::InternalError);

  data::db::Connection& db = DM()->dbKiv();
  data::db::TransactionScope transaction(db);
  tOSB_.Edit();
  try {
    datapacket::CopyPacketFields(tOSB_, request, kSavedFields);
    // Read from the row after the saved fields were copied, so a request that changes SfSos
    // decides whether document fields are taken.
    if (tOSB_.Get("SFSOS") == Value("F"))
      datapacket::CopyPacketFields(tOSB_, request, kDocumentFields);
    // SgsTime is copied only when the request gives a non-empty value, so an empty one never
    // clears it.
    if (!FieldValueText(request, "SgsTime").empty())
      datapacket::CopyPacketFields(tOSB_, request, {"SgsTime"});
    // If citizenship changes in the copy, DRZSPR becomes 'D'; a request with CLEARDRZSPR 'D' sets
    // it to 'N' afterwards.
    const Value citizenship = tOSB_.Get("DRZAVLJANSTVO");
    datapacket::CopyPacketFields(tOSB_, request, kLeiFields);
    if (!(tOSB_.Get("DRZAVLJANSTVO") == citizenship)) tOSB_.Set("DRZSPR", Value("D"));
    if (FieldValueText(request, "CLEARDRZSPR") == "D") tOSB_.Set("DRZSPR", Value("N"));
    const std::string lei = FieldValueText(request, "LEI");
    // Checked after the copy but before Post, so a wrong length cancels the edit.
    if (!lei.empty() && CharacterCount(lei) != kLeiLength)
      throw RadodError(ec::InvalidLEILength, {std::to_string(kLeiLength)});
    tOSB_.Post();
  } catch (...) {
    tOSB_.Cancel();
    throw;
  }
  transaction.Commit();
  // Located again after commit, so tOSB_ is positioned on the saved client.
  if (!LocateOsb(sfOsb)) throw RadodError(ec::InternalError);
  return sfOsb;
}

std::string TOSBBODM::GetBanke() {
  data::query::TDMQuery query(&DM()->dbKiv(), "qBanke");
  query.AddSQL("SELECT * FROM OSB");
  query.AddSQL("WHERE SFSOS = :SOSBNK");
  query.AddSQL(" AND AKT='D' ");
  query.AddSQL(" AND SfDrz='S' ");
  query.AddSQL("ORDER BY NZV, IME");
  // Banks are active clients with SFSOS 'B' and SfDrz 'S', ordered by name.
  query.SetParam("SOSBNK", "B");
  query.Open();
  std::string packet = datapacket::WritePacket(BankRowsWithDerivedFields(query));
  query.Close();
  return packet;
}

}  // namespace radod::domain
