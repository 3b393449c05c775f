// A real server process in a temporary instance folder (a link to the built executable, its
// boot file, optional extra files), for end-to-end tests.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/db/connection.h"

namespace radod::test {

struct ProcessResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class ServerInstance {
 public:
  // bootLines: the lines of section [RADOD]; when they set no ASPORT, "ASPORT=0" (a free
  // port) is added; when they set no InstanceName, a name unique to this test is added.
  explicit ServerInstance(std::vector<std::string> bootLines = {});
  ~ServerInstance();  // stops the server and removes the folder

  const std::filesystem::path& Folder() const { return folder_; }
  const std::string& InstanceName() const { return instanceName_; }

  // Starts the server and waits until it listens; fails the test when it does not. env holds
  // extra environment variables of the process.
  void Start(const std::map<std::string, std::string>& env = {});
  // Sends SIGTERM and waits; returns the exit code.
  int Stop();
  bool Running() const { return pid_ > 0; }
  int Port() const { return port_; }

  // Runs the executable of this folder to its end (for refused starts and install runs).
  ProcessResult RunToExit(const std::vector<std::string>& args = {},
                          const std::map<std::string, std::string>& env = {}) const;

  // Points the instance at a database of its own (dbalias.ini and KIV.INI), e.g. a fresh
  // PostgreSQL schema; without this it uses the embedded kiv.db of its folder.
  void UseDatabase(const data::db::AliasConfig& alias, const std::string& user) const;

  std::string ReadFile(const std::string& name) const;
  void WriteFile(const std::string& name, const std::string& text) const;

 private:
  std::filesystem::path folder_;
  std::string instanceName_;
  pid_t pid_ = -1;
  int port_ = 0;
  int stdoutFd_ = -1;
};

// A SOAP 1.1 request envelope calling one operation of an interface with string parameters.
std::string SoapEnvelope(const std::string& interfaceNamespace, const std::string& operation,
                         const std::vector<std::pair<std::string, std::string>>& params = {},
                         const std::string& cookie = "", bool withCookieHeader = false);

}  // namespace radod::test
