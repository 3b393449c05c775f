// TPROFILBODM, the suitability profile: the questionnaire form and the client's answers, the
// save of a filled questionnaire with its score and class, the computed profile, the
// suitability of a security, and the profile and LEI checks before an order.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/date_time.h"
#include "data/bo/tbodm.h"
#include "domain/investor/profil_clients.h"

namespace radod::domain::investor {

class TPROFILBODM : public data::bo::TBODM {
 public:
  // Bound to the call's connection module; clients default to the direct OSB access.
  explicit TPROFILBODM(data::pool::TDM* dm, std::unique_ptr<IProfilClients> clients = nullptr);

  IProfilClients& Clients() { return *clients_; }

  // The questions in use with their group headings and ISENABLED (section "PROFIL_VPR").
  std::string GetProfilVpr();
  // The client's answers in the latest questionnaire, or the empty form (section "PROFIL_ODG").
  std::string GetProfilOdg(int64_t sfOsb, int64_t idVprasalnik);
  // The computed profile of the client's current questionnaire (section "PROFIL_CALC").
  std::string GetProfilCalc(int64_t sfOsb);
  // The general class and points (section "PROFIL_CALC2Splosno").
  std::string GetProfilCalc2Splosno(int64_t sfOsb);
  // The option the client gave to question 1 (section "PROFIL_IZJAVAONEPOSREDOVANJU").
  std::string GetIzjavaONeposredovanju(int64_t sfOsb);
  // The instrument groups that suit the class (section "PROFIL_CALC2UstrezneSkupine").
  std::string GetProfilCalc2UstrezneSkupine(int64_t sfOsb);

  // Stores the filled questionnaire for the client with the bank customer number in one
  // transaction; returns the new questionnaire id. An unknown number, a malformed or
  // inconsistent questionnaire and unanswered required questions are refused with nothing
  // written.
  int64_t SaveProfil(const std::string& krtBnk, const std::string& xmlVprasalnik);

  // Whether the security suits the client's current questionnaire: true without any result
  // row, else when one of the suitable groups is the security's group.
  bool GetUstreznostVp(int64_t sfOsb, int64_t sfVp);

  // Raises EProfilWarningError when the client (of the contract, when idPog is above 0) has no
  // valid profile on the order day (today, or the order day when that is later).
  void CheckProfilVeljavnost(int64_t idPog, int64_t sfOsb, const std::string& sfPro, bool enabled,
                             bool professionalExempt, const std::string& allowedActivities,
                             DateTime orderDay);
  // Raises ELEIError when a legal person's LEI is missing or ran out before the order day, and
  // ELEIWarningError when it runs out before the deadline or within the months.
  void CheckLeiVeljavnost(int64_t idPog, int64_t sfOsb, int months,
                          std::optional<DateTime> deadline, DateTime orderDay);

  // Print flags "DA"/"NE": all questions answered (question 1 not refused), and every closed
  // question of the displayed instrument groups answered.
  std::string GetOdgNaVsaVpr(int64_t sfOsb);
  std::string GetOdgNaObvVpr(int64_t sfOsb);

 private:
  // The client's current questionnaire id, 0 without one.
  int64_t CurrentQuestionnaire(int64_t sfOsb);

  std::unique_ptr<IProfilClients> clients_;
};

}  // namespace radod::domain::investor
