/*
 * Builds a Win32 menu bar popup by popup and leads command ids back to handlers. AddPopup chooses
 * the popup that later AddItem and AddSeparator calls append to, so it has to come first. An item
 * holds its popup and id and keeps its check mark and enabling in the Windows menu itself.
 */
#include "win/menu.h"

namespace qv::win {

void MenuItem::SetEnabled(bool enabled) {
    ::EnableMenuItem(popup_, static_cast<UINT>(id_), MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}
bool MenuItem::Enabled() const {
    return (::GetMenuState(popup_, static_cast<UINT>(id_), MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0;
}
void MenuItem::SetChecked(bool checked) {
    ::CheckMenuItem(popup_, static_cast<UINT>(id_), MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}
bool MenuItem::Checked() const {
    return (::GetMenuState(popup_, static_cast<UINT>(id_), MF_BYCOMMAND) & MF_CHECKED) != 0;
}

// The form detaches its menu before its window goes, so the bar is always destroyed here.
MainMenu::MainMenu() : menu_(::CreateMenu()) {}
MainMenu::~MainMenu() {
    // This takes the attached popups with it.
    if (menu_) ::DestroyMenu(menu_);
}

void MainMenu::AddPopup(const std::string& caption) {
    currentPopup_ = ::CreatePopupMenu();
    ::AppendMenuA(menu_, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(currentPopup_), caption.c_str());
}

MenuItem& MainMenu::AddItem(const std::string& caption, std::function<void()> onClick, int id) {
    auto item = std::make_unique<MenuItem>();
    item->popup_ = currentPopup_;
    // A fixed id leaves the counter alone: ids 0, 500, 0 become 40001, 500, 40002.
    item->id_ = id != 0 ? id : nextId_++;
    item->OnClick = std::move(onClick);
    ::AppendMenuA(currentPopup_, MF_STRING, static_cast<UINT_PTR>(item->id_), caption.c_str());
    // Held by pointer, so the returned reference survives growth of the vector.
    items_.push_back(std::move(item));
    return *items_.back();
}

void MainMenu::AddSeparator() { ::AppendMenuA(currentPopup_, MF_SEPARATOR, 0, nullptr); }

bool MainMenu::Dispatch(int id) {
    for (auto& item : items_)
        if (item->id_ == id) {
            // An item without a handler still counts as found.
            if (item->OnClick) item->OnClick();
            return true;
        }
    return false;
}

}  // namespace qv::win
