// Starting and stopping the server executable for end-to-end tests.
#include "support/server_instance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>

#include "data/db/credentials.h"

namespace radod::test {
namespace {

// Numbers the instances of this process so each gets its own folder and default instance name.
std::atomic<int> g_counter{0};

// Reads until the stream ends, a time-out passes, or (stopAtNewline) a whole line is in.
std::string ReadAll(int fd, int timeoutMs, bool stopAtNewline = false) {
  std::string out;
  char buf[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // timeoutMs applies to each wait, so a stream that keeps trickling can be read past it.
    if (::poll(&p, 1, timeoutMs) <= 0) break;
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
    if (stopAtNewline && out.find('\n') != std::string::npos) break;
  }
  return out;
}

// Only <, & and > are escaped, which covers element text. Values written by SoapEnvelope never go
// into attributes.
void Escape(std::string& out, const std::string& text) {
  for (char c : text) {
    if (c == '<') out += "&lt;";
    else if (c == '&') out += "&amp;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
}

}  // namespace

// Prepares the working folder: the executable is linked in as ./radod, next to radod.boot and a
// credentials file. Nothing runs until Start.
ServerInstance::ServerInstance(std::vector<std::string> bootLines) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string unique = std::to_string(::getpid()) + "_" + std::to_string(g_counter++);
  folder_ = std::filesystem::temp_directory_path() / ("radod-e2e-" + unique);
  std::filesystem::create_directories(folder_);
  std::filesystem::create_symlink(RADOD_EXECUTABLE, folder_ / "radod");
  bool hasPort = false, hasName = false;
  for (const std::string& line : bootLines) {
    // rfind with position 0 matches only at the start of the line, so it works as a starts-with
    // test.
    if (line.rfind("ASPORT", 0) == 0) hasPort = true;
    if (line.rfind("InstanceName=", 0) == 0) {
      hasName = true;
      // 13 is the length of "InstanceName=".
      instanceName_ = line.substr(13);
    }
  }
  // When no ASPORT line is given, ASPORT=0 is added. Start then reads the port actually used from
  // the server's first output line.
  if (!hasPort) bootLines.push_back("ASPORT=0");
  if (!hasName) {
    // For example, pid 4242, first instance, test Foo gives E2E_4242_0_Foo. Every character that
    // is not alphanumeric then becomes an underscore.
    instanceName_ = "E2E_" + unique + (info ? std::string("_") + info->name() : "");
    for (char& c : instanceName_)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    bootLines.push_back("InstanceName=" + instanceName_);
  }
  std::string boot = "[RADOD]\n";
  for (const std::string& line : bootLines) boot += line + "\n";
  WriteFile("radod.boot", boot);
  // These default credentials are overwritten by UseDatabase with the database's user.
  WriteFile(std::string(data::db::kCredentialsFileName), data::db::CredentialsFileText("radod", "radod"));
}

ServerInstance::~ServerInstance() {
  if (pid_ > 0) Stop();
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

void ServerInstance::Start(const std::map<std::string, std::string>& env) {
  int out[2];
  // O_CLOEXEC keeps both pipe ends out of the executed program. The copy that dup2 puts on stdout
  // does not carry the flag, so it stays open.
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    // Exit codes 126 and 127 tell a failed chdir apart from a failed exec.
    if (::chdir(folder_.c_str()) != 0) ::_exit(126);
    for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
    ::execl("./radod", "./radod", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  stdoutFd_ = out[0];
  const std::string line = ReadAll(stdoutFd_, 10000, true);
  std::smatch m;
  const std::regex portPattern(":([0-9]+)/");
  ASSERT_TRUE(std::regex_search(line, m, portPattern)) << "server did not start: " << line;
  // An ASSERT failure returns from this void function early, leaving port_ unset.
  port_ = std::stoi(m[1]);
}

// Sends SIGTERM, then waits without a limit. The result follows the shell convention: a process
// ended by signal 9 gives 137.
int ServerInstance::Stop() {
  if (pid_ <= 0) return -1;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  if (stdoutFd_ >= 0) ::close(stdoutFd_);
  stdoutFd_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ProcessResult ServerInstance::RunToExit(const std::vector<std::string>& args,
                                        const std::map<std::string, std::string>& env) const {
  int out[2], err[2];
  // If a pipe cannot be created, an empty ProcessResult is returned.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    if (::chdir(folder_.c_str()) != 0) ::_exit(126);
    for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>("./radod")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv("./radod", argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  ProcessResult result;
  // A run that does not end by itself within 10 s is a failure; stop it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int status = 0;
  // Polling every 20 ms instead of blocking lets the 10 s deadline be enforced.
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    ::usleep(20000);
  }
  // The pipes are read after the child has ended, so each yields what is buffered and then end of
  // stream.
  result.out = ReadAll(out[0], 100);
  result.err = ReadAll(err[0], 100);
  ::close(out[0]);
  ::close(err[0]);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

void ServerInstance::UseDatabase(const data::db::AliasConfig& alias, const std::string& user) const {
  // Any backend other than PostgreSQL is written as SQLITE.
  const char* driver = alias.backend == data::db::Backend::PostgreSQL ? "POSTGRESQL" : "SQLITE";
  // The alias section is named KIV, matching the alias name FreshDatabase uses.
  WriteFile("dbalias.ini", "[KIV]\nDRIVER=" + std::string(driver) + "\nDATABASE=" + alias.database + "\n");
  WriteFile(std::string(data::db::kCredentialsFileName), data::db::CredentialsFileText(user, "radod"));
}

std::string ServerInstance::ReadFile(const std::string& name) const {
  std::ifstream in(folder_ / name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void ServerInstance::WriteFile(const std::string& name, const std::string& text) const {
  // The temporary ofstream is flushed and closed at the end of the statement.
  std::ofstream(folder_ / name, std::ios::binary) << text;
}

// Builds a SOAP envelope: an optional cookie header, then the operation element in the interface's
// namespace, with each parameter as an escaped xsd:string element.
std::string SoapEnvelope(const std::string& interfaceNamespace, const std::string& operation,
                         const std::vector<std::pair<std::string, std::string>>& params,
                         const std::string& cookie, bool withCookieHeader) {
  std::string out =
      "<?xml version=\"1.0\"?><SOAP-ENV:Envelope "
      "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";
  if (withCookieHeader) {
    out += "<SOAP-ENV:Header><NS2:TCookieSOAPHeader xmlns:NS2=\"urn:UCookieSOAPHeader\"><Cookie "
           "xsi:type=\"xsd:string\">";
    Escape(out, cookie);
    out += "</Cookie></NS2:TCookieSOAPHeader></SOAP-ENV:Header>";
  }
  out += "<SOAP-ENV:Body><NS1:" + operation + " xmlns:NS1=\"" + interfaceNamespace + "\">";
  for (const auto& [name, value] : params) {
    out += "<" + name + " xsi:type=\"xsd:string\">";
    Escape(out, value);
    out += "</" + name + ">";
  }
  out += "</NS1:" + operation + "></SOAP-ENV:Body></SOAP-ENV:Envelope>";
  return out;
}

}  // namespace radod::test
