// The status history of a package.
#include "domain/headoffice/package_history.h"

#include "datapacket/packet_builder.h"
#include "datapacket/packet_reader.h"
#include "domain/orders/order_codes.h"
#include "security/actionlog/act_bodm.h"

namespace radod::domain::headoffice {

std::string PackageStatusHistory(data::pool::TDM& dm, int64_t idNetPaket) {
  security::TACTBODM log(&dm);
  std::string history = log.GetHistory("NETPAKET", std::to_string(idNetPaket), "STATUS <> '0'",
                                       {"ACT.USRLKP", "ACT.DATUM", "ACT.URA", "STATUS"});
  // An empty log answer is returned as it is, without the STATUSLKP column.
  if (history.empty()) return history;
  data::DataSet rows;
  datapacket::LoadPacket(history, rows);
  datapacket::StringList names;
  const int index = rows.FindField("STATUS");
  for (rows.First(); !rows.Eof(); rows.Next()) {
    // A missing STATUS column or a null status gives the empty code.
    const std::string code =
        index < 0 || rows.Get(index).IsNull() ? std::string() : rows.Get(index).AsString();
    const std::string name = orders::PackageStatusName(code);
    // A name equal to its code is taken as unknown and shown as "?". One name is pushed per row,
    // in row order, so AddColumn lines the names up with the rows.
    names.push_back(name == code ? "?" : name);
  }
  return datapacket::AddColumn("STATUSLKP", names, history);
}

}  // namespace radod::domain::headoffice
