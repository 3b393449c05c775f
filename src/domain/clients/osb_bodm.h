// TOSBBODM: the clients of table OSB. Lookups by client number and by bank customer number,
// the client packet with its derived fields, the save of the fields a branch may change, and
// the list of domestic banks. Other modules bind it to their own pool item.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "data/bo/tbodm.h"
#include "data/query/filter_table.h"

namespace radod::security {
class TACTBODM;
}

namespace radod::domain {

namespace codes {
class TSIFBODM;
}

class TOSBBODM : public data::bo::TBODM {
 public:
  // Pooled: takes a pool item for its life.
  TOSBBODM();
  // Bound to the connection module of the calling module.
  explicit TOSBBODM(data::pool::TDM* dm);
  ~TOSBBODM() override;

  // Restricts tOSB to the client; true when it exists.
  bool LocateOsb(int64_t sfOsb);
  // The client with every derived field as a data packet; empty when there is no such client.
  std::string GetOsb(int64_t sfOsb);
  // Restricts tOSB to the active client with the bank customer number; true when found.
  // Raises ecInternalErrorDubloKrtBnk when more than one active client has that number.
  bool LocateOsbKrtBnk(std::string_view krtBnk);
  // The packet of that client as GetOsb gives it; empty when not found.
  std::string GetOsbKrtBnk(std::string_view krtBnk);
  // Saves the changeable fields of an existing client from a request packet (field-copy
  // rule) in one transaction of its own unless the caller has one; answers the client number,
  // 0 for an empty request. Raises ecInternalError for an unreadable request or an unknown
  // client, ecInvalidLEILength for a LEI of another length than 20; the row is then unchanged.
  int64_t SaveOsb(std::string_view request);
  int64_t SaveOsb(const data::DataSet& request);
  // The active domestic banks, by name.
  std::string GetBanke();

  // The client rows the last lookup selected (the located client is the current row).
  data::query::TFilter& tOSB() { return tOSB_; }
  // Fields of the located client.
  int64_t SfOsb();
  std::string OsbNzvIme();

 private:
  void Setup();
  std::string CurrentPacket();

  std::unique_ptr<security::TACTBODM> log_;
  std::unique_ptr<codes::TSIFBODM> codes_;  // code names, read once per list
  data::query::TFilter tOSB_;
};

}  // namespace radod::domain
