// Login, logout and password change of the two desktop services.
#pragma once

#include "services/common/desktop_call.h"

namespace radod::services {

// The login answer of the branch office: one row SID, USR, STDNI, RCN4443, OsbDokStDni,
// XetraT7_80. A non-empty ASID is answered without authenticating and grants nothing.
void BranchLogin(DesktopCall& frame, soap::SoapCall& call);
// The login answer of the head office: one row SID, USR.
void HeadOfficeLogin(DesktopCall& frame, soap::SoapCall& call);
// Ends the session of the call (the frame has checked it); the branch office also releases
// the user's record locks.
void Logout(DesktopCall& frame, bool releaseUserLocks);
// Changes the password of the session's user.
void ChangePassword(DesktopCall& frame, soap::SoapCall& call);

}  // namespace radod::services
