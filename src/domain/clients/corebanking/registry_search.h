// The client search of the branch clerk in the copy of the bank's customer registry (tables
// KOMITENT_CPY for legal entities and KOMITENT_PER for natural persons): active customers by
// customer number, tax number, name prefixes and registration number, ten to a page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/pool/tdm.h"

namespace radod::domain::clients {

struct RegistrySearch {
  std::string krtBnk;  // bank customer number
  std::string ime;     // first name (prefix)
  std::string nzv;     // surname or company name (prefix)
  std::string mts;     // registration number (for persons their identification number)
  std::string dvs;     // tax number, with or without the country prefix "SI"
  std::string page;    // page number as text; not an integer reads as 0
};

struct RegistryPage {
  std::string packet;  // the page of found customers; empty when nothing was searched or found
  int64_t count = 0;   // customers found
  int64_t pages = 0;   // pages of ten
  bool searched = false;
};

inline constexpr int64_t kRegistryPageSize = 10;

// Searches the registry copy. Fails with ecWarningNaziv or ecWarningIme for a name or first
// name of exactly one character, and with ecCoreBankingSearchNotAvailable when the live lookup
// of the core-banking system is switched on (it is not available in this server).
RegistryPage SearchRegistry(data::pool::TDM& dm, const RegistrySearch& search, bool liveLookupOn);

// The tax number as an integer: the text itself, else the text after a leading "SI" (any
// case); none when neither is an integer.
std::optional<int64_t> TaxNumberValue(const std::string& taxNo);

}  // namespace radod::domain::clients
