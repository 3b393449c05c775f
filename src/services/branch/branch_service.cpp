// The branch-office service: every operation of IKIVPoslovalnica in its call frame. The
// operations whose business objects are not built yet run the frame (with the session check)
// and answer "not implemented".
#include "services/branch/branch_service.h"

#include "host/version.h"
#include "services/branch/account_operations.h"
#include "services/branch/client_operations.h"
#include "services/branch/order_operations.h"
#include "services/branch/order_screen_operations.h"
#include "services/branch/print_operations.h"
#include "services/branch/profil_operations.h"
#include "services/branch/search_operations.h"
#include "services/branch/small_operations.h"
#include "services/branch/third_right_operations.h"
#include "services/common/desktop_call.h"
#include "services/common/session_operations.h"
#include "settings/iniset_bodm.h"
#include "settings/process_settings.h"

namespace radod::services::branch {
namespace {

const ServiceLog& BranchLog() { return ServiceLog::Branch(); }
// kBranch joins the SOAP interface name, the prefix of every log line of this service and the log
// they go to.
const DesktopService kBranch{"IKIVPoslovalnica", "VODARozivadudude", &BranchLog};

// Operations that need a session; all those that change data are among them.
constexpr const char* kSessionOperations[] = {"GetDepositorySaldo", "GetExAnte"};

}  // namespace

void RegisterBranchService(soap::ServiceRegistry& registry) {
  // No handler is given, so these run only the frame with its session check.
  for (const char* operation : kSessionOperations)
    RegisterDesktopOperation(registry, kBranch, operation, true);
  RegisterOrderOperations(registry, kBranch);
  RegisterOrderScreenOperations(registry, kBranch);
  RegisterAccountOperations(registry, kBranch);
  RegisterClientOperations(registry, kBranch);
  RegisterThirdRightOperations(registry, kBranch);

  // Login needs no session, because it is the call that opens one.
  RegisterDesktopOperation(registry, kBranch, "Login", false, BranchLogin, "LogIn");
  RegisterDesktopOperation(
      registry, kBranch, "Logout", true,
      [](DesktopCall& frame, soap::SoapCall&) { Logout(frame, true); }, "LogOut");
  RegisterDesktopOperation(registry, kBranch, "ChangePassword", true,
                           [](DesktopCall& frame, soap::SoapCall& call) {
                             // The request is logged before the change, so a refused change still
                             // leaves a trace.
                             frame.Log("SOAP Request received");
                             ChangePassword(frame, call);
                           });

  RegisterSearchOperations(registry, kBranch);
  RegisterPrintOperations(registry, kBranch);
  RegisterProfilOperations(registry);

  // GetVersion is registered without a frame: no session and no log lines.
  registry.Register("IKIVPoslovalnica", "GetVersion",
                    [](soap::SoapCall& call) { call.SetResult(host::FileVersion()); });

  registry.Register("IKIVPoslovalnica", "GetVprasalnikOpozorilo", [](soap::SoapCall& call) {
    // Only START and END lines are written; no session is checked, and the text comes from the
    // process settings rather than from a module on the connection.
    const StartEndLog frame(BranchLog(), "VODARozivadudude.GetVprasalnikOpozorilo");
    call.SetResult(settings::IniSet().VprasalnikOpozorilo_36841);
  });

  RegisterDesktopOperation(
      registry, kBranch, "GetNoviObrasci", true,
      [](DesktopCall& frame, soap::SoapCall& call) {
        // Unlike GetVprasalnikOpozorilo, this setting is read through a module on the frame's
        // connection.
        settings::TINISETBODM iniSet(&frame.DM());
        call.SetResult(iniSet.PoslovalniceNoviObrasci());
      },
      "GetNoviObrazci");

  RegisterDesktopOperation(registry, kBranch, "GetAmundi", true,
                           [](DesktopCall& frame, soap::SoapCall& call) {
                             call.SetResult(GetAmundi(frame.DM(), call.Int("ASfVp")));
                           });

  // GetObvestilo is open without a session, like Login.
  RegisterDesktopOperation(registry, kBranch, "GetObvestilo", false,
                           [](DesktopCall& frame, soap::SoapCall& call) {
                             call.SetResult(GetObvestilo(frame.DM(), call.String("ASif")));
                           });

  RegisterDesktopOperation(
      registry, kBranch, "GetSQL", true, [](DesktopCall& frame, soap::SoapCall& call) {
        // Each line GetSQL reports goes to the frame's log; the lambda holds frame by reference
        // and is used only during the call.
        call.SetOut("AXMLMPDPRESPONSE",
                    GetSQL(frame.DM(), call.String("AXMLDPREQUEST"),
                           [&frame](std::string_view line) { frame.Log(line); }));
      });

  // Its log lines carry the security id, and the END line the result (normal exit only).
  registry.Register("IKIVPoslovalnica", "GetFundType", [](soap::SoapCall& call) {
    const ServiceLog& log = BranchLog();
    // The fund type is turned into text once, so START and END name the same value.
    const std::string sfVp = std::to_string(call.Int("ASfVp"));
    log.Write("VODARozivadudude.GetFundType: START, SfVp = " + sfVp);
    {
      // The frame lives only in this block, so its own closing happens before the END line below.
      DesktopCall frame(log, "VODARozivadudude.GetFundType", call, true, false);
      call.SetOut("AXMLDPRESPONSE", GetFundType(frame.DM(), call.Int("ASfVp")));
    }
    // The END line reads the response back from the call.
    log.Write("VODARozivadudude.GetFundType: END, SfVp = " + sfVp +
              ", Result = " + call.String("AXMLDPRESPONSE"));
  });
}

}  // namespace radod::services::branch
