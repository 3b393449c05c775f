// The one exception hierarchy of the system: every failure carries the ec name of its
// message (for logs and tests) and the formatted text (for the client).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "common/messages.h"

namespace radod {

// Replaces each "%s" of the pattern by the next argument, in order; "%%" gives "%".
std::string FormatMessage(std::string_view pattern, std::initializer_list<std::string_view> args);

class RadodError : public std::runtime_error {
 public:
  RadodError(const Message& message, std::initializer_list<std::string_view> args = {})
      : std::runtime_error(FormatMessage(message.text, args)), name_(message.name) {}
  // For texts that come from outside the message table (library errors passed on as such).
  RadodError(std::string name, std::string text)
      : std::runtime_error(std::move(text)), name_(std::move(name)) {}

  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

// Refused login, unknown or expired session, missing rights; typed on the wire.
class ESessionSecurityException : public RadodError {
 public:
  using RadodError::RadodError;
};

// The password must be changed or the change was refused; carries the new session and user.
class EPasswordExpiredException : public RadodError {
 public:
  EPasswordExpiredException(const Message& message, std::string sid, std::string usr,
                            std::initializer_list<std::string_view> args = {})
      : RadodError(message, args), sid_(std::move(sid)), usr_(std::move(usr)) {}
  // The same failure as another error (name and text), carrying the session and user.
  EPasswordExpiredException(const RadodError& why, std::string sid, std::string usr)
      : RadodError(why.Name(), why.what()), sid_(std::move(sid)), usr_(std::move(usr)) {}

  const std::string& SID() const { return sid_; }
  const std::string& USR() const { return usr_; }

 private:
  std::string sid_;
  std::string usr_;
};

}  // namespace radod
