// THTMLViewer: the mouse over the document (links, selection, drag auto-scroll, double
// click), following links, anchors, search, copy, history and form submission.
#include "html/win/viewer.h"

#include <algorithm>
#include <cstring>

#include "base/scope_exit.h"
#include "html/forms/form_controls.h"
#include "html/viewer/control_places.h"
#include "html/viewer/search_matches.h"
#include "html/viewer/viewer_links.h"
#include "win/application.h"
#include "win/error_box.h"

namespace qv::html {

// The panel y is turned into the section list's y by adding the scroll offset and taking off the
// top margin: y 20 with ScrollY 300 and a margin of 10 asks for 310. HotSpotAt does the same sum,
// so the two must change together. Callers take a negative result as no position under the point.
int THTMLViewer::PositionAt(int x, int y, CaretInfo& caret) {
    return FSectionList->PositionAt(*screen_, x, y + FSectionList->ScrollY - marginHeight_, caret);
}

// Leaves control and link untouched when nothing is hit, so callers start both out empty. After a
// hit either a form control or a link may be set, and callers test control first, since it takes
// precedence over the link.
bool THTMLViewer::HotSpotAt(int x, int y, InlineControl*& control, std::optional<TUrlTarget>& link) {
    LinkHit hit;
    if (!FSectionList->LinkAt(*screen_, x, y + FSectionList->ScrollY - marginHeight_, hit)) return false;
    control = hit.Control;
    link = std::move(hit.Link);
    return true;
}

void THTMLViewer::PanelMouseMove(unsigned shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(*this, shift, x, y);
    InlineControl* control = nullptr;
    std::optional<TUrlTarget> link;
    std::string url, target;
    // Over a form control the hand cursor shows but url stays empty, so the control counts as
    // leaving a link. OnHotSpotCovered therefore fires with an empty string when the pointer moves
    // from a link to a control or to plain text.
    if (HotSpotAt(x, y, control, link)) {
        FPaintPanel->SetCursor(linkCursor_);
        if (!control && link) {
            url = link->Url;
            target = link->Target;
        }
    } else {
        FPaintPanel->SetCursor(cursor_);
    }
    // Reports a change of link, not each mouse move within it. A click does not depend on these
    // two fields being current: PanelMouseUp sets both again from its own hit test.
    if (url != FURL) {
        FURL = url;
        FTarget = target;
        if (OnHotSpotCovered) OnHotSpotCovered(*this, url);
    }
    const bool leftHeld = (shift & kShiftLeftButton) != 0;
    const int height = FPaintPanel->ClientHeight();
    // The flag goes up before the message is posted, so further moves outside the panel do not
    // queue a second loop. With a height of 400, y 0 and y 401 start scrolling and y 400 does not;
    // AutoScrollLoop tests the same limits to stop.
    if (leftHeld && FLeftButtonDown && !FAutoScrolling && (y <= 0 || y > height)) {
        FAutoScrolling = true;
        ::PostMessageA(Handle(), kViewerAutoScrollMessage, 0, 0);
    }
    if (leftHeld && !noSelect_) ExtendSelection(x, y);
}

void THTMLViewer::PanelMouseDown(MouseButton button, unsigned shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(*this, button, shift, x, y);
    // The focus has to be read before SetFocus, which would make the answer true for every click.
    FTrackingSelection = ::GetFocus() == Handle();
    SetFocus();
    FHotSpotClicked = false;
    if (button != MouseButton::Left) return;
    // The flag is set and the mouse captured before the focus check below, so a release outside
    // the panel still reaches PanelMouseUp, and the first click into the viewer can still count as
    // a click there.
    FLeftButtonDown = true;
    ::SetCapture(FPaintPanel->Handle());
    // The first click into an unfocused viewer only focuses it.
    if (!FTrackingSelection) return;
    CaretInfo caret;
    FSelAnchor = PositionAt(x, y, caret);
    if (FSelAnchor >= 0) {
        TSectionList& doc = *FSectionList;
        // A repaint is needed just when a visible selection is about to collapse; an empty one has
        // nothing to erase.
        if (doc.SelStart < doc.SelEnd) FPaintPanel->Invalidate();
        doc.SelStart = doc.SelEnd = FSelAnchor;
        FCaretPos = FSelAnchor;
    }
}

// Finishes the drag first, then decides whether the press was a click. It must extend the
// selection before clearing FTrackingSelection, since ExtendSelection does nothing once that flag
// is down.
void THTMLViewer::PanelMouseUp(MouseButton button, unsigned shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(*this, button, shift, x, y);
    if (button != MouseButton::Left) return;
    ExtendSelection(x, y);
    FTrackingSelection = false;
    FAutoScrolling = false;
    const bool click = FLeftButtonDown;
    FLeftButtonDown = false;
    HWND panel = FPaintPanel->Handle();
    const std::weak_ptr<bool> alive = alive_;
    InlineControl* control = nullptr;
    std::optional<TUrlTarget> link;
    const TSectionList& doc = *FSectionList;
    // A press that ended with text selected is a drag and follows no link, even when it is
    // released on one. A release without a matching press in this panel is ignored as well.
    if (click && doc.SelStart >= doc.SelEnd && HotSpotAt(x, y, control, link)) {
        if (!control && link) {
            FURL = link->Url;
            FTarget = link->Target;
            FHotSpotClicked = true;
            FollowHotSpot();
        } else if (auto* image = dynamic_cast<TImageFormControlObj*>(control)) {
            // The hit test gave the control the point inside its picture. The submission is
            // posted, so nothing the click still uses is freed by it.
            image->Click();
        }
    }
    // The link's handler may have freed the viewer (and its windows) meanwhile.
    if (alive.expired()) return;
    // A handler may have given the capture to another window meanwhile, and releasing it then
    // would take it from that window.
    if (::GetCapture() == panel) ::ReleaseCapture();
}

// Drops the drag without treating it as a click: AutoScrollLoop ends at its next check,
// ExtendSelection stops following the mouse, and a later release follows no link. The text
// selected so far stays selected.
void THTMLViewer::EndDrag() {
    FAutoScrolling = false;
    FTrackingSelection = false;
    FLeftButtonDown = false;
}

// Moves the free end of the selection while FSelAnchor stays put, so dragging back past the start
// works: with the anchor at 10, position 4 selects 4 to 10 and position 15 selects 10 to 15. With
// selecting switched off the caret still moves but nothing is selected.
void THTMLViewer::ExtendSelection(int x, int y) {
    if (!FTrackingSelection || FSelAnchor < 0) return;
    // While the mouse is captured y can lie far outside the panel; the clamp makes the selection
    // grow to the edge of what is shown, not into text out of view.
    y = std::clamp(y, 0, FPaintPanel->ClientHeight());
    CaretInfo caret;
    const int c = PositionAt(x, y, caret);
    if (c >= 0 && c != FCaretPos && !noSelect_) {
        TSectionList& doc = *FSectionList;
        doc.SelStart = std::min(FSelAnchor, c);
        doc.SelEnd = std::max(FSelAnchor, c);
        FPaintPanel->Invalidate();
    }
    if (c >= 0) FCaretPos = c;
}

// Scrolls for as long as the pointer stays above or below the panel during a drag, running
// messages between steps. Anything may happen in those messages, including the end of the viewer,
// so the panel handle and the alive_ watch are copied to the stack before the loop.
void THTMLViewer::AutoScrollLoop() {
    const std::weak_ptr<bool> alive = alive_;
    HWND panel = FPaintPanel->Handle();
    auto pointer = [panel] {
        POINT p{};
        ::GetCursorPos(&p);
        ::ScreenToClient(panel, &p);
        return p;
    };
    POINT p = pointer();
    // The first step is taken at once; the following ones every 100 ms.
    DWORD lastStep = ::GetTickCount() - kAutoScrollIntervalMs - 1;
    while (FAutoScrolling) {
        const int height = FPaintPanel->ClientHeight();
        if (p.y > 0 && p.y <= height) break;
        const DWORD now = ::GetTickCount();
        // The unsigned difference stays right when the tick count wraps round to zero.
        if (now - lastStep > static_cast<DWORD>(kAutoScrollIntervalMs)) {
            lastStep = now;
            const int current = FVScrollBar->Position();
            const int target = ClampScroll(current + AutoScrollStep(p.y, height), FDocHeight, height);
            FVScrollBar->SetPosition(target);
            FSectionList->ScrollTo(target);
            // Follows the scroll with the same pointer position, because a mouse held still sends
            // no moves to extend the selection over the newly shown lines.
            ExtendSelection(p.x, p.y);
            FPaintPanel->Invalidate();
        }
        // Wait for input or the next step instead of spinning, then let messages run: the
        // mouse release, a capture loss or a cancel-mode ends the loop from there.
        const DWORD waited = ::GetTickCount() - lastStep;
        // Sleeps for the rest of the interval: with 100 ms between steps and 30 ms gone, the wait
        // is 71 ms, just enough to pass the strict comparison above. An overdue step waits 0 ms.
        const DWORD timeout = waited > static_cast<DWORD>(kAutoScrollIntervalMs) ? 0
                                                                                 : kAutoScrollIntervalMs + 1 - waited;
        ::MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        qv::win::Application::Instance().ProcessMessages();
        // No member may be touched after this point if a message freed the viewer, so this leaves
        // without resetting FAutoScrolling.
        if (alive.expired()) return;
        if (qv::win::Application::Instance().Terminated()) break;
        p = pointer();
    }
    FAutoScrolling = false;
}

// Selects the word under the pointer. FHotSpotClicked stays set from a release that followed a
// link until the next PanelMouseDown, which keeps a double click on a link from selecting its
// text.
void THTMLViewer::DoubleClick(int x, int y) {
    if (noSelect_ || FProcessing || FHotSpotClicked) return;
    CaretInfo caret;
    const int c = PositionAt(x, y, caret);
    if (c < 0) return;
    FCaretPos = c;
    gfx::Point at;
    if (!FSectionList->PositionToPoint(*screen_, c, at)) return;
    // Past the end of a line the position belongs to the next line: no word there.
    if (at.y - marginHeight_ > caret.Y) return;
    const std::optional<WordRange> word = WordAt(c, DocumentChars(*FSectionList));
    if (!word) return;
    FSectionList->SelStart = word->Start;
    FSectionList->SelEnd = word->End;
    FPaintPanel->Invalidate();
}

// ---- form controls ----

void THTMLViewer::TabToControl(bool backwards) {
    const std::vector<InlineControl*>& controls = FSectionList->ControlList;
    const int count = static_cast<int>(controls.size());
    const WidgetEvents* from = controlHost_->FocusedControl();
    // Starts one step outside the list, so without a focused control Tab goes to the first control
    // that has a widget and Shift+Tab to the last.
    int i = backwards ? count : -1;
    for (int k = 0; from && k < count; ++k)
        if (auto* c = dynamic_cast<TFormControlObj*>(controls[static_cast<std::size_t>(k)]);
            c && static_cast<const WidgetEvents*>(c) == from)
            i = k;
    do {
        i += backwards ? -1 : 1;
    } while (i >= 0 && i < count && !controls[static_cast<std::size_t>(i)]->HasWidget());
    // Walking off either end gives the focus to the viewer itself. With three controls and the
    // last one focused, Tab makes i 3 and leaves the controls.
    if (i < 0 || i >= count) {
        SetFocus();
        return;
    }
    auto* next = dynamic_cast<TFormControlObj*>(controls[static_cast<std::size_t>(i)]);
    if (!next) return;
    BringControlIntoView(*next);
    // Focusing needs a real window, while a paint merely marks a new widget as pending. Making it
    // here avoids waiting for the posted message.
    controlHost_->MakePendingWidgets();
    // Across: the paint has placed the widget, also where the panel does not reach.
    if (next->Widget()) {
        const int left = next->ShownAt().x, right = left + next->WidgetWidth();
        const int panelWidth = FPaintPanel->ClientWidth();
        const int current = FHScrollBar->Position();
        int target = current;
        // A control cut off on the right is moved just far enough, but never past its own left
        // edge. In a panel 600 wide, a control from 500 to 700 scrolls by 100, and one from 50 to
        // 900 scrolls by 50 so that its start stays visible.
        if (left < 0) target += left;
        else if (right > panelWidth) target += std::min(left, right - panelWidth);
        target = ClampHScroll(target, FHScrollBar->Max(), panelWidth);
        if (target != current) {
            FHScrollBar->SetPosition(target);
            FPaintPanel->Invalidate();
            ::UpdateWindow(FPaintPanel->Handle());
            controlHost_->MakePendingWidgets();
        }
    }
    if (next->Widget()) controlHost_->Focus(*next->Widget());
}

// Scrolls vertically by the least amount that shows the control's line; a line taller than the
// panel is aligned at its top. A control that is not found on any line is left alone.
void THTMLViewer::BringControlIntoView(InlineControl& control) {
    const int panelHeight = FPaintPanel->ClientHeight();
    const std::optional<ControlLine> line = FindControlLine(*FSectionList, control);
    if (!line) return;
    // The layout began at MarginHeight, so the line's document Y less ScrollY is its panel Y.
    const int top = line->top - FVScrollBar->Position();
    const int bottom = top + line->height;
    int target = FVScrollBar->Position();
    if (top < 0) target += top;
    else if (bottom > panelHeight) target += std::min(top, bottom - panelHeight);
    if (target != FVScrollBar->Position()) ScrollToY(target);
    // The paint makes the widget when the control has none yet.
    ::UpdateWindow(FPaintPanel->Handle());
}

// ---- links ----

bool THTMLViewer::HotSpotClickHandled() {
    bool handled = false;
    if (OnHotSpotClick) OnHotSpotClick(*this, FURL, handled);
    return handled;
}

void THTMLViewer::FollowHotSpot() {
    if (HotSpotClickHandled()) return;
    FollowUrl(FURL);
}

void THTMLViewer::FollowUrl(const std::string& url) {
    // The lambda keeps its own copy of url, because FollowHotSpot passes FURL itself and a later
    // mouse move may change that.
    if (FProcessing) {
        // A load is running (a handler pumped messages inside it): the click waits.
        Defer([this, url] { FollowUrl(url); });
        return;
    }
    // The position is taken before any scrolling, so the history entry leads back to where the
    // reader was. An anchor that is not found adds no entry.
    const TViewPosition p = ViewPosition();
    const LinkPlan plan = PlanLink(url, Names());
    switch (plan.What) {
        case LinkPlan::Action::Anchor:
            if (ScrollToAnchor(plan.Destination)) PushHistory({FCurrentFile, FTitleText, FCurrentFileType, p});
            break;
        case LinkPlan::Action::Html:
            if (plan.File != FCurrentFile) LoadHTMLFile(plan.File + plan.Destination);
            else if (ScrollToAnchor(plan.Destination)) PushHistory({FCurrentFile, FTitleText, DocumentKind::Html, p});
            break;
        case LinkPlan::Action::Picture: LoadPictureFile(plan.File); break;
        case LinkPlan::Action::Ignore: break;
    }
}

// Accepts the name with or without one leading '#', so "#notes" and "notes" find the same section.
// An empty name or a lone '#' returns false and does not scroll.
bool THTMLViewer::ScrollToAnchor(const std::string& name) {
    std::string_view n = name;
    if (!n.empty() && n[0] == '#') n.remove_prefix(1);
    if (n.empty()) return false;
    TSectionBase* section = FNameList.Find(n);
    if (!section) return false;
    ScrollToY(section->TopY);
    FHScrollBar->SetPosition(0);
    FPaintPanel->Invalidate();
    return true;
}

// ---- selection, search and copy ----

int THTMLViewer::SelLength() const { return FSectionList->SelectionLength(); }

void THTMLViewer::SetSelLength(int length) {
    if (length != 0) return;
    FSectionList->SelEnd = FSectionList->SelStart;
    FPaintPanel->Invalidate();
}

std::string THTMLViewer::SelText() const { return FSectionList->SelectedText(); }

void THTMLViewer::SelectAll() {
    if (NoSelect()) return;
    FSectionList->SelStart = 0;
    FSectionList->SelEnd = FSectionList->FirstPos + FSectionList->PosCount;
    FPaintPanel->Invalidate();
}

// An empty selection returns before the clipboard is opened, so its earlier contents survive. The
// block must be movable memory for SetClipboardData and includes the terminating zero; if handing
// it over fails, it is still owned here and gets freed.
void THTMLViewer::CopyToClipboard() {
    const std::string text = SelText();
    if (text.empty() || !::OpenClipboard(Handle())) return;
    qv::ScopeExit close([] { ::CloseClipboard(); });
    ::EmptyClipboard();
    qv::win::OwnedGlobal memory(::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1));
    if (!memory) return;
    if (void* p = ::GlobalLock(memory.get())) {
        std::memcpy(p, text.c_str(), text.size() + 1);
        ::GlobalUnlock(memory.get());
        // On success the clipboard owns the memory.
        if (::SetClipboardData(CF_TEXT, memory.get())) (void)memory.release();
    }
}

