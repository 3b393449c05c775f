// Writes the credentials file KIV.INI of an instance folder: the database user name from the
// command line, the password from the first line of standard input (so that it never shows
// in a process list).
#include <fstream>
#include <iostream>
#include <string>

#include "data/db/credentials.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: radod-kiv-ini FOLDER USERNAME < password\n";
    return 2;
  }
  std::string password;
  std::getline(std::cin, password);
  if (!password.empty() && password.back() == '\r') password.pop_back();
  try {
    const std::string text = radod::data::db::CredentialsFileText(argv[2], password);
    std::ofstream out(std::string(argv[1]) + "/" + std::string(radod::data::db::kCredentialsFileName),
                      std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write KIV.INI");
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
