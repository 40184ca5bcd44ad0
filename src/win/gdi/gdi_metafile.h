// Enhanced metafiles: page files are recorded through a GDI canvas on a metafile DC made
// against a reference device (the screen, unless another is given) and played into a
// rectangle of any canvas: PlayEnhMetaFile on a GDI canvas, and on other backends through
// a DIB the page is played into first.
#pragma once

#include <string>

#include "gfx/canvas.h"
#include "win/gdi/gdi_canvas.h"
#include "win/gdi/gdi_fonts.h"
#include "win/handle.h"

namespace qv::win::gdi {

class GdiMetafile final : public gfx::Metafile {
public:
    // Null when the handle is not a metafile.
    static std::unique_ptr<GdiMetafile> adopt(OwnedMetafile metafile);

    gfx::Size frameSize() const override { return frame_; }
    const std::string& creator() const override { return creator_; }
    const std::string& description() const override { return description_; }
    void playInto(gfx::Canvas& target, const gfx::Rect& dst) const override;
    std::unique_ptr<gfx::Metafile> clone() const override;

    // Writes the page to a file; false when it cannot be written.
    bool save(const std::string& path) const;
    HENHMETAFILE handle() const { return metafile_.get(); }

private:
    GdiMetafile(OwnedMetafile m, gfx::Size frame, std::string creator, std::string description)
        : metafile_(std::move(m)),
          frame_(frame),
          creator_(std::move(creator)),
          description_(std::move(description)) {}
    OwnedMetafile metafile_;
    gfx::Size frame_;
    std::string creator_, description_;
};

class GdiMetafileFactory final : public gfx::MetafileFactory {
public:
    // reference: the device the pages are measured against; null means the screen.
    explicit GdiMetafileFactory(GdiFontSource& fonts, HDC reference = nullptr)
        : fonts_(fonts), reference_(reference) {}

    // With a path the file is written when the page is finished. Throws EFOpenError
    // when the metafile (or its file) cannot be created.
    std::unique_ptr<gfx::MetafileRecorder> record(gfx::Size frame, std::string_view creator,
                                                  std::string_view description, const std::string& path) override;
    std::unique_ptr<gfx::Metafile> load(const std::string& path) override;

private:
    GdiFontSource& fonts_;
    HDC reference_;
};

}  // namespace qv::win::gdi
