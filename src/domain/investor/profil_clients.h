// The client rows the suitability profile reads and writes, behind a narrow interface so that
// the client module can take their place: lookup by bank customer number, the client packet,
// and the client's current questionnaire and class.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/pool/tdm.h"

namespace radod::domain::investor {

// The columns of a client row that the questionnaire save needs.
struct ProfilClient {
  int64_t sfOsb = 0;
  std::string sfSos;
  std::string strankaPriv;
  std::string poklic;
  std::string izobrazba;
  int64_t idVprasalnik = 0;  // 0 without a questionnaire
};

class IProfilClients {
 public:
  virtual ~IProfilClients() = default;
  // The active client with the bank customer number; more than one active client with the
  // number fails with the duplicate-number message.
  virtual std::optional<ProfilClient> FindByKrtBnk(const std::string& krtBnk) = 0;
  // The client packet of the active client with the bank customer number; empty when none.
  virtual std::string ClientPacketByKrtBnk(const std::string& krtBnk) = 0;
  // Makes the questionnaire the client's current one and stores the class name it reached.
  virtual void SetQuestionnaire(int64_t sfOsb, int64_t idVprasalnik,
                                const std::string& izkusnje) = 0;
};

// Reads and writes the OSB columns directly on the call's connection. The client packet holds
// the row's columns.
class TOsbProfilClients : public IProfilClients {
 public:
  explicit TOsbProfilClients(data::pool::TDM& dm) : dm_(dm) {}
  std::optional<ProfilClient> FindByKrtBnk(const std::string& krtBnk) override;
  std::string ClientPacketByKrtBnk(const std::string& krtBnk) override;
  void SetQuestionnaire(int64_t sfOsb, int64_t idVprasalnik, const std::string& izkusnje) override;

 private:
  data::pool::TDM& dm_;
};

}  // namespace radod::domain::investor
