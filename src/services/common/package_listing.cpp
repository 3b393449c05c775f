// One page of order packages for GetOrders.
#include "services/common/package_listing.h"

#include "common/clock.h"
#include "common/errors.h"
#include "common/text.h"
#include "datapacket/packet_builder.h"
#include "datapacket/packet_reader.h"
#include "domain/orders/net_paket_bodm.h"
#include "domain/orders/row_values.h"

namespace radod::services {
namespace {

using domain::orders::RequestInt;
using domain::orders::RequestText;

// The date of the field; nothing when it is missing or not a date.
std::optional<DateTime> RequestDate(const data::DataSet& request, const char* name) {
  const std::string text(Trim(RequestText(request, name)));
  // Blanks are trimmed first, so a field holding only spaces counts as missing and takes the
  // default.
  return text.empty() ? std::nullopt : ParseDateTime(text);
}

}  // namespace

void AnswerPackagePage(data::pool::TDM& dm, soap::SoapCall& call, const std::string& orderBy,
                       bool withOsbDataErr) {
  // Both outputs are emptied before any step that can throw, so a failed call leaves them empty
  // rather than unset.
  call.SetResult(std::string());
  call.SetOut("AXMLMPDPResponse", "");
  data::DataSet request;
  if (!datapacket::LoadPacket(call.String("AXMLDPRequest"), request))
    throw RadodError(ec::InternalError);
  const DateTime today = Clock::Today();
  // A missing start date defaults to ten days before today and a missing end date to today; for a
  // day D the default range is D-10 to D, with the time part dropped.
  const DateTime dateFrom =
      RequestDate(request, "DATEFROM").value_or(today.AddDays(-10)).DateOnly();
  const DateTime dateTo = RequestDate(request, "DATETO").value_or(today).DateOnly();
  // Equal dates are accepted; only a start after the end is refused, which also happens when just
  // DATEFROM is given and it lies after today.
  if (dateFrom > dateTo) throw RadodError(ec::ErrorStartDate);
  // A missing or non-numeric PAGE asks for page 0.
  const domain::orders::PaketPage page = domain::orders::TNETPaketBODM(&dm).GetPakets(
      RequestText(request, "STATUSLIST"), RequestText(request, "KRTBNK"),
      RequestText(request, "NZV"), RequestInt(request, "PAGE").value_or(0), dateFrom, dateTo,
      orderBy);
  // names and lines must keep matching positions, which is why OSBDATAERR is appended to both
  // lists.
  datapacket::StringList names = {"DATEFROM", "DATETO", "PAGES"};
  datapacket::StringList lines = {"DATEFROM=" + FormatDateTime("dd.mm.yyyy", dateFrom),
                                  "DATETO=" + FormatDateTime("dd.mm.yyyy", dateTo),
                                  "PAGES=" + std::to_string(page.pages)};
  if (withOsbDataErr) {
    names.push_back("OSBDATAERR");
    lines.push_back("OSBDATAERR=");
  }
  datapacket::MultiPartResponse response;
  response.Add("NETPAKET", page.packet);
  // The echoed dates are the effective ones after defaults, so the client sees the range that was
  // actually searched.
  response.Add("RESPONSE", datapacket::AppendRow(names, {}, "", "", lines));
  call.SetOut("AXMLMPDPResponse", response.Text());
}

}  // namespace radod::services
