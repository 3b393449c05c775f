// Login, logout and password change as both desktop services answer them.
#include "services/common/session_operations.h"

#include "data/ids/lcktrans_bodm.h"
#include "datapacket/packet_builder.h"
#include "security/users/usr_bodm.h"

namespace radod::services {

void BranchLogin(DesktopCall& frame, soap::SoapCall& call) {
  data::pool::TDM& dm = frame.DM();
  const std::string& given = call.String("ASID");
  std::string sid = given;
  // Without an ASID the user is authenticated with application code "P" and the new SID is
  // answered; with one, the given SID is echoed back and only the login settings are loaded.
  if (given.empty()) {
    sid = frame.Session().Login(call.String("AUsername"), call.String("APassword"), "P");
  } else {
    frame.Session().LoadLoginSettings();
  }
  // names and values keep matching positions; the flags are coded "-1" for true and "0" for false,
  // and STDNI is fixed at 0.
  const datapacket::StringList names{"SID", "USR", "STDNI", "RCN4443", "OsbDokStDni", "XetraT7_80"};
  const datapacket::StringList values{"SID=" + sid,
                                      "USR=" + call.String("AUsername"),
                                      "STDNI=0",
                                      std::string("RCN4443=") + (dm.Rcn4443 ? "-1" : "0"),
                                      "OsbDokStDni=" + std::to_string(dm.OsbDokStDni),
                                      std::string("XetraT7_80=") + (dm.XetraT7_80 ? "-1" : "0")};
  // The row is built from the field names and the "NAME=value" lines, one row per call.
  call.SetResult(datapacket::AppendRow(names, {}, "", "", values));
  // On the path with a given ASID the context holds no user, so nothing is released.
  data::ids::LockTransBODM().FreeUserLocks(dm.Usr);
}

void HeadOfficeLogin(DesktopCall& frame, soap::SoapCall& call) {
  // The head office logs in with application code "C" and answers only SID and USR, passed as one
  // "\r\n"-separated text.
  const std::string sid = frame.Session().Login(call.String("AUsername"), call.String("APassword"), "C");
  call.SetResult(datapacket::AppendRowText({"SID", "USR"}, {}, "", "",
                                           "SID=" + sid + "\r\nUSR=" + call.String("AUsername")));
}

void Logout(DesktopCall& frame, bool releaseUserLocks) {
  // Locks are freed before the session ends, while the context still names the user whose locks
  // they are.
  if (releaseUserLocks) data::ids::LockTransBODM().FreeUserLocks(frame.DM().Usr);
  frame.Session().Logout(frame.Sid());
}

void ChangePassword(DesktopCall& frame, soap::SoapCall& call) {
  // The new password and its confirmation are passed on unchanged; no comparison happens here.
  security::TUSRBODM(&frame.DM()).ChangePassword(call.String("ANewPassword"), call.String("AConfirmPassword"));
}

}  // namespace radod::services
