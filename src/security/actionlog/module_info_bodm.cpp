// The version tag from the build's four version numbers.
#include "security/actionlog/module_info_bodm.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "host/version.h"

namespace radod::security {

TModuleInfoBODM::TModuleInfoBODM() : TModuleInfoBODM(host::FileVersion()) {}

TModuleInfoBODM::TModuleInfoBODM(std::string fileVersion) : fileVersion_(std::move(fileVersion)) {}

std::string TModuleInfoBODM::GetVersionTag() const {
  // Each part is a 16-bit number, as the version words of an executable are.
  std::string tag = "V=";
  std::string_view rest = fileVersion_;
  for (int part = 0; part < 4; ++part) {
    const size_t dot = rest.find('.');
    const std::string_view digits = rest.substr(0, dot);
    uint16_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return "?";
    if ((part < 3) != (dot != std::string_view::npos)) return "?";
    if (part > 0) tag += '.';
    tag += std::to_string(number);
    rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
  }
  return tag;
}

}  // namespace radod::security
