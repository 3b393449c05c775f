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
inline constexpr Message InvalidBoolean{"ecInvalidBoolean", "'%s' is not a valid boolean value"};
// SOAP layer
inline constexpr Message NoInterfaceForAction{"ecNoInterfaceForAction",
                                              "No interface  registered for soap action '%s'"};
inline constexpr Message NoOperation{"ecNoOperation", "No method named '%s' is supported by interface '%s'"};
inline constexpr Message MalformedEnvelope{"ecMalformedEnvelope", "Invalid SOAP request: %s"};
inline constexpr Message SoapHeadersNotSupported{"ecSoapHeadersNotSupported",
                                                 "INTERNAL ERROR: SOAP HEADER-ji NISO PODPRTI !"};
// Database layer and connection pool
inline constexpr Message DbError{"ecDbError", "%s"};
inline constexpr Message DbUnknownParam{"ecDbUnknownParam", "Parameter '%s' not found"};
inline constexpr Message DbParamNotSet{"ecDbParamNotSet", "No value for parameter '%s'"};
inline constexpr Message DbUnknownField{"ecDbUnknownField", "Field '%s' not found"};
inline constexpr Message DbNoTransaction{"ecDbNoTransaction", "No transaction is active"};
inline constexpr Message DbTransactionActive{"ecDbTransactionActive",
                                             "A transaction is already active"};
inline constexpr Message DbReadOnlyTransaction{
    "ecDbReadOnlyTransaction", "The statement would change data in a read-only transaction"};
inline constexpr Message DbUnknownAlias{"ecDbUnknownAlias", "Unknown database alias '%s'"};
inline constexpr Message DbUnknownDriver{"ecDbUnknownDriver",
                                         "Unknown database driver '%s' of alias '%s'"};
inline constexpr Message DbAliasNoDatabase{"ecDbAliasNoDatabase", "Alias '%s' names no DATABASE"};
inline constexpr Message DbNoSequence{"ecDbNoSequence", "Sequence '%s' does not exist"};
inline constexpr Message DbBadDateText{"ecDbBadDateText",
                                       "'%s' does not match the date format '%s'"};
inline constexpr Message DbCredentialTooLong{"ecDbCredentialTooLong",
                                             "A KIV.INI value may have at most 30 characters"};
inline constexpr Message DbCredentialCharacter{
    "ecDbCredentialCharacter", "A KIV.INI value may only hold characters of code page 1250"};
inline constexpr Message ServerError{"ecServerError", "Strežnik je preobremenjen. Poskusite znova."};
inline constexpr Message InternalErrorPoolManagerInit{"ecInternalErrorPoolManagerInit",
                                                      "Internal Error on PoolManager Init !"};
inline constexpr Message ErrorUsernameMissing{"ecErrorUsernameMissing", "Manjka Database username."};
inline constexpr Message ErrorPasswordMissing{"ecErrorPasswordMissing", "Manjka Database Password."};
// Schema installer
inline constexpr Message SchemaNoAdminPassword{
    "ecSchemaNoAdminPassword",
    "The new database needs the initial administrator password; the schema was not installed"};
inline constexpr Message SchemaBadAdminUser{
    "ecSchemaBadAdminUser", "Invalid administrator user name '%s' (1 to 20 characters)"};
inline constexpr Message SchemaNotInstalled{"ecSchemaNotInstalled",
                                            "The database has no schema of this system"};
inline constexpr Message SchemaPasswordHash{"ecSchemaPasswordHash",
                                            "The password hash could not be made (%s)"};
}  // namespace ec

}  // namespace radod
