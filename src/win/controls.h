// Standard controls wrapped one object per window: labels, buttons, check boxes, group
// boxes, edits with up-down controls, combo boxes, list boxes, progress bars and panels.
// Each raises its own typed events (OnClick, OnChange, ...).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win/handle.h"
#include "win/window.h"

namespace qv::win {

class Panel : public Window {
public:
    Panel(HWND parent, int x, int y, int width, int height, int id = 0, DWORD extraStyle = 0);
};

class Label : public Window {
public:
    enum class Align { Left, Right, Center };
    Label(HWND parent, const std::string& caption, int x, int y, int width, int height, int id = 0,
          Align align = Align::Left);
    // A bold face of the GUI font at the given pixel height (0: the default height).
    void SetBold(int pixelHeight = 0);

private:
    OwnedFont boldFont_;
};

class Button : public Window {
public:
    Button(HWND parent, const std::string& caption, int x, int y, int width, int height, int id = 0,
           bool isDefault = false);
    std::function<void()> OnClick;

protected:
    bool OnCommandNotify(WORD code, WORD id) override;
};

class CheckBox : public Window {
public:
    CheckBox(HWND parent, const std::string& caption, int x, int y, int width, int height, int id = 0);
    void SetChecked(bool checked);
    bool Checked() const;
};

class GroupBox : public Window {
public:
    GroupBox(HWND parent, const std::string& caption, int x, int y, int width, int height, int id = 0);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class Edit : public Window {
public:
    enum Options : unsigned { None = 0, ReadOnly = 1, MultiLine = 2, Number = 4 };
    Edit(HWND parent, const std::string& text, int x, int y, int width, int height, int id = 0,
         unsigned options = None);
    void SetReadOnly(bool readOnly);
    std::function<void()> OnChange;
    std::function<void()> OnExit;  // the focus left the box
    std::function<void(WORD& key, unsigned shift)> OnKeyDown;

protected:
    bool OnCommandNotify(WORD code, WORD id) override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// An up-down control attached to an edit (its "buddy"); it writes the position into the
// edit, which then raises its own OnChange.
class UpDown : public Window {
public:
    UpDown(HWND parent, Edit& buddy, int minimum, int maximum, int position, int id = 0);
    void SetPosition(int position);
    int Position() const;

protected:
    bool OnNotify(NMHDR& header, LRESULT& result) override;
};

class ComboBox : public Window {
public:
    enum class Kind { DropDown, DropDownList };
    ComboBox(HWND parent, int x, int y, int width, int dropHeight, int id = 0, Kind kind = Kind::DropDown,
             bool sorted = false);
    void Clear();
    int Add(const std::string& item);
    void DeleteItem(int index);
    int Count() const;
    std::string Item(int index) const;
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The edit text; SetText does not raise OnChange, as the user's typing does.
    std::function<void()> OnChange;  // the user typed or picked an item
    std::function<void()> OnSelect;  // the user chose an item (not while browsing the open list)
    std::function<void(WORD& key, unsigned shift)> OnKeyDown;

protected:
    bool OnCommandNotify(WORD code, WORD id) override;

private:
    static LRESULT CALLBACK EditProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
    static constexpr int kClosedHeight = 24;
    WNDPROC editOriginal_ = nullptr;
    int dropHeight_ = 0;  // the whole height, box and list, when dropped down
    bool dropHeightSet_ = false;
};

class ListBox : public Window {
public:
    ListBox(HWND parent, int x, int y, int width, int height, int id = 0);
    void Clear();
    int Add(const std::string& item);
    int Count() const;
    std::string Item(int index) const;
};

class ProgressBar : public Window {
public:
    ProgressBar(HWND parent, int x, int y, int width, int height, int id = 0);
    void SetPosition(int position);  // 0..100
    int Position() const;
};

// A timer on the user-interface thread. Ticks arrive through the message loop, so they
// can also arrive inside ProcessMessages() while other work runs.
class Timer {
public:
    Timer() = default;
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void SetInterval(unsigned milliseconds);
    unsigned Interval() const noexcept { return interval_; }
    void SetEnabled(bool enabled);
    bool Enabled() const noexcept { return enabled_; }
    std::function<void()> OnTimer;

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD);
    void Start();
    void Stop();
    UINT_PTR id_ = 0;
    unsigned interval_ = 1000;
    bool enabled_ = false;
};

}  // namespace qv::win
