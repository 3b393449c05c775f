// The message table: every user-facing message of the system with its ec name. The name
// identifies the message in logs and tests; only the text is ever sent to a client.
#pragma once

namespace radod {

struct Message {
  const char* name;
  const char* text;
};

namespace ec {
// General
inline constexpr Message InternalError{"ecInternalError", "INTERNAL ERROR !"};
inline constexpr Message RADODVersion{"ecRADODVersion", "RADOD verzija %s"};
inline constexpr Message AlreadyRunning{"ecAlreadyRunning", "%s že teče v ozadju !"};
inline constexpr Message NotImplemented{"ecNotImplemented", "Operacija %s še ni podprta (not implemented)."};
inline constexpr Message InvalidInteger{"ecInvalidInteger", "'%s' is not a valid integer value"};
inline constexpr Message InvalidPort{"ecInvalidPort", "'%s' is not a valid port number"};
inline constexpr Message InvalidBoolean{"ecInvalidBoolean", "'%s' is not a valid boolean value"};
// SOAP layer
inline constexpr Message NoInterfaceForAction{"ecNoInterfaceForAction",
                                              "No interface  registered for soap action '%s'"};
inline constexpr Message NoOperation{"ecNoOperation", "No method named '%s' is supported by interface '%s'"};
inline constexpr Message MalformedEnvelope{"ecMalformedEnvelope", "Invalid SOAP request: %s"};
inline constexpr Message SoapHeadersNotSupported{"ecSoapHeadersNotSupported",
                                                 "INTERNAL ERROR: SOAP HEADER-ji NISO PODPRTI !"};
}  // namespace ec

}  // namespace radod