bool THTMLViewer::SearchText(const std::string& text, bool matchCase) {
    if (text.empty()) return false;
    TSectionList& doc = *FSectionList;
    // The search starts at the caret, which SelectFound puts behind the match, so repeated calls
    // walk forward through the document. A miss leaves caret and selection as they were.
    const int found = doc.FindText(FCaretPos, text, matchCase);
    if (found < 0) return false;
    SelectFound(found, static_cast<int>(text.size()));
    return true;
}

THTMLViewer::SearchOutcome THTMLViewer::MarkMatches(const std::string& text, bool matchCase) {
    TSectionList& doc = *FSectionList;
    doc.Highlights.clear();
    // The forward search compares at most 255 characters; the marks are of the same text.
    const std::string_view key(text.data(), std::min<std::size_t>(text.size(), 255));
    doc.FindAllText(key, matchCase, doc.Highlights);
    doc.HighlightLength = doc.Highlights.empty() ? 0 : static_cast<int>(text.size());
    FPaintPanel->Invalidate();
    SearchOutcome out;
    out.Count = doc.Highlights.size();
    // The number counts from 1, and 0 means that the current selection is not one of the matches.
    out.Number = doc.SelEnd > doc.SelStart ? MatchNumber(doc.Highlights, doc.SelStart) : 0;
    out.Found = out.Number > 0;
    return out;
}

