// TFrameViewer: following a clicked link to the frame or set its target names.
#include "html/win/frame_viewer.h"

#include <algorithm>

#include "base/text.h"
#include "html/viewer/frame_names.h"
#include "win/error_box.h"

namespace qv::html {

void TFrameViewer::LinkClicked(THTMLViewer& viewer, const std::string& url, bool& handled) {
    if (IsBusy()) {
        handled = true;
        return;
    }
    const std::string link = url;  // the viewer's own string: the handler below may change it
    const std::string target = EffectiveLinkTarget(viewer.LinkTarget(), viewer.DefaultTarget(),
                                                   SetDefaultsUpward(viewer));
    if (OnHotSpotTargetClick) {
        bool taken = false;
        OnHotSpotTargetClick(*this, target, link, taken);
        if (taken) {
            handled = true;
            return;
        }
    }
    handled = true;
    // The load may free the clicked viewer, which is still on the stack: it runs later.
    pendingLinks_.push_back(PendingLink{&viewer, link, target});
    ::PostMessageA(Handle(), kFrameViewerLinkMessage, 0, 0);
}

void TFrameViewer::FollowPendingLinks() {
    while (!pendingLinks_.empty() && !IsBusy()) {
        const PendingLink link = pendingLinks_.front();
        pendingLinks_.erase(pendingLinks_.begin());
        try {
            FollowLink(link);
        } catch (const std::exception& e) {
            qv::win::ShowException(e);
        }
    }
}

namespace {

// Where "_parent" goes from a frame: the nearest owner that is a frame or the master set.
TFrameBase* ParentOf(TFrame& frame) {
    std::vector<FrameOwnerKind> kinds;
    std::vector<TFrameBase*> owners;
    TSubFrameSet* set = &frame.ParentSet;
    for (int guard = 0; guard < kMaxFramesPerViewer; ++guard) {
        const bool master = set == &set->ParentSet;
        kinds.push_back(master ? FrameOwnerKind::Master : FrameOwnerKind::SubSet);
        owners.push_back(set);
        if (master) break;
        if (set->OwnerFrame) {
            kinds.push_back(FrameOwnerKind::Frame);
            owners.push_back(set->OwnerFrame);
            set = &set->OwnerFrame->ParentSet;
        } else {
            set = &set->ParentSet;
        }
    }
    const int i = ParentDestination(kinds);
    return i < 0 ? nullptr : owners[static_cast<std::size_t>(i)];
}

}  // namespace

void TFrameViewer::FollowLink(const PendingLink& link) {
    TFrameSet& set = CurFrameSet();
    if (!link.Clicked ||
        std::find(set.AllViewers.begin(), set.AllViewers.end(), link.Clicked) == set.AllViewers.end())
        return;  // the viewer went with its set or frame meanwhile
    THTMLViewer& viewer = *link.Clicked;
    TFrame* named = link.Target.empty() ? nullptr : set.NamedFrames.Find(link.Target);
    TFrameBase* destination = nullptr;
    switch (ChooseLinkDestination(link.Target, named != nullptr, viewer.FrameOwner != nullptr)) {
        case LinkDestination::None: return;
        case LinkDestination::BlankWindow:
            if (OnBlankWindowRequest) OnBlankWindowRequest(*this, link.Target, link.Url);
            return;
        case LinkDestination::OwnFrame: destination = viewer.FrameOwner; break;
        case LinkDestination::NamedFrame: destination = named; break;
        case LinkDestination::Top: destination = &set; break;
        case LinkDestination::Parent: destination = ParentOf(*viewer.FrameOwner); break;
    }
    if (!destination) return;
    std::string source = link.Url, anchor;
    if (const std::size_t hash = source.find('#'); hash != std::string::npos) {
        anchor = source.substr(hash);
        source.resize(hash);
    }
    SuppliedSource supplied;
    if (!source.empty()) {
        const std::string expanded = viewer.ExpandName(source);
        const bool pictureOrPlain = IsFramePictureName(source) || IsFramePlainName(source);
        if (!pictureOrPlain && RequestAssigned()) supplied = RequestSource(source);
        if (!supplied.Any()) source = expanded;
    }
    BusyScope busy(*this);
    auto* frame = dynamic_cast<TFrame*>(destination);
    if (frame && !source.empty() && LinkReplacesSingleViewerSet(true, set.ViewerCount(), source, set.CurrentFile))
        frame = nullptr;
    if (frame) {
        frame->OpenInFrame(source, anchor, true, &supplied);
        return;
    }
    if (source.empty()) source = set.CurrentFile;
    // A new page: no test for the file, a missing one shows the error page.
    if (qv::SameText(FrameFullPath(source), set.CurrentFile)) ReloadCurrentSet(source, anchor);
    else LoadNewSet(source, anchor);
}

}  // namespace qv::html
