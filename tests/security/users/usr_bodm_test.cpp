// The user packet of the print-data operations: the row with its calculated columns, never
// the password.
#include <gtest/gtest.h>

#include "data/pool/tdm.h"
#include "security/users/usr_bodm.h"
#include "support/db_backends.h"

namespace radod::security {
namespace {

// Checks on both backends that GetUserPacket returns one user's row as a data packet, with
// looked-up columns filled from the OSB and ORG rows, and without the password.
class UserPacketTest : public testing::InstalledDbTest {};

TEST_P(UserPacketTest, CarriesTheLookupsAndNeverThePassword) {
  Db().Execute("INSERT INTO OSB (SFOSB, NZV, IME) VALUES (77, 'Novak', 'Ana')");
  Db().Execute("INSERT INTO ORG (SFORG, NZV, MST, FAX, SFOSB) VALUES (9, 'Poslovalnica Center', 'Ljubljana', '01 234', 77)");
  // Links the existing ADMIN user to the person and branch inserted above, so every lookup has a
  // known value.
  Db().Execute("UPDATE USR SET SFOSB = 77, SFORG = 9 WHERE USR = 'ADMIN'");

  data::pool::TDM dm(Database().Connect());
  TUSRBODM users(&dm);
  // The lower-case name still finds ADMIN.
  const std::string packet = users.GetUserPacket("admin");
  // USRLKP is declared as a 120-wide string, and its value joins the person's NZV and IME with a
  // space.
  EXPECT_NE(packet.find("attrname=\"USRLKP\" fieldtype=\"string\" WIDTH=\"120\""), std::string::npos) << packet;
  EXPECT_NE(packet.find("USRLKP=\"Novak Ana\""), std::string::npos) << packet;
  EXPECT_NE(packet.find("SFORGLKP=\"Poslovalnica Center\""), std::string::npos);
  EXPECT_NE(packet.find("ORGFAXLKP=\"01 234\""), std::string::npos);
  EXPECT_NE(packet.find("SFOSBORG=\"77\""), std::string::npos) << packet;
  // GSL is neither declared as a field nor written as an attribute, and no text containing argon2
  // appears anywhere in the packet.
  EXPECT_EQ(packet.find("attrname=\"GSL\""), std::string::npos);
  EXPECT_EQ(packet.find(" GSL="), std::string::npos);
  EXPECT_EQ(packet.find("argon2"), std::string::npos);
  // An unknown user gives an empty string rather than an empty packet.
  EXPECT_EQ(users.GetUserPacket("NIHCE"), "");
}

RADOD_ON_BOTH_BACKENDS(UserPacketTest);

}  // namespace
}  // namespace radod::security
