// The process-wide settings loaded once at pool start through the first pool item: the
// settings object IniSet, the consent-check switch and the euro changeover parameters.
// Written only while the pool starts; read without locks afterwards.
#pragma once

#include "data/pool/tdm.h"
#include "settings/euro_changeover.h"
#include "settings/ini_set.h"

namespace radod::settings {

// The first-item hook of pool start (TPoolManager::Initialize): loads the euro changeover
// parameters (TEUROOBDBODM), the consent-check switch (TINISETBODM) and IniSet, in this order,
// through firstItem. On a failure nothing is installed and the failure propagates.
void LoadProcessSettings(data::pool::TDM& firstItem);

// Installs the given values as the process-wide ones (tools and tests).
void InstallProcessSettings(TIniSet iniSet, bool consentCheck, TEuroChangeover euroChangeover);
// Forgets them (pool end).
void ClearProcessSettings();

// The loaded values; each raises ecSettingsNotLoaded before loading.
const TIniSet& IniSet();
bool ConsentCheck();
const TEuroChangeover& EuroChangeover();

}  // namespace radod::settings
