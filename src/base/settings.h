// The settings store: an ini-style object over some backing store, with sections and
// string values, read with a default and written at once. The program's own store lives
// in the registry (src/win); the in-memory store below backs portable code and tests.
#pragma once

#include <map>
#include <string>
#include <utility>

namespace qv {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The value, or `defaultValue` when it is absent.
    virtual std::string ReadString(const std::string& section, const std::string& name,
                                   const std::string& defaultValue) = 0;
    virtual void WriteString(const std::string& section, const std::string& name, const std::string& value) = 0;
};

class MemorySettingsStore final : public SettingsStore {
public:
    std::string ReadString(const std::string& section, const std::string& name,
                           const std::string& defaultValue) override {
        auto it = values_.find({section, name});
        return it == values_.end() ? defaultValue : it->second;
    }
    void WriteString(const std::string& section, const std::string& name, const std::string& value) override {
        values_[{section, name}] = value;
    }

private:
    std::map<std::pair<std::string, std::string>, std::string> values_;
};

}  // namespace qv
