// Shared pieces of the branch screens.
#include "services/branch/screen_support.h"

#include "common/errors.h"
#include "data/db/numbered_params.h"
#include "data/query/uni_query.h"
#include "datapacket/packet_builder.h"
#include "datapacket/packet_reader.h"
#include "datapacket/packet_writer.h"
#include "domain/orders/row_values.h"

namespace radod::services::branch {

data::DataSet LoadScreenRequest(const std::string& text) {
  data::DataSet request;
  // Unlike the profile screens' loader, an empty or unreadable text is not tolerated. Any load
  // failure raises ecInternalError.
  if (!datapacket::LoadPacket(text, request)) throw RadodError(ec::InternalError);
  return request;
}

std::string TextRowPacket(const std::vector<std::pair<std::string, std::string>>& values) {
  datapacket::StringList names, lines;
  for (const auto& [name, value] : values) {
    names.push_back(name);
    // Values have their line breaks encoded so that each name=value pair stays on one line of the
    // row.
    lines.push_back(name + "=" + datapacket::EncodeLineBreaks(value));
  }
  return datapacket::AppendRow(names, {}, "", "", lines);
}

std::string SectionOf(data::pool::TDM& dm, const std::string& sql,
                      const std::vector<std::pair<std::string, data::Value>>& params) {
  data::query::TDMQuery q(&dm.dbKiv(), "qSection");
  q.SetSQL(sql);
  for (const auto& [name, value] : params) q.SetParam(name, value);
  q.Open();
  // A query without rows gives an empty string rather than an empty packet, so callers can test
  // for "" to tell "no rows".
  return q.IsEmpty() ? std::string() : datapacket::WritePacket(q);
}

std::string PackageScreenMode(data::pool::TDM& dm, domain::orders::TNETPaketBODM& packages) {
  using domain::orders::TextOf;
  return PackageScreenMode(dm, TextOf(packages.FieldValue("STATUS")),
                           TextOf(packages.FieldValue("USR")));
}

std::string PackageScreenMode(data::pool::TDM& dm, const std::string& status,
                              const std::string& usr) {
  // Both conditions must hold. For example, status "V" by the caller gives "EDIT", while status
  // "V" by another user, or status "1" by the caller, gives "BROWSE".
  return (status == "0" || status == "V") && usr == dm.Usr ? "EDIT" : "BROWSE";
}

void RequireEditablePackage(data::pool::TDM& dm, int64_t idNetPaket) {
  // The update changes no value. Its affected-row count tells whether a row matched the package,
  // the caller and an editable status at once.
  data::db::Query claim(dm.dbKiv(),
                        "UPDATE NETPAKET SET STATUS = STATUS WHERE IDNETPAKET = :IDNETPAKET AND "
                        "USR = :USR AND STATUS IN ('0', 'V')");
  claim.Set("IDNETPAKET", idNetPaket).Set("USR", dm.Usr);
  // Exactly one affected row is required. For example, package 42 created by another user matches
  // no row and raises ecPackageNotEditable with "42".
  if (claim.Execute() != 1) throw RadodError(ec::PackageNotEditable, {std::to_string(idNetPaket)});
}

std::string CodeListSection(data::pool::TDM& dm, const std::string& list,
                            const std::vector<std::string>& codes) {
  std::string sql = "SELECT SIF, NZV FROM SIF WHERE SSF = :SSF";
  std::vector<std::pair<std::string, data::Value>> params = {{"SSF", list}};
  // With codes {"A", "B"}, the IN list is built by NumberedParams with prefix "C" and count 2, and
  // the values are bound as C0 = "A" and C1 = "B". Without codes, the whole list SSF is read.
  if (!codes.empty()) {
    sql += " AND SIF IN (" + data::db::NumberedParams("C", codes.size()) + ")";
    for (size_t i = 0; i < codes.size(); ++i)
      params.emplace_back("C" + std::to_string(i), codes[i]);
  }
  // Rows come out sorted by code. An empty list gives "" through SectionOf.
  return SectionOf(dm, sql + " ORDER BY SIF", params);
}

}  // namespace radod::services::branch
