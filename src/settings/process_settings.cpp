// Loading and holding the process-wide settings.
#include "settings/process_settings.h"

#include <memory>

#include "common/errors.h"
#include "settings/euroobd_bodm.h"
#include "settings/iniset_bodm.h"

namespace radod::settings {
namespace {

// All three values sit in one bundle, so they are installed and replaced together.
struct ProcessSettings {
  TIniSet iniSet;
  bool consentCheck = false;
  TEuroChangeover euroChangeover;
};

// Null before loading and after ClearProcessSettings, and Loaded throws while it is null.
std::unique_ptr<const ProcessSettings> g_settings;

const ProcessSettings& Loaded() {
  if (!g_settings) throw RadodError(ec::SettingsNotLoaded);
  return *g_settings;
}

}  // namespace

void LoadProcessSettings(data::pool::TDM& firstItem) {
  // Each of the three loads can throw, and a throw ends the call before InstallProcessSettings,
  // leaving any earlier g_settings in place.
  TEuroChangeover euro = TEUROOBDBODM(&firstItem).Load();
  const bool consentCheck = TINISETBODM(&firstItem).PreverjanjeSoglasja();
  InstallProcessSettings(TIniSet(firstItem), consentCheck, std::move(euro));
}

void InstallProcessSettings(TIniSet iniSet, bool consentCheck, TEuroChangeover euroChangeover) {
  // Replacing the pointer destroys the previous bundle, so references obtained earlier from IniSet
  // or EuroChangeover point into it.
  g_settings = std::make_unique<const ProcessSettings>(
      ProcessSettings{std::move(iniSet), consentCheck, std::move(euroChangeover)});
}

void ClearProcessSettings() { g_settings.reset(); }

const TIniSet& IniSet() { return Loaded().iniSet; }

bool ConsentCheck() { return Loaded().consentCheck; }

const TEuroChangeover& EuroChangeover() { return Loaded().euroChangeover; }

}  // namespace radod::settings
