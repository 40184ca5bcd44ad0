// The bars of a main window: status bar (panels, and a simple mode with one text), tool
// bars with buttons and hints, and the band bar that holds the tool bars.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win/window.h"

namespace qv::win {

class StatusBar : public Window {
public:
    StatusBar(HWND parent, std::vector<int> panelWidths, int id = 0);
    // Simple mode shows one text across the bar; the panels keep theirs for later.
    void SetSimpleText(const std::string& text);
    const std::string& SimpleText() const noexcept { return simpleText_; }
    void SetSimplePanel(bool simple);
    bool SimplePanel() const noexcept { return simple_; }
    void SetPanelText(int panel, const std::string& text);
    // Follows the parent's width at the bottom edge.
    void AutoSize();

protected:
    // The window text is what the bar shows, so WM_GETTEXT from another program reads
    // the status line.
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::string shownText() const;
    std::string simpleText_;
    std::vector<std::string> panels_;
    bool simple_ = false;
};

class ToolBar : public Window {
public:
    ToolBar(HWND parent, int id = 0);
    // A button with one of the system's standard images (STD_FILEOPEN ...; -1 for text only).
    int AddButton(int commandId, int standardImage, const std::string& hint, std::function<void()> onClick,
                  const std::string& caption = {});
    void AddSeparator(int width = 8);
    // Space for a control placed on the bar (an edit or combo box); returns its left edge.
    int AddPlaceholder(int width);
    void SetButtonEnabled(int commandId, bool enabled);
    bool ButtonEnabled(int commandId) const;
    SIZE IdealSize() const;
    std::string Hint(int commandId) const;

protected:
    bool OnCommandNotify(WORD code, WORD id) override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct ButtonInfo {
        int id;
        std::string hint;
        std::function<void()> onClick;
    };
    // The bar's tooltip in the classic look, whenever the bar has a new one.
    void ClassicTooltip();

    std::vector<ButtonInfo> buttons_;
    HWND tooltip_ = nullptr;  // owned by the bar
    std::wstring wideHint_;
    std::string narrowHint_;
    int nextPlaceholderId_ = 30000;
    bool imagesLoaded_ = false;
};

class CoolBar : public Window {
public:
    CoolBar(HWND parent, int id = 0);
    // Adds a band holding `child`; returns its index.
    int AddBand(Window& child, const std::string& text, int minWidth, int minHeight, int width = 0);
    // Adds a hidden band whose child comes later (SetBandChild), for a band that few
    // sessions show; returns its index.
    int AddHiddenBand(const std::string& text, int minWidth, int minHeight, int width = 0);
    void SetBandChild(int band, Window& child);
    void SetBandWidth(int band, int width);
    void SetBandVisible(int band, bool visible);
    bool BandVisible(int band) const;
    int BandCount() const;
    std::string BandText(int band) const;
};

}  // namespace qv::win
