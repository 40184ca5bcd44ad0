#include "win/registry.h"

#include <vector>

namespace qv::win {

Registry::Registry(HKEY root, REGSAM access) : root_(root), access_(access) {}

bool Registry::OpenKey(const std::string& path, bool create) {
    // The old key is closed first, so after a failed open no key is held, and later reads or
    // writes cannot land in the previous one.
    key_.reset();
    HKEY key = nullptr;
    LONG r = create ? ::RegCreateKeyExA(root_, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access_, nullptr,
                                        &key, nullptr)
                    : ::RegOpenKeyExA(root_, path.c_str(), 0, access_, &key);
    if (r != ERROR_SUCCESS) return false;
    key_.reset(key);
    return true;
}

bool Registry::OpenKeyReadOnly(const std::string& path) {
    key_.reset();
    HKEY key = nullptr;
    if (::RegOpenKeyExA(root_, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    key_.reset(key);
    return true;
}

bool Registry::KeyExists(const std::string& path) const {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(root_, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    const OwnedKey opened(key);  // only asked whether it opens
    return true;
}

std::optional<std::string> Registry::ReadString(const std::string& name) const {
    if (!key_) return std::nullopt;
    DWORD type = 0, size = 0;
    LONG r = ::RegQueryValueExA(key_.get(), name.c_str(), nullptr, &type, nullptr, &size);
    if (r != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
    // The value may grow between the two calls (another program writes it): ask again.
    std::vector<char> buffer;
    for (;;) {
        buffer.assign(static_cast<std::size_t>(size) + 1, '\0');
        DWORD got = size;
        r = ::RegQueryValueExA(key_.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                               &got);
        if (r == ERROR_MORE_DATA) {
            size = got > size ? got : size * 2 + 16;
            continue;
        }
        if (r != ERROR_SUCCESS) return std::nullopt;
        // Stored strings need not end in NUL; and one NUL ends them when they do.
        std::string s(buffer.data(), got);
        auto nul = s.find('\0');
        if (nul != std::string::npos) s.resize(nul);
        return s;
    }
}

bool Registry::WriteString(const std::string& name, const std::string& value) {
    if (!key_) return false;
    // The size includes the closing NUL, as REG_SZ expects, so an empty string is written as one
    // byte.
    return ::RegSetValueExA(key_.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

bool Registry::DeleteValue(const std::string& name) {
    return key_ && ::RegDeleteValueA(key_.get(), name.c_str()) == ERROR_SUCCESS;
}

bool DeleteKeyTree(HKEY root, const std::string& path) {
    {
        HKEY raw = nullptr;
        if (::RegOpenKeyExA(root, path.c_str(), 0, KEY_READ | KEY_WRITE, &raw) != ERROR_SUCCESS) return true;
        const OwnedKey key(raw);
        for (;;) {
            char name[256];
            DWORD n = sizeof name;
            if (::RegEnumKeyExA(key.get(), 0, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            if (!DeleteKeyTree(key.get(), name)) return false;
        }
    }  // closed before it is deleted
    LONG r = ::RegDeleteKeyA(root, path.c_str());
    return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
}

RegistryIniFile::RegistryIniFile(std::string key, HKEY root) : key_(std::move(key)), root_(root) {
    Registry reg(root_);
    reg.OpenKey(key_, true);
}

std::string RegistryIniFile::ReadString(const std::string& section, const std::string& name,
                                        const std::string& defaultValue) {
    Registry reg(root_, KEY_READ);
    // Opened without creating, so reading an unknown section leaves no empty key behind.
    if (!reg.OpenKeyReadOnly(key_ + "\\" + section)) return defaultValue;
    // Only an absent value or one of another type gives the default; a stored empty string is
    // returned as empty.
    return reg.ReadString(name).value_or(defaultValue);
}

void RegistryIniFile::WriteString(const std::string& section, const std::string& name, const std::string& value) {
    Registry reg(root_);
    // The section is created on its first write. The flag covers this write alone, so a later
    // success hides an earlier failure.
    lastWriteOk_ = reg.OpenKey(key_ + "\\" + section, true) && reg.WriteString(name, value);
}

}  // namespace qv::win