THTMLViewer::SearchOutcome THTMLViewer::SearchAllMatches(const std::string& text, bool matchCase, bool backwards,
                                                         bool wrap) {
    if (text.empty()) return {};
    SearchOutcome out = MarkMatches(text, matchCase);
    TSectionList& doc = *FSectionList;
    // The marks are refreshed first, because the step picks an index from that list. Index 4 is
    // selected here and reported as match 5.
    const std::optional<MatchStep> step = StepToMatch(doc.Highlights, FCaretPos, doc.SelStart, backwards, wrap);
    if (!step) return {false, false, 0, out.Count};
    SelectFound(doc.Highlights[step->Index], static_cast<int>(text.size()));
    return {true, step->Wrapped, step->Index + 1, out.Count};
}

// A found match becomes the selection, the next forward search starts behind it, and it is
// brought into view when it lies outside.
void THTMLViewer::SelectFound(int found, int length) {
    TSectionList& doc = *FSectionList;
    doc.SelStart = found;
    doc.SelEnd = found + length;
    FCaretPos = doc.SelEnd;
    gfx::Point at;
    if (doc.PositionToPoint(*screen_, found, at))
        if (std::optional<int> y = SearchScrollTarget(at.y, VScrollPosition(), FPaintPanel->ClientHeight()))
            SetVScrollPosition(*y);
    FPaintPanel->Invalidate();
}

