// Session identifiers and the session cookie: a new SID is a random 128-bit GUID written as
// 32 upper-case hexadecimal characters; the cookie text carries it on its "SID=" line. The
// SES table keeps only a hash of it, so a copy of the table gives no usable session.
#pragma once

#include <string>
#include <string_view>

namespace radod::security {

std::string NewSessionId();

// The key under which SES stores a session: the SHA-256 of the SID as 64 upper-case
// hexadecimal characters. Every lookup of a session goes through it.
std::string StoredSessionKey(std::string_view sid);

// The value of the first line named SID (name without regard to case) of a cookie text whose
// lines are name=value separated by CR LF; empty when there is none.
std::string SidFromCookie(std::string_view cookie);

}  // namespace radod::security
