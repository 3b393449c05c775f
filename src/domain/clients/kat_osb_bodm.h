// TKatOsbBODM: the investor category of a client over time (table KATOSB), per contract and
// per instrument class: the category in force, the lookup by search mode, and the insert of a
// client's first category.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/date_time.h"
#include "data/bo/tbodm.h"
#include "data/dataset/data_set.h"
#include "data/query/filter_table.h"

namespace radod::security {
class TACTBODM;
}

namespace radod::domain {

class TKatOsbBODM : public data::bo::TBODM {
 public:
  explicit TKatOsbBODM(data::pool::TDM* dm);
  ~TKatOsbBODM() override;

  // The category in force on the day as a one-row packet (KatosbId, SfOsb, IdPog, SfCfi,
  // SfPro, SfPri, DanOd, DanDo): the most specific row, or the default category of the
  // settings. Empty without client, contract and CFI code. The CFI code is bound, and a
  // stored SFCFI is a prefix of it.
  std::string GetKatOsb(int64_t idPog, int64_t sfOsb, DateTime day, std::string_view cfi);
  // SfPro of the last GetKatOsb.
  const std::string& SfPro() const { return sfPro_; }
  // Whether the client has a category row for the search mode (1 client-wide, 2 of the
  // contract, 3 of a CFI prefix, 4 of the contract and a CFI prefix) that carries a CFI
  // prefix, or any row when no CFI code is given.
  bool FindKatOsb(int64_t sfOsb, int64_t idPog, int mode, DateTime day, std::string_view cfi);
  // Inserts the category of the request (SfOsb, IdPog, SfPri, SfPro) when the client (or the
  // client and contract) has none yet; answers the new KATOSBID, or 0. An existing category
  // is never changed. A request without SfPri or SfPro fails with ecFieldNotFound when a row
  // is to be inserted.
  int64_t SaveKatOsb(std::string_view request);
  int64_t SaveKatOsb(const data::DataSet& request);

 private:
  int64_t InsertCategory(const data::DataSet& request, int64_t sfOsb, int64_t idPog);

  std::unique_ptr<security::TACTBODM> log_;
  data::query::TFilter tKATOSB_;
  std::string sfPro_;
};

}  // namespace radod::domain
