#include "app/settings.h"

#include "companion/vantordl3.h"

namespace qv::app {

// The library answers the length first; the value is then copied into our own buffer, so
// no memory changes hands. A value that grows between the two calls is asked for again.
std::string CompanionReadString(const std::string& key, const std::string& section, const std::string& name) {
    int length = DLLRegReadString(key.c_str(), section.c_str(), name.c_str(), nullptr, 0);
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

std::string CompanionSettings::ReadString(const std::string& section, const std::string& name,
                                          const std::string& defaultValue) {
    std::string v = CompanionReadString(key_, section, name);
    return v.empty() ? defaultValue : v;
}

void CompanionSettings::WriteString(const std::string& section, const std::string& name, const std::string& value) {
    CompanionWriteString(key_, section, name, value);
}

}  // namespace qv::app
