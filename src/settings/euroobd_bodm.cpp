// Reading the euro changeover row.
#include "settings/euroobd_bodm.h"

namespace radod::settings {
namespace {

constexpr const char* kEuroObd =
    "SELECT DANOD, SFVLTFROM, TCJVLTFAKTOR FROM EUROOBD WHERE OZNAKA = :OZNAKA";

}  // namespace

// The query is registered with the base class so it is managed together with the object's other
// data sets.
TEUROOBDBODM::TEUROOBDBODM(data::pool::TDM* dm) : TBODM(dm) {
  qEuroObd_.SetSQL(kEuroObd);
  RegisterDataSet(qEuroObd_);
}

// Binds "ES", copies the first row's columns if there is one, and closes the query. With no row,
// the defaults remain: the zero date, an empty code and exponent 1.
TEuroChangeover TEUROOBDBODM::Load() {
  TEuroChangeover euro;
  qEuroObd_.SetParam("OZNAKA", "ES");
  qEuroObd_.Open();
  if (!qEuroObd_.IsEmpty()) {
    euro.DanOd = qEuroObd_.Get("DANOD").AsDateTime();
    euro.SfVltFrom = qEuroObd_.Get("SFVLTFROM").AsString();
    euro.TcjVltFaktor = qEuroObd_.Get("TCJVLTFAKTOR").AsInt();
  }
  qEuroObd_.Close();
  return euro;
}

}  // namespace radod::settings
