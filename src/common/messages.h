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
// Sessions, users, rights and the action log
inline constexpr Message SessionExpired{"ecSessionExpired", "Potrebna je ponovna prijava !"};
inline constexpr Message UserNoRights{"ecUserNoRights", "Uporabnik %s nima dovolj pravic !"};
inline constexpr Message UserNotActive{"ecUserNotActive", "Uporabnik %s ni aktiven !"};
inline constexpr Message UserLocked{"ecUserLocked",
                                    "Uporabnik %s je zaklenjen, zaradi večkratnega napačnega vnosa gesla !"};
inline constexpr Message UserExpired{"ecUserExpired",
                                     "Prijava s tem uporabniškim imenom je bila dovoljena samo do %s !"};
inline constexpr Message ErrorDecodePassword{"ecErrorDecodePassword",
                                             "Napaka pri odkodiranju gesla. Sporočilo: %s"};
inline constexpr Message WrongPassword{"ecWrongPassword", "Vpisali ste napačno geslo !"};
inline constexpr Message FirstLoginChange{"ecFirstLoginChange", "Ob prvi prijavi je zamenjava gesla obvezna !"};
inline constexpr Message PasswordTooShort{"ecPasswordTooShort", "Geslo je krajše od %s znakov !"};
inline constexpr Message PasswordMustChange{"ecPasswordMustChange", "Geslo je potrebno zamenjati !"};
inline constexpr Message PasswordConfirmDiffers{"ecPasswordConfirmDiffers",
                                                "Novo geslo in potrditev gesla sta različni !"};
inline constexpr Message PasswordSameAsOld{"ecPasswordSameAsOld", "Staro in novo geslo sta enaka !"};
inline constexpr Message PasswordUsedBefore{"ecPasswordUsedBefore",
                                            "Novo geslo ni ustrezno, geslo je bilo že uporabljeno."};
inline constexpr Message PasswordTooLong{"ecPasswordTooLong", "Geslo je daljše od %s znakov !"};
inline constexpr Message AccessDenied{"ecAccessDenied", "Dostop do \"%s\" ni dovoljen !"};
inline constexpr Message ErrorVersionResouce{"ecErrorVersionResouce", "Version resource exceeds %s bytes !"};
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
// Data values, data sets, data packets and numeric routines
inline constexpr Message InvalidFloat{"ecInvalidFloat", "'%s' is not a valid floating point value"};
inline constexpr Message InvalidDateTime{"ecInvalidDateTime", "'%s' is not a valid date and time"};
inline constexpr Message InvalidConversion{"ecInvalidConversion",
                                           "Could not convert variant of type (%s) into type (%s)"};
inline constexpr Message FieldNotFound{"ecFieldNotFound", "Field '%s' not found"};
inline constexpr Message DuplicateFieldName{"ecDuplicateFieldName", "Duplicate field name '%s'"};
inline constexpr Message FieldReadOnly{"ecFieldReadOnly", "Field '%s' cannot be modified"};
inline constexpr Message FieldRequired{"ecFieldRequired", "Field '%s' must have a value"};
inline constexpr Message FieldRangeError{
    "ecFieldRangeError", "%s is not a valid value for field '%s'. The allowed range is %s to %s"};
inline constexpr Message DataSetClosed{"ecDataSetClosed",
                                       "Cannot perform this operation on a closed dataset"};
inline constexpr Message DataSetOpen{"ecDataSetOpen",
                                     "Cannot perform this operation on an open dataset"};
inline constexpr Message DataSetEmpty{"ecDataSetEmpty",
                                      "Cannot perform this operation on an empty dataset"};
inline constexpr Message DataSetNotEditing{"ecDataSetNotEditing",
                                           "Dataset not in edit or insert mode"};
inline constexpr Message DataSetEditing{"ecDataSetEditing", "Dataset is in edit or insert mode"};
inline constexpr Message ListIndexError{"ecListIndexError", "List index out of bounds (%s)"};
inline constexpr Message PowerNonPositiveBase{"ecPowerNonPositiveBase",
                                              "Cannot raise non positive base to power"};