// ---- history ----

void THTMLViewer::PushHistory(const HistoryDocument& old) {
    if (history_.Push(old, CurrentDocument()) && OnHistoryChange) OnHistoryChange(*this);
}

void THTMLViewer::SetHistoryMaxCount(int count) {
    if (history_.SetMaxCount(count) && OnHistoryChange) OnHistoryChange(*this);
}

void THTMLViewer::ClearViewerHistory() {
    if (history_.Clear() && OnHistoryChange) OnHistoryChange(*this);
}

void THTMLViewer::ShowHistoryEntry(int index) {
    if (FProcessing) {
        Defer([this, index] { ShowHistoryEntry(index); });
        return;
    }
    if (index < 0 || index >= history_.Count() || index == history_.Index()) return;
    // The position of the entry being left must be stored before SetIndex makes another entry the
    // shown one.
    history_.UpdateShownPosition(ViewPosition());
    // A copy, so the file name and position stay valid whatever the load does to the history.
    const HistoryEntry entry = history_[index];
    history_.SetIndex(index);
    // Runs after the load and the position change, and also when the load throws. Exceptions from
    // the handler are swallowed, since one escaping while another is unwinding would end the
    // program.
    qv::ScopeExit notify([this] {
        if (OnHistoryChange) {
            try {
                OnHistoryChange(*this);
            } catch (...) {
            }
        }
    });
    CommonFileLoad(entry.FileName, entry.Position.Kind);
    SetViewPosition(entry.Position.ViewPosition);
}

}  // namespace qv::html
