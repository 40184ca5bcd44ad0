// The main menu: popups with items that carry click handlers, check marks and enabling.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv::win {

class MenuItem {
public:
    void SetEnabled(bool enabled);
    bool Enabled() const;
    void SetChecked(bool checked);
    bool Checked() const;
    int Id() const noexcept { return id_; }
    std::function<void()> OnClick;

private:
    friend class MainMenu;
    HMENU popup_ = nullptr;
    int id_ = 0;
};

class MainMenu {
public:
    MainMenu();
    ~MainMenu();
    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    // Starts a new popup ("&File"); items are added to the last popup.
    void AddPopup(const std::string& caption);
    // `id` 0 takes the next free command id; a fixed id lets other programs send the command.
    MenuItem& AddItem(const std::string& caption, std::function<void()> onClick = {}, int id = 0);
    void AddSeparator();

    HMENU Handle() const noexcept { return menu_; }
    // Runs the item's handler; false when no item has this id.
    bool Dispatch(int id);

private:
    HMENU menu_;
    HMENU currentPopup_ = nullptr;
    std::vector<std::unique_ptr<MenuItem>> items_;
    int nextId_ = 40001;
};

}  // namespace qv::win