// Schema installer
inline constexpr Message SchemaNoAdminPassword{
    "ecSchemaNoAdminPassword",
    "The new database needs the initial administrator password; the schema was not installed"};
inline constexpr Message SchemaBadAdminUser{
    "ecSchemaBadAdminUser", "Invalid administrator user name '%s' (1 to 20 characters)"};
inline constexpr Message SchemaNotInstalled{"ecSchemaNotInstalled",
                                            "The database has no schema of this system"};
// Query and table components, the filter language and the record snapshot cache
inline constexpr Message SQLSetRangeUnknownType{"ecSQLSetRangeUnknownType",
                                                "SQLSetRange : Unknown field type: %s (%s.%s)"};
inline constexpr Message TFilterSyntax{"ecTFilterSyntax", "Invalid TFilter syntax :%s"};
inline constexpr Message TFilterUnknownField{"ecTFilterUnknownField", "Unknown TFilter field : %s"};
inline constexpr Message TFilterUnknownOperator{"ecTFilterUnknownOperator",
                                                "Unknown TFilter operator :%s"};
inline constexpr Message TFilterInvalidLink{"ecTFilterInvalidLink", "Invalid TFilter link :%s"};
inline constexpr Message CacheCachedRecord{"ecCacheCachedRecord", "Trying to cache cached record"};
inline constexpr Message CacheNotOpened{"ecCacheNotOpened", "Cannot cache record : DataSet not opened"};
inline constexpr Message CacheUpdatesNotSupported{"ecCacheUpdatesNotSupported",
                                                  "Updates in cache not supported"};
inline constexpr Message FilterExpression{"ecFilterExpression", "Invalid filter expression: %s"};
inline constexpr Message InvalidSqlName{"ecInvalidSqlName", "'%s' is not a valid table or column name"};
inline constexpr Message NoConnection{"ecNoConnection",
                                      "Data set '%s' is not bound to a database connection"};
inline constexpr Message TableNoKey{"ecTableNoKey",
                                    "Table %s has no unique index: its rows cannot be written by key"};
inline constexpr Message RowChangedByKey{
    "ecRowChangedByKey", "The row of table %s with key %s no longer exists; it was changed or deleted"};
// Business-object base and providers
inline constexpr Message ProviderNoDataSet{"ecProviderNoDataSet", "Provider has no data set"};
inline constexpr Message ProviderNoQuery{"ecProviderNoQuery",
                                         "TPosPslDataProvider: no query for the lookups"};
// Settings store
inline constexpr Message SettingsNotLoaded{"ecSettingsNotLoaded",
                                           "Process settings are not loaded"};
// Identifiers and batch locks
inline constexpr Message WarningIDWriteNotSucc{"ecWarningIDWriteNotSucc",
                                               "Posodabljanje zapisa v tabeli ID - stolpec %s ni uspelo !"};
inline constexpr Message ErrorSequence{"ecErrorSequence", "%s: napaka pri sekvenci %s_SEQ. Sporočilo: %s"};
inline constexpr Message ErrorGENID{"ecErrorGENID",
                                    "Posodabljanje zapisa v tabeli GENID - ključ %s ni uspelo !"};
inline constexpr Message InvalidIdName{"ecInvalidIdName", "'%s' is not a valid identifier name"};
inline constexpr Message BatchLockActive{"ecBatchLockActive",
                                         "Obdelava je trenutno zaklenjena. Operacija ni dovoljena."};
inline constexpr Message BatchLockDuplicate{"ecBatchLockDuplicate", "Element je že v seznamu!"};
inline constexpr Message BatchLockHeld{
    "ecBatchLockHeld",
    "Obdelave ni mogoče zakleniti. Zaklenil jo je uporabnik %s na računalniku %s dne %s ob %s."};
inline constexpr Message BatchUnlockHeld{
    "ecBatchUnlockHeld",
    "Obdelave ni mogoče odkleniti. Zaklenil jo je uporabnik %s na računalniku %s dne %s ob %s."};
inline constexpr Message BatchLockNotLocked{"ecBatchLockNotLocked", "Obdelava ni zaklenjena."};
inline constexpr Message BatchLockManyRows{"ecBatchLockManyRows",
                                           "Najdenih je %s zapisov tipa %s s ključem %s."};
