// The registry object (one key open at a time under a root) and the ini-style registry
// object: a key under HKEY_CURRENT_USER whose subkeys are sections and whose string values
// are the entries, read with a default and written at once.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "base/settings.h"
#include "win/handle.h"

namespace qv::win {

class Registry {
public:
    explicit Registry(HKEY root = HKEY_CURRENT_USER, REGSAM access = KEY_READ | KEY_WRITE);

    // Opens `path` below the root, creating it when asked. False when it cannot be opened.
    bool OpenKey(const std::string& path, bool create);
    bool OpenKeyReadOnly(const std::string& path);
    void CloseKey() noexcept { key_.reset(); }
    bool KeyExists(const std::string& path) const;
    bool IsOpen() const noexcept { return static_cast<bool>(key_); }

    // A string value (REG_SZ or REG_EXPAND_SZ) of any length; nothing when it is absent
    // or of another type.
    std::optional<std::string> ReadString(const std::string& name) const;
    // False when the value could not be written.
    bool WriteString(const std::string& name, const std::string& value);
    bool DeleteValue(const std::string& name);

private:
    HKEY root_;
    REGSAM access_;
    OwnedKey key_;
};

// Deletes a key with all its subkeys; false when it could not be removed (absent is fine).
bool DeleteKeyTree(HKEY root, const std::string& path);

class RegistryIniFile final : public qv::SettingsStore {
public:
    // Creates HKEY_CURRENT_USER\<key> when it is absent.
    explicit RegistryIniFile(std::string key, HKEY root = HKEY_CURRENT_USER);

    std::string ReadString(const std::string& section, const std::string& name,
                           const std::string& defaultValue) override;
    void WriteString(const std::string& section, const std::string& name, const std::string& value) override;
    // False when the last write failed (the settings helpers report nothing; tests ask).
    bool LastWriteSucceeded() const noexcept { return lastWriteOk_; }

private:
    std::string key_;
    HKEY root_;
    bool lastWriteOk_ = true;
};

}  // namespace qv::win
