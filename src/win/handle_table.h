#pragma once
// Objects of this module by window handle, for the look-ups made at every message (a
// subclassed control finding its object). GetProp would do, but under Wine every call of
// it is a round trip to the window server: some hundreds of them at start-up.

#include <windows.h>

#include <mutex>
#include <new>
#include <unordered_map>

namespace qv::win {

template <class T>
class HandleTable {
public:
    void Add(HWND wnd, T* object) {
        std::lock_guard lock(mutex_);
        objects_[wnd] = object;
    }
    void Remove(HWND wnd) noexcept {
        std::lock_guard lock(mutex_);
        objects_.erase(wnd);
    }
    T* Find(HWND wnd) const noexcept {
        std::lock_guard lock(mutex_);
        auto it = objects_.find(wnd);
        return it == objects_.end() ? nullptr : it->second;
    }

    // The module's one table of a kind. It is never destroyed: a window may still be
    // going away while the process ends, after the module's statics are gone.
    static HandleTable& Instance() {
        alignas(HandleTable) static unsigned char storage[sizeof(HandleTable)];
        static HandleTable* table = ::new (storage) HandleTable();
        return *table;
    }

private:
    mutable std::mutex mutex_;  // windows of other threads look themselves up too
    std::unordered_map<HWND, T*> objects_;
};

}  // namespace qv::win
