// What the order modules need of the client master data: the client's consent code, its
// kind, its name, and the consent save of a package.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/date_time.h"

namespace radod::domain::orders {

class ClientPort {
 public:
  virtual ~ClientPort() = default;
  // The client's current consent code (SFSGS); nothing when the client does not exist.
  virtual std::optional<std::string> ConsentCode(int64_t sfOsb) = 0;
  // Writes the consent code and its time (null clears it) to the client.
  virtual void SaveConsent(int64_t sfOsb, const std::string& sfSgs,
                           std::optional<DateTime> sgsTime) = 0;
  // The client's kind (SFSOS: "F" natural person); nothing when the client does not exist.
  virtual std::optional<std::string> ClientKind(int64_t sfOsb) = 0;
  // Name and first name joined by a blank; empty when the client does not exist.
  virtual std::string FullName(int64_t sfOsb) = 0;
};

}  // namespace radod::domain::orders
