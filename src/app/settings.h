// The program's settings, read and written through the companion library: every value
// lives under HKEY_CURRENT_USER\Software\Brennet\Quorvale and is stored the moment it
// changes.
#pragma once

#include <string>

#include "base/settings.h"

namespace qv::app {

constexpr const char* kSettingsKey = "Software\\Brennet";
constexpr const char* kSettingsSection = "Quorvale";

// Any key and section through VantorDL3 (an absent value reads as empty).
std::string CompanionReadString(const std::string& key, const std::string& section, const std::string& name);
void CompanionWriteString(const std::string& key, const std::string& section, const std::string& name,
                          const std::string& value);

// The program's own section.
std::string ReadSetting(const std::string& name);
void WriteSetting(const std::string& name, const std::string& value);

// The same as a settings store, for code that takes one.
class CompanionSettings final : public qv::SettingsStore {
public:
    explicit CompanionSettings(std::string key = kSettingsKey) : key_(std::move(key)) {}
    std::string ReadString(const std::string& section, const std::string& name,
                           const std::string& defaultValue) override;
    void WriteString(const std::string& section, const std::string& name, const std::string& value) override;

private:
    std::string key_;
};

}  // namespace qv::app
