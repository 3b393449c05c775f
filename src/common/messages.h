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
}  // namespace ec

}  // namespace radod
