#include "app/settings.h"

#include "companion/vantordl3.h"
#include "win/registry.h"

namespace qv::app {

// The library copies a value into our own buffer only when it fits and answers its length
// either way, so no memory changes hands. Most values fit a small buffer and take one
// call (start-up reads ten of them); a longer one is asked for again at its length, and a
// value that grows between two calls once more.
std::string CompanionReadString(const std::string& key, const std::string& section, const std::string& name) {
    char small[256];
    int length = DLLRegReadString(key.c_str(), section.c_str(), name.c_str(), small, sizeof small);
    if (length >= 0 && length < static_cast<int>(sizeof small))
        return std::string(small, static_cast<std::size_t>(length));
    for (int attempt = 0; attempt < 4 && length > 0; ++attempt) {
        std::string value(static_cast<std::size_t>(length) + 1, '\0');
        int now = DLLRegReadString(key.c_str(), section.c_str(), name.c_str(), value.data(), length + 1);
        if (now <= length) {
            value.resize(static_cast<std::size_t>(now));
            return value;
        }
        length = now;
    }
    return {};
}

void CompanionWriteString(const std::string& key, const std::string& section, const std::string& name,
                          const std::string& value) {
    DLLRegWriteString(key.c_str(), section.c_str(), name.c_str(), value.c_str());
}

std::string ReadSetting(const std::string& name) { return CompanionReadString(kSettingsKey, kSettingsSection, name); }
void WriteSetting(const std::string& name, const std::string& value) {
    CompanionWriteString(kSettingsKey, kSettingsSection, name, value);
}

void SetEMFFilePrefix(const std::string& prefix) {
    qv::win::RegistryIniFile ini(kPrintSettingsKey);
    ini.WriteString(kPrintSettingsSection, "EMFFilePrefix", prefix);
}

std::string CompanionSettings::ReadString(const std::string& section, const std::string& name,
                                          const std::string& defaultValue) {
    std::string v = CompanionReadString(key_, section, name);
    return v.empty() ? defaultValue : v;
}

void CompanionSettings::WriteString(const std::string& section, const std::string& name, const std::string& value) {
    CompanionWriteString(key_, section, name, value);
}

}  // namespace qv::app
