// Reading the euro changeover row.
#include "settings/euroobd_bodm.h"

namespace radod::settings {
namespace {

constexpr const char* kEuroObd =
    "SELECT DANOD, SFVLTFROM, TCJVLTFAKTOR FROM EUROOBD WHERE OZNAKA = :OZNAKA";

}  // namespace

TEUROOBDBODM::TEUROOBDBODM(data::pool::TDM* dm) : TBODM(dm), qEuroObd_(kEuroObd) {
  RegisterDataSet(qEuroObd_);
}

TEuroChangeover TEUROOBDBODM::Load() {
  TEuroChangeover euro;
  qEuroObd_.SetParam("OZNAKA", "ES");
  qEuroObd_.Open();
  if (!qEuroObd_.IsEmpty()) {
    euro.DanOd = qEuroObd_.FieldValue("DANOD").AsDateTime();
    euro.SfVltFrom = qEuroObd_.FieldValue("SFVLTFROM").AsString();
    euro.TcjVltFaktor = qEuroObd_.FieldValue("TCJVLTFAKTOR").AsInt();
  }
  qEuroObd_.Close();
  return euro;
}

}  // namespace radod::settings
