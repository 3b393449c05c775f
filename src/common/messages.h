// The message table: every user-facing message of the system with its ec name. The name
// identifies the message in logs and tests; only the text is ever sent to a client.
#pragma once

namespace radod {

// RadodError formats text with FormatMessage and keeps name as its Name(); as inline constexpr
// variables, the entries below are each one object shared by every translation unit.
struct Message {
  // Usually the identifier with an "ec" prefix; a few entries below have an empty name, so errors
  // built from them have an empty Name().
  const char* name;
  // Pattern for FormatMessage: each "%s" takes the next argument in order and "%%" gives "%".
  // Arguments are string views, so numbers must be turned into text first.
  const char* text;
};

namespace ec {
// General
inline constexpr Message InternalError{"ecInternalError", "INTERNAL ERROR !"};
// One argument, the version text, appended after the product name.
inline constexpr Message RADODVersion{"ecRADODVersion", "RADOD verzija %s"};
// One argument, placed at the start of the text.
inline constexpr Message AlreadyRunning{"ecAlreadyRunning", "%s že teče v ozadju !"};
// One argument, the operation name.
inline constexpr Message NotImplemented{"ecNotImplemented", "Operacija %s še ni podprta (not implemented)."};
// The argument is shown as given between quotes: "12a" gives "'12a' is not a valid integer value".
inline constexpr Message InvalidInteger{"ecInvalidInteger", "'%s' is not a valid integer value"};
inline constexpr Message InvalidPort{"ecInvalidPort", "'%s' is not a valid port number"};
inline constexpr Message InvalidBoolean{"ecInvalidBoolean", "'%s' is not a valid boolean value"};
// SOAP layer
inline constexpr Message NoInterfaceForAction{"ecNoInterfaceForAction",
                                              "No interface  registered for soap action '%s'"};
// Two arguments in order: the method, then the interface; with only one, the interface shows as
// ''.
inline constexpr Message NoOperation{"ecNoOperation", "No method named '%s' is supported by interface '%s'"};
// One argument, appended after the colon.
inline constexpr Message MalformedEnvelope{"ecMalformedEnvelope", "Invalid SOAP request: %s"};
// No placeholder, so any arguments passed are ignored.
inline constexpr Message SoapHeadersNotSupported{"ecSoapHeadersNotSupported",
                                                 "INTERNAL ERROR: SOAP HEADER-ji NISO PODPRTI !"};
// Sessions, users, rights and the action log
inline constexpr Message SessionExpired{"ecSessionExpired", "Potrebna je ponovna prijava !"};
// One argument, the user name, used likewise by the next four entries except UserExpired.
inline constexpr Message UserNoRights{"ecUserNoRights", "Uporabnik %s nima dovolj pravic !"};
inline constexpr Message UserNotActive{"ecUserNotActive", "Uporabnik %s ni aktiven !"};
inline constexpr Message UserLocked{"ecUserLocked",
                                    "Uporabnik %s je zaklenjen, zaradi večkratnega napačnega vnosa gesla !"};
// One argument, placed after "do" at the end.
inline constexpr Message UserExpired{"ecUserExpired",
                                     "Prijava s tem uporabniškim imenom je bila dovoljena samo do %s !"};
inline constexpr Message ErrorDecodePassword{"ecErrorDecodePassword",
                                             "Napaka pri odkodiranju gesla. Sporočilo: %s"};
inline constexpr Message WrongPassword{"ecWrongPassword", "Vpisali ste napačno geslo !"};
inline constexpr Message FirstLoginChange{"ecFirstLoginChange", "Ob prvi prijavi je zamenjava gesla obvezna !"};
// One argument, a count as text: std::to_string(8) gives "Geslo je krajše od 8 znakov !".
inline constexpr Message PasswordTooShort{"ecPasswordTooShort", "Geslo je krajše od %s znakov !"};
inline constexpr Message PasswordMustChange{"ecPasswordMustChange", "Geslo je potrebno zamenjati !"};
inline constexpr Message PasswordConfirmDiffers{"ecPasswordConfirmDiffers",
                                                "Novo geslo in potrditev gesla sta različni !"};
inline constexpr Message PasswordSameAsOld{"ecPasswordSameAsOld", "Staro in novo geslo sta enaka !"};
inline constexpr Message PasswordUsedBefore{"ecPasswordUsedBefore",
                                            "Novo geslo ni ustrezno, geslo je bilo že uporabljeno."};
inline constexpr Message PasswordTooLong{"ecPasswordTooLong", "Geslo je daljše od %s znakov !"};
// The argument is wrapped in literal double quotes through the escaped quote characters.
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
// Two arguments: the driver first, then the alias.
inline constexpr Message DbUnknownDriver{"ecDbUnknownDriver",
                                         "Unknown database driver '%s' of alias '%s'"};
inline constexpr Message DbAliasNoDatabase{"ecDbAliasNoDatabase", "Alias '%s' names no DATABASE"};
inline constexpr Message DbNoSequence{"ecDbNoSequence", "Sequence '%s' does not exist"};
// Two arguments: the text that failed, then the date format.
inline constexpr Message DbBadDateText{"ecDbBadDateText",
                                       "'%s' does not match the date format '%s'"};
// No placeholder: the limit of 30 is part of the text itself.
inline constexpr Message DbCredentialTooLong{"ecDbCredentialTooLong",
                                             "A KIV.INI value may have at most 30 characters"};
inline constexpr Message DbCredentialCharacter{
    "ecDbCredentialCharacter", "A KIV.INI value may only hold characters of code page 1250"};
// No placeholder.
inline constexpr Message ServerError{"ecServerError", "Strežnik je preobremenjen. Poskusite znova."};
inline constexpr Message InternalErrorPoolManagerInit{"ecInternalErrorPoolManagerInit",
                                                      "Internal Error on PoolManager Init !"};
inline constexpr Message ErrorUsernameMissing{"ecErrorUsernameMissing", "Manjka Database username."};
inline constexpr Message ErrorPasswordMissing{"ecErrorPasswordMissing", "Manjka Database Password."};
// Data values, data sets, data packets and numeric routines
inline constexpr Message InvalidFloat{"ecInvalidFloat", "'%s' is not a valid floating point value"};
inline constexpr Message InvalidDateTime{"ecInvalidDateTime", "'%s' is not a valid date and time"};
// Two type names: the source first, then the target.
inline constexpr Message InvalidConversion{"ecInvalidConversion",
                                           "Could not convert variant of type (%s) into type (%s)"};
inline constexpr Message FieldNotFound{"ecFieldNotFound", "Field '%s' not found"};
inline constexpr Message DuplicateFieldName{"ecDuplicateFieldName", "Duplicate field name '%s'"};
inline constexpr Message FieldReadOnly{"ecFieldReadOnly", "Field '%s' cannot be modified"};
inline constexpr Message FieldRequired{"ecFieldRequired", "Field '%s' must have a value"};
// Four arguments in order: the value, the field name, then the lower and upper bounds.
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
// One argument, the index shown in parentheses.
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
// The argument follows the colon without a space here and in the operator and link entries, but
// with a space in the unknown-field entry.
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
// Three arguments: the first before the colon, the second becomes the start of the sequence name,
// the third the message; {"GetId", "ID", "timeout"} gives "GetId: napaka pri sekvenci ID_SEQ.
// Sporočilo: timeout".
inline constexpr Message ErrorSequence{"ecErrorSequence", "%s: napaka pri sekvenci %s_SEQ. Sporočilo: %s"};
inline constexpr Message ErrorGENID{"ecErrorGENID",
                                    "Posodabljanje zapisa v tabeli GENID - ključ %s ni uspelo !"};
inline constexpr Message InvalidIdName{"ecInvalidIdName", "'%s' is not a valid identifier name"};
inline constexpr Message BatchLockActive{"ecBatchLockActive",
                                         "Obdelava je trenutno zaklenjena. Operacija ni dovoljena."};
inline constexpr Message BatchLockDuplicate{"ecBatchLockDuplicate", "Element je že v seznamu!"};
// Four arguments in text order, after "uporabnik", "računalniku", "dne" and "ob"; BatchUnlockHeld
// below takes the same four.
inline constexpr Message BatchLockHeld{
    "ecBatchLockHeld",
    "Obdelave ni mogoče zakleniti. Zaklenil jo je uporabnik %s na računalniku %s dne %s ob %s."};
inline constexpr Message BatchUnlockHeld{
    "ecBatchUnlockHeld",
    "Obdelave ni mogoče odkleniti. Zaklenil jo je uporabnik %s na računalniku %s dne %s ob %s."};
inline constexpr Message BatchLockNotLocked{"ecBatchLockNotLocked", "Obdelava ni zaklenjena."};
// Three arguments: the count, the kind, then the key.
inline constexpr Message BatchLockManyRows{"ecBatchLockManyRows",
                                           "Najdenih je %s zapisov tipa %s s ključem %s."};
// Two arguments: the kind, then the key, in the same order as BatchLockNoExclusiveRow.
inline constexpr Message BatchLockNoRowOrMany{
    "ecBatchLockNoRowOrMany", "Ne najdem zapisa tipa %s s ključem %s ali pa je zapisov več."};
inline constexpr Message BatchLockNoExclusiveRow{"ecBatchLockNoExclusiveRow",
                                                 "Ne najdem zapisa tipa %s s ključem %s."};
// One argument, the lock kind, between quotes.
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
// One argument, appended after the colon.
inline constexpr Message ProfilBadQuestionnaire{"ecProfilBadQuestionnaire", "Vprašalnik ni pravilno zapisan: %s"};
inline constexpr Message ProfilUnknownQuestion{"ecProfilUnknownQuestion",
                                               "Vprašanje %s ne obstaja ali ni več v uporabi."};
inline constexpr Message ProfilRepeatedQuestion{"ecProfilRepeatedQuestion", "Vprašanje %s je v vprašalniku večkrat."};
// Two arguments: the answer, then the question.
inline constexpr Message ProfilForeignAnswer{"ecProfilForeignAnswer", "Odgovor %s ne spada k vprašanju %s."};
inline constexpr Message ProfilRepeatedAnswer{"ecProfilRepeatedAnswer", "Odgovor %s je pri vprašanju %s večkrat."};
inline constexpr Message ProfilSingleAnswer{"ecProfilSingleAnswer", "Na vprašanje %s je dovoljen le en odgovor."};
// Two arguments: the group first, then the question.
inline constexpr Message ProfilInactiveGroup{"ecProfilInactiveGroup",
                                             "Skupina finančnih instrumentov %s vprašanja %s ni aktivna."};
// One argument, the number of points.
inline constexpr Message ProfilNoClass{"ecProfilNoClass", "Ni razreda profila vlagatelja za %s točk."};
// Listener TLS and stop
inline constexpr Message TlsFilesIncomplete{"ecTlsFilesIncomplete",
                                            "TLS needs both TLSCERT (certificate chain) and TLSKEY (private key)"};
// Two arguments: the file path between quotes, then the error text; TlsPrivateKey below takes the
// same pair.
inline constexpr Message TlsCertificate{"ecTlsCertificate", "Cannot use the TLS certificate chain '%s': %s"};
inline constexpr Message TlsPrivateKey{"ecTlsPrivateKey", "Cannot use the TLS private key '%s': %s"};
// Two paths: the key file first, then the certificate file.
inline constexpr Message TlsKeyPair{"ecTlsKeyPair",
                                    "The TLS private key '%s' does not belong to the certificate in '%s'"};
// Query tool, least privilege and lost database connections
inline constexpr Message DbConnectionLost{
    "ecDbConnectionLost", "Povezava z bazo podatkov je prekinjena. Poskusite znova."};
inline constexpr Message SqlNotAllowed{
    "ecSqlNotAllowed", "Poizvedba ni dovoljena: dovoljen je en sam SELECT nad podatki baze."};
inline constexpr Message SqlFailed{"ecSqlFailed", "Poizvedbe ni bilo mogoče izvesti."};
inline constexpr Message SqlToolUnavailable{
    "ecSqlToolUnavailable",
    "Poizvedbe na tej bazi niso omogočene: manjka omejena vloga baze za poizvedbe."};
// Order packages, orders and the order book
inline constexpr Message ErrorStartDate{"ecErrorStartDate", "Začetni datum je večji od končnega."};
// Two statuses, current then new, each wrapped in literal double quotes.
inline constexpr Message ErrorInvalidStatusChange{
    "ecErrorInvalidStatusChange",
    "Neveljaven poskus spremembe statusa naročila. Trenutni status: \"%s\", nov status: \"%s\"."};
inline constexpr Message WarningPapirPrenosREG{"ecWarningPapirPrenosREG",
                                               "Za papir %s ni vnešen prenos iz reg. računa !"};
inline constexpr Message WarningSfDjvNotSelected{"ecWarningSfDjvNotSelected", "Dejavnost ni izbrana !"};
inline constexpr Message WarningTipRacunaNotSelected{"ecWarningTipRacunaNotSelected", "Tip računa ni izbran !"};
inline constexpr Message WarningTransNisoObd{"ecWarningTransNisoObd", "Vse transakcije še niso obdelane !"};
inline constexpr Message ErrorPaketObdelan{"ecErrorPaketObdelan",
                                           "Naročilo je obdelano. Zavrnitev transakcij ni dovoljena."};
inline constexpr Message WarningPTVPListEmpty{"ecWarningPTVPListEmpty",
                                              "Seznam VP-jev v PT je prazen. Pošiljanje ni dovoljeno."};
inline constexpr Message WarningSfKngGetNewSt{"ecWarningSfKngGetNewSt", "sfKng empty for SfSt = N in DMLB.GetNewSt"};
inline constexpr Message CounterRowMissing{"ecCounterRowMissing",
                                           "Števec %s za knjigo %s ne obstaja v tabeli ST."};
inline constexpr Message CounterContention{"ecCounterContention",
                                           "Števca %s za knjigo %s ni bilo mogoče povečati."};
inline constexpr Message InvalidStatusList{"ecInvalidStatusList", "Neveljaven seznam statusov: %s"};
inline constexpr Message InvalidOrderBy{"ecInvalidOrderBy", "Neveljaven vrstni red: %s"};
inline constexpr Message ExAnteNotAvailable{"ecExAnteNotAvailable",
                                            "Izračun stroškov ex-ante še ni na voljo; naročilo ni shranjeno."};
inline constexpr Message BankCustomerImportNotAvailable{
    "ecBankCustomerImportNotAvailable", "Prevzem komitenta %s iz registra banke še ni na voljo."};
inline constexpr Message NoSfTrg{"ecNoSfTrg", "Trg ni izbran."};
inline constexpr Message NoIdPogPsr{"ecNoIdPogPsr", "Izvršilni partner ni izbran."};
inline constexpr Message ErrorOpomba{"ecErrorOpomba", "Napaka! Vpisati je potrebno opombo."};
inline constexpr Message WarningVPNotSelected{"ecWarningVPNotSelected", "VP ni izbran !"};
inline constexpr Message WarningPristopnaIzjava1{"ecWarningPristopnaIzjava1", "Pristopna izjava je že vnešena."};
inline constexpr Message WarningPristopnaIzjava2{"ecWarningPristopnaIzjava2", "Pristopna izjava že obstaja %s!"};
inline constexpr Message WarningStevLot0{"ecWarningStevLot0", "Število lotov mora biti večje od 0 !"};
inline constexpr Message WarningVredNrc{"ecWarningVredNrc", "Vrednostno naročilo mora biti večje od 0 !"};
inline constexpr Message WarningProv0{"ecWarningProv0", "Provizija mora biti večja ali enaka 0 !"};
inline constexpr Message WarningVPNOtFound{"ecWarningVPNOtFound", "Ne najdem VP !"};
// Two arguments separated by a carriage return and line feed, so the formatted text spans two
// lines.
inline constexpr Message InformGetVltDec{"ecInformGetVltDec", "TNETNRCBODM.GetVltDec:%s\r\n%s"};
inline constexpr Message WarningPristopnaIzjava3{"ecWarningPristopnaIzjava3", "Pristopna izjava ne obstaja."};
inline constexpr Message WarningVPNakupNotSelected{"ecWarningVPNakupNotSelected", "VP za nakup ni izbran !"};
inline constexpr Message WarningVPNakupProdaja{"ecWarningVPNakupProdaja", "VP za nakup je enak VP za prodajo !"};
inline constexpr Message WarningCena0{"ecWarningCena0", "Cena mora biti večja od 0 !"};
// Two arguments: the day first, then the price.
inline constexpr Message PriceStepMissing{"ecPriceStepMissing",
                                          "Ne najdem podatkov za korak tečaja za dan %s in tečaj %s."};
// Four arguments; the last one directly follows the dot with no space.
inline constexpr Message PriceStepMismatch{"ecPriceStepMismatch",
                                           "Cena %s ni primerna. Potrebna je zaokrožitev na %s %s.%s"};
// One argument, the number of days.
inline constexpr Message WarningRokVeljavnosti{"ecWarningRokVeljavnosti", "Rok veljavnosti je največ %s dni !"};
inline constexpr Message TermBeyondChangeover{
    "ecTermBeyondChangeover", "Terminska naročila na domačem trgu presegajo mejni datum prehoda na Euro."};
inline constexpr Message WarningMinStLot0{"ecWarningMinStLot0", "Min. št. lotov mora biti večje od 0 !"};
inline constexpr Message WarningMinStLot{"ecWarningMinStLot", "Min. št. lotov presega št. lotov !"};
inline constexpr Message WarningAvans0{"ecWarningAvans0", "Avans mora biti večji ali enak 0 !"};
inline constexpr Message ErrorSelectKomitent{"ecErrorSelectKomitent", "Napaka! Izbrati je potrebno komitenta."};
inline constexpr Message ErrorSelectTrgRac{"ecErrorSelectTrgRac", "Napaka! Izbrati je potrebno trgovalni račun."};
inline constexpr Message ErrorImePriimek{"ecErrorImePriimek", "Napaka! Ime in Priimek je obvezen."};
inline constexpr Message ErrorNaslov{"ecErrorNaslov", "Napaka! Naslov je obvezen."};
inline constexpr Message ErrorTrgRac{"ecErrorTrgRac", "Napaka! Trgovalni račun je obvezen."};
inline constexpr Message ErrorSelectClan{"ecErrorSelectClan", "Napaka! Izbira člana je obvezna."};
// Two arguments: the quantity, then the day.
inline constexpr Message FreeQuantityShort{
    "ecFreeQuantityShort", "Prodano večje število lotov kot je zaloga. Trenutno na zalogi %s lotov na dan %s."};
// Three arguments; the text is two literals joined at compile time, so the second sentence
// continues after the comma and space.
inline constexpr Message FreeQuantityShortCustody{
    "ecFreeQuantityShortCustody",
    "Prodano večje število lotov kot je zaloga pri tem skrbniku. Trenutno na zalogi %s lotov na dan %s, "
    "skrbniška pogodba %s."};
// Order screens, authorised persons and cash accounts
inline constexpr Message WarningKomitentNotSelected{"ecWarningKomitentNotSelected", "Komitent ni izbran !"};
inline constexpr Message WarningTrgRacNotSelected{"ecWarningTrgRacNotSelected", "Trgovalni račun ni izbran !"};
inline constexpr Message WarningDenRacNotSelected{"ecWarningDenRacNotSelected", "Denarni račun ni izbran !"};
// Empty name, as in the two entries after OdpRacSamostojna and SprDenRacSamostojna; no
// placeholder.
inline constexpr Message TransactionNotChosen{"", "Potrebno je izbrati vrsto transakcije !"};
inline constexpr Message OdpRacSamostojna{"ecOdpRacSamostojna",
                                          "Odpiranje računa mora biti samostojna transakcija."};
inline constexpr Message SprDenRacSamostojna{"ecSprDenRacSamostojna",
                                             "Sprememba denarnega računa mora biti samostojna transakcija."};
inline constexpr Message NoExplicitConsent{
    "", "Za obstojeco pogodbo ne obstaja izrecno soglasje in narocila ni mogoce vnesti !"};
inline constexpr Message InternalErrorRegkomOsb{"", "INTERNAL ERROR REGKOM->OSB!"};
// One argument, the package; OrderNotStornable below takes the order the same way.
inline constexpr Message PackageNotEditable{"ecPackageNotEditable",
                                            "Paketa %s ni mogoče spreminjati (status ali lastnik)."};
inline constexpr Message OrderNotStornable{"ecOrderNotStornable",
                                           "Naročila %s ni mogoče preklicati ali spremeniti."};
inline constexpr Message WarningPoobOsbVnesena{"ecWarningPoobOsbVnesena", "Pooblaščena oseba je že vnešena."};
inline constexpr Message PooOrderApplied{"ecPooOrderApplied", "Pooblaščena oseba je že prenesena na pogodbo."};
inline constexpr Message RequestBankaSelect{"ecRequestBankaSelect", "Banka ni izbrana !"};
inline constexpr Message WarningRacunExists{"ecWarningRacunExists", "Račun %s že obstaja."};
inline constexpr Message AccountOrderApplied{"ecAccountOrderApplied",
                                             "Denarni račun je že prenesen na pogodbo."};
inline constexpr Message InternalErrorIdNetPaket{"ecInternalErrorIdNetPaket",
                                                 "INTERNAL ERROR! IdNetPaket not found."};
inline constexpr Message InternalErrorIdPog{"ecInternalErrorIdPog", "INTERNAL ERROR! IdPog not found."};
// Clients, client categories and contracts
inline constexpr Message InternalErrorDubloKrtBnk{"ecInternalErrorDubloKrtBnk",
                                                  "Obstaja več oseb z bančno številko %s (krtbnk). Uredi podatke."};
// One argument, the required length as text.
inline constexpr Message InvalidLEILength{"ecInvalidLEILength", "Dolžina LEI kode mora biti %s znakov."};
inline constexpr Message WarningKomitentNotFound{"ecWarningKomitentNotFound", "Ne najdem komitenta !"};
inline constexpr Message WarningSektorizacijaNotFound{"ecWarningSektorizacijaNotFound", "Ne najdem Sektorizacijo !"};
inline constexpr Message InvalidActivityCode{"ecInvalidActivityCode",
                                             "Neveljavna oznaka dejavnosti pogodbe: '%s'"};
// One argument between quotes; the allowed words are written into the text.
inline constexpr Message InvalidPogListState{
    "ecInvalidPogListState", "Neznano stanje pogodb '%s': dovoljeni sta le 'active' in 'closed'"};
// Client and securities search, code lists, positions and print data
inline constexpr Message WarningNaziv{"ecWarningNaziv",
                                      "Pri iskanju po Priimku / Nazivu je potrebno vpisati vsaj dve črki."};
inline constexpr Message WarningIme{"ecWarningIme", "Pri iskanju po Imenu je potrebno vpisati vsaj dve črki."};
inline constexpr Message RequestSaveData{"ecRequestSaveData", "Shrani podatke in ponovi tiskanje. "};
// No placeholder; the text in parentheses is fixed.
inline constexpr Message CoreBankingSearchNotAvailable{
    "ecCoreBankingSearchNotAvailable",
    "Iskanje strank v jedrnem bančnem sistemu (ZDBK_CBS_40251) še ni na voljo; izklopite nastavitev za iskanje v "
    "kopiji registra."};
// No placeholder, like the next two entries, so FormatMessage returns the text unchanged.
inline constexpr Message TextDelnice{"ecTextDelnice", "Delnice"};
inline constexpr Message TextObveznice{"ecTextObveznice", "Obveznice"};
inline constexpr Message TextOstalo{"ecTextOstalo", "Ostalo"};
// Rights of third parties
inline constexpr Message PTDelezWarning{"ecPTDelezWarning",
                                        "Vpisan je previsok skupni delež! Največ je lahko 100%."};
inline constexpr Message PTDelezNotPositive{"ecPTDelezNotPositive", "Delež mora biti večji od 0."};
// Two arguments: the right first, then the package.
inline constexpr Message PTNotInPackage{"ecPTNotInPackage",
                                        "Pravica tretjih %s ne pripada paketu %s."};
inline constexpr Message PTStatusFinal{
    "ecPTStatusFinal", "Pravica tretjih %s je že sprejeta ali zavrnjena; ni je mogoče vrniti v vnos."};
inline constexpr Message PTAlreadyCommitted{"ecPTAlreadyCommitted",
                                            "Pravica tretjih %s je že vpisana v register."};
// Two arguments: the row, then the right.
inline constexpr Message PTReleaseNotFound{"ecPTReleaseNotFound",
                                           "Vrstica %s ni vrstica registrirane pravice %s."};
// Holdings movements of rights, holdings valuation, security valuation data, registration fees
inline constexpr Message NoSfDog{"ecNoSfDog",
                                 "Manjka definicija dogodka. Dejavnost = %s, Fin.instrument = %s, poslovni dogodek = %s."};
// One argument, placed after "SfDjv".
inline constexpr Message ErrorSfZrrMissingSfDjv{"ecErrorSfZrrMissingSfDjv", "GetDefaultSfZrr SfDjv %s dmcVlt."};
inline constexpr Message ErrorMissingTecajVal{"ecErrorMissingTecajVal", "Manjka tecaj valute."};
// Three arguments: the rate, the currency, then the day; the trailing space is part of the text.
inline constexpr Message ErrorMissingTecajValute{"ecErrorMissingTecajValute",
                                                 "Manjka tecaj valute. Tecaj = %s. Valuta = %s. Datum = %s. "};
inline constexpr Message ErrorMissingVP{"ecErrorMissingVP", "Manjka VP. Id = %s."};
inline constexpr Message ErrorMissingEnotaGlavnice{"ecErrorMissingEnotaGlavnice", "Manjka enota glavnice. VP = %s."};
inline constexpr Message ErrorMissingNominalnaValuta{"ecErrorMissingNominalnaValuta",
                                                     "Manjka nominalna valuta. VP = %s."};
inline constexpr Message ErrorMissingFinInstrument{"ecErrorMissingFinInstrument",
                                                   "Manjka financni instrument. Id = %s."};
// Two arguments: the security, then the coupon number.
inline constexpr Message ErrorMissingNacObrVP{"ecErrorMissingNacObrVP", "Manjka nacin obracuna VP. Vp = %s, št.kupona = %s"};
// Two arguments in the opposite order to the entry above: the coupon number first, then the
// security.
inline constexpr Message ErrorMejeKupona{"ecErrorMejeKupona", "Manjkajo meje obračuna kupona št. %s, Vp = %s."};
// Empty name; two arguments, the first before the colon and the second after "IdPt ="; the next
// entry follows the same shape with "SfPt =".
inline constexpr Message PTRecordNotLoaded{"", "%s: PT record not loaded. IdPt = %s"};
inline constexpr Message SFPTRecordNotLoaded{"", "%s: SFPT record not loaded. SfPt = %s"};
// Empty name; one argument, placed before the colon.
inline constexpr Message DataAccessNotAssigned{"",
                                               "%s: Invalid parameter value, APravicaStoDataAccess not assigned."};
// Head office: screens, taking over, acceptance and finishing of packages
inline constexpr Message WarningOtvTrg{"ecWarningOtvTrg", "Otvoritev trg. računa ni realizirana !"};
inline constexpr Message InternalErrorPrepisRegkom{"ecInternalErrorPrepisRegkom",
                                                   "INTERNAL ERROR! Napaka pri prepisu iz REGKOM vmesnika."};
inline constexpr Message WarningKDDStev{"ecWarningKDDStev", "KDD številka ni vpisana !"};
inline constexpr Message WarningBNTMissing{"ecWarningBNTMissing", "Manjka bonitetna skupina !"};
inline constexpr Message WarningTrgRacExists{"ecWarningTrgRacExists",
                                             "Trgovalni račun s to številko že obstaja v KIV Mastru !"};
inline constexpr Message WarningPogNotCreated{"ecWarningPogNotCreated", "Pogodba ni kreirana!"};
inline constexpr Message WarningOtvTrgConfirm{"ecWarningOtvTrgConfirm",
                                              "Najprej potrdite transakcijo \"Otvoritev trg. računa!\""};
inline constexpr Message WarningPTConfirm{"ecWarningPTConfirm", "Najprej potrdite transakcije Pravice Tretjih."};
// Two arguments: the package, then the reason shown in parentheses.
inline constexpr Message AutoFinishFailed{"ecAutoFinishFailed",
                                          "Samodejni zaključek paketa %s ni uspel (%s); paket ostaja poslan."};
}  // namespace ec

}  // namespace radod
