#pragma once
// The device's language as a language number (data/LanguageType.h).
//
// A phone's platform layer registers a provider that asks the system; without one (the desktop)
// the locale environment decides: LC_ALL, LC_MESSAGES, LANG, the first that is set and not empty.
#include <functional>
#include <string>

/// Maps a POSIX or BCP-47 locale name ("zh_CN.UTF-8", "de_DE", "pt-BR", "zh_TW", "zh-Hant") to a
/// language number. "C", "POSIX", "" and unknown languages give 0 (English).
int languageTypeFromLocale_fuc(const std::string& locale);

/// The language number of the locale environment (LC_ALL, LC_MESSAGES, LANG, first non-empty);
/// 0 (English) when none is set.
int languageTypeFromEnvironment_fuc();

/// Installs the function that answers the device's language number (an empty one removes it).
void setDeviceLanguageProvider_fuc(std::function<int()> provider);

/// The device's language number: the installed provider's answer, else languageTypeFromEnvironment_fuc().
int getDeviceLanguageType_fuc();