inline constexpr Message BatchLockNoRowOrMany{
    "ecBatchLockNoRowOrMany", "Ne najdem zapisa tipa %s s ključem %s ali pa je zapisov več."};
inline constexpr Message BatchLockNoExclusiveRow{"ecBatchLockNoExclusiveRow",
                                                 "Ne najdem zapisa tipa %s s ključem %s."};
inline constexpr Message BatchLockEmptyPath{"ecBatchLockEmptyPath",
                                            "A lock path of kind '%s' has no key level"};
inline constexpr Message LockRegistryMissing{"ecLockRegistryMissing",
                                             "The user lock registry has not been created"};
// Code lists
inline constexpr Message InvalidSortColumns{"ecInvalidSortColumns", "'%s' is not a valid sort order"};
// Suitability profile: questionnaire, scoring, suitability, profile and LEI checks
inline constexpr Message InternalErrorIdVprasanja{"ecInternalErrorIdVprasanja", "INTERNAL ERROR : IdVprasanja!"};
inline constexpr Message ReqestVsaVprasanja{"ecReqestVsaVprasanja", "Prosim, odgovorite na vsa vprašanja."};
inline constexpr Message InternalErrorSfOsb{"ecInternalErrorSfOsb", "INTERNAL ERROR [sfosb=null]!"};
inline constexpr Message ProfilKomitentUnknown{
    "ecProfilKomitentUnknown", "Stranka z bančno šifro %s ne obstaja. Prevzem komitenta iz banke ni na voljo."};
inline constexpr Message ProfilBadQuestionnaire{"ecProfilBadQuestionnaire", "Vprašalnik ni pravilno zapisan: %s"};
inline constexpr Message ProfilUnknownQuestion{"ecProfilUnknownQuestion",
                                               "Vprašanje %s ne obstaja ali ni več v uporabi."};
inline constexpr Message ProfilRepeatedQuestion{"ecProfilRepeatedQuestion", "Vprašanje %s je v vprašalniku večkrat."};
inline constexpr Message ProfilForeignAnswer{"ecProfilForeignAnswer", "Odgovor %s ne spada k vprašanju %s."};
inline constexpr Message ProfilRepeatedAnswer{"ecProfilRepeatedAnswer", "Odgovor %s je pri vprašanju %s večkrat."};
inline constexpr Message ProfilSingleAnswer{"ecProfilSingleAnswer", "Na vprašanje %s je dovoljen le en odgovor."};
inline constexpr Message ProfilInactiveGroup{"ecProfilInactiveGroup",
                                             "Skupina finančnih instrumentov %s vprašanja %s ni aktivna."};
inline constexpr Message ProfilNoClass{"ecProfilNoClass", "Ni razreda profila vlagatelja za %s točk."};
// Client and securities search, code lists, positions and print data
inline constexpr Message WarningNaziv{"ecWarningNaziv",
                                      "Pri iskanju po Priimku / Nazivu je potrebno vpisati vsaj dve črki."};
inline constexpr Message WarningIme{"ecWarningIme", "Pri iskanju po Imenu je potrebno vpisati vsaj dve črki."};
inline constexpr Message RequestSaveData{"ecRequestSaveData", "Shrani podatke in ponovi tiskanje. "};
inline constexpr Message CoreBankingSearchNotAvailable{
    "ecCoreBankingSearchNotAvailable",
    "Iskanje strank v jedrnem bančnem sistemu (ZDBK_CBS_40251) še ni na voljo; izklopite nastavitev za iskanje v "
    "kopiji registra."};
inline constexpr Message ExAnteNotAvailable{"ecExAnteNotAvailable",
                                            "Obrazec %s potrebuje predhodno razkritje stroškov, ki še ni na voljo."};
inline constexpr Message TextDelnice{"ecTextDelnice", "Delnice"};
inline constexpr Message TextObveznice{"ecTextObveznice", "Obveznice"};
inline constexpr Message TextOstalo{"ecTextOstalo", "Ostalo"};
}  // namespace ec

}  // namespace radod
