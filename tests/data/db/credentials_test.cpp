// KIV.INI: descrambling, its inverse, the line format and where the file is looked for.
#include "data/db/credentials.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/errors.h"
#include "support/db_backends.h"

namespace radod::data::db {
namespace {

// Scrambles bytes the way the file holds them, with a fixed filler.
std::string ScrambleBytes(const std::string& clear) {
  const std::string plain = std::string(20, 'F') + clear;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < plain.size(); ++i) {
    const auto b = static_cast<unsigned char>(plain[i] ^ "qzv"[i % 3]);
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(Credentials, DescramblesTheFileForm) {
  EXPECT_EQ(DescrambleCredential(ScrambleBytes("kiv_user")), "kiv_user");
  // Code page 1250 bytes come out as UTF-8.
  EXPECT_EQ(DescrambleCredential(ScrambleBytes("\xe8\x9a\x9e")), "čšž");
  // Upper- and lower-case hex are the same.
  std::string upper = ScrambleBytes("Ab1");
  for (char& c : upper) c = static_cast<char>(std::toupper(c));
  EXPECT_EQ(DescrambleCredential(upper), "Ab1");
  // 20 characters or fewer are filler only.
  EXPECT_EQ(DescrambleCredential(ScrambleBytes("")), "");
  EXPECT_EQ(DescrambleCredential(""), "");
  // A missing last digit counts as 0: the odd final "7" is the byte 0x70; it is the 22nd
  // character, so it meets the key's first character again.
  const std::string odd = ScrambleBytes("x") + "7";
  EXPECT_EQ(DescrambleCredential(odd), std::string("x") + static_cast<char>(0x70 ^ 'q'));
}

TEST(Credentials, ScrambleIsTheInverseWithinTheLineLimit) {
  for (const std::string& clear :
       std::vector<std::string>{"a", "kiv", "Geslo.Čšž-2024", std::string(30, 'x')}) {
    const std::string scrambled = ScrambleCredential(clear);
    EXPECT_LE(scrambled.size(), 100u);
    EXPECT_EQ(DescrambleCredential(scrambled), clear);
  }
  EXPECT_NE(ScrambleCredential("same"), ScrambleCredential("same"));  // random filler
  // The key can come from elsewhere; the default is the file format's own.
  EXPECT_EQ(DescrambleCredential(ScrambleCredential("kiv", "Xy"), "Xy"), "kiv");
  EXPECT_NE(DescrambleCredential(ScrambleCredential("kiv", "Xy")), "kiv");
  for (const std::string& bad : std::vector<std::string>{std::string(31, 'x'), "中文"}) {
    EXPECT_THROW(ScrambleCredential(bad), RadodError) << bad;
  }
}

TEST(Credentials, ReadsTheLinesOfTheFile) {
  testing::TempDir dir;
  WriteFile(dir.Path() / "KIV.INI",
            "DATABASENAME=ORA1\r\n"
            "TEST/PRODUKCIJA=T\r\n"
            "USERNAME=" +
                ScrambleBytes("first") +
                "\r\n"
                "  username:" +
                ScrambleBytes("kiv") +
                "   \r\n"  // last one wins; any separator
                "PASSWORD=" +
                ScrambleBytes("tajno") +
                "\r\n"
                "comment line\r\n");
  const DbCredentials c = ReadDbCredentials(dir.Path());
  EXPECT_EQ(c.userName, "kiv");
  EXPECT_EQ(c.password, "tajno");

  WriteFile(dir.Path() / "KIV.INI", "USERNAME=\r\nPASSWORD=" + ScrambleBytes("x") + "\r\n");
  EXPECT_EQ(ReadDbCredentials(dir.Path()).userName, "");
  EXPECT_EQ(ReadDbCredentials(dir.Path()).password, "x");

  WriteFile(dir.Path() / "KIV.INI", CredentialsFileText("radod", "Geslo1"));
  EXPECT_EQ(ReadDbCredentials(dir.Path()).userName, "radod");
  EXPECT_EQ(ReadDbCredentials(dir.Path()).password, "Geslo1");
}

TEST(Credentials, FoundBesideOrOneOrTwoFoldersUpButNotThree) {
  struct Case {
    std::string where;  // folder of KIV.INI below the temporary root
    bool found;
  };
  const Case cases[] = {{"a/b/c/bin", true}, {"a/b/c", true}, {"a/b", true}, {"a", false}};
  for (const Case& c : cases) {
    testing::TempDir root;
    const auto exe = root.Path() / "a/b/c/bin";
    std::filesystem::create_directories(exe);
    WriteFile(root.Path() / c.where / "KIV.INI", CredentialsFileText("u", "p"));
    EXPECT_EQ(FindCredentialsFile(exe).has_value(), c.found) << c.where;
    EXPECT_EQ(FindCredentialsFile(exe.string() + "/").has_value(), c.found) << c.where;
    const DbCredentials cred = ReadDbCredentials(exe);
    EXPECT_EQ(cred.userName, c.found ? "u" : "") << c.where;
    EXPECT_EQ(cred.password, c.found ? "p" : "") << c.where;
  }
}

}  // namespace
}  // namespace radod::data::db
