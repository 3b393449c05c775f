// GetPrintdata gathers the data of a printed form; GetOrderAddress shows a package's delivery
// address and drops an account-opening order that a real contract made unnecessary.
#include "services/branch/print_operations.h"

#include "common/errors.h"
#include "datapacket/packet_builder.h"
#include "datapacket/packet_reader.h"
#include "domain/print/order_address.h"
#include "domain/print/print_data.h"
#include "settings/iniset_bodm.h"
#include "settings/process_settings.h"

namespace radod::services::branch {
namespace {

// Loads the request text as a packet and moves to its first row, so that the handlers read the
// first record. A text that does not load raises ecInternalError before any data is read.
data::DataSet RequestPacket(const std::string& text) {
  data::DataSet request;
  if (!datapacket::LoadPacket(text, request)) throw RadodError(ec::InternalError);
  request.First();
  return request;
}

}  // namespace

void RegisterPrintOperations(soap::ServiceRegistry& registry, const DesktopService& service) {
  RegisterDesktopOperation(
      registry, service, "GetPrintdata", true, [](DesktopCall& frame, soap::SoapCall& call) {
        const data::DataSet request = RequestPacket(call.String("AXMLDPREQUEST"));
        settings::TINISETBODM iniSet(&frame.DM());
        // The print settings pair a process-wide setting with one read through the session's
        // connection. Both are fixed before gathering starts.
        domain::print::PrintSettings printSettings{settings::IniSet().ExAnte_40297,
                                                   iniSet.SfPogHramba_35982()};
        domain::print::DatabasePrintSources sources(frame.DM());
        // The logged value is empty when the request has no PRINT field or no rows. In that case
        // nothing is read from the request for the log line.
        frame.Log("PRINT=" + (request.FindField("PRINT") >= 0 && !request.IsEmpty()
                                  ? request.Get("PRINT").AsString()
                                  : std::string()));
        // The whole result of the call is what GatherPrintData returns for the first request row
        // and the session user. The second log line is written only when gathering does not raise.
        call.SetResult(domain::print::GatherPrintData(frame.DM(), sources, request, frame.DM().Usr,
                                                      printSettings));
        frame.Log("sections gathered");
      });

  RegisterDesktopOperation(
      registry, service, "GetOrderAddress", true, [](DesktopCall& frame, soap::SoapCall& call) {
        const data::DataSet request = RequestPacket(call.String("AXMLDPREQUEST"));
        domain::print::DatabasePrintSources sources(frame.DM());
        domain::print::DatabasePackageOrders orders(frame.DM());
        datapacket::MultiPartResponse response;
        // GetOrderAddress both returns the result and fills response. response.Text() is read only
        // after it returns, so the out parameter carries every section it added.
        call.SetResult(domain::print::GetOrderAddress(frame.DM(), sources, orders, request,
                                                      frame.DM().Usr, response));
        call.SetOut("AXMLMPDPRESPONSE", response.Text());
      });
}

}  // namespace radod::services::branch
