// The rules of cash-account numbers and payment references: the check of a reference against
// its model, the reference check digit, the stored form and the display form of an account.
#pragma once

#include <optional>
#include <string>

namespace radod::domain::accounts {

// The failure message of the reference under the model; nothing when it passes.
std::optional<std::string> CheckReference(const std::string& model, const std::string& reference);

// The check digit over every digit of the control string but its last one.
int ReferenceCheckDigit(const std::string& controlString);

// The account number as stored: without blanks, and also without dashes when the RCN4443
// setting is on.
std::string NormaliseAccount(const std::string& account, bool rcn4443);

// The account as shown: IBAN prefix (SI56 when empty), a blank, then the number without its
// first "ig", dashes and blanks, in groups of four characters each followed by a blank.
std::string DisplayAccount(const std::string& ibanPrefix, const std::string& account);

}  // namespace radod::domain::accounts
