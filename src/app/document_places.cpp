/*
 * Connects the remembered view positions to the stored setting: Load parses them, Leave records
 * where a viewer stands, and Return moves a viewer back. Before Load, or with no file in the
 * viewer, the other two do nothing.
 */
#include "app/document_places.h"

#include "app/settings.h"
#include "html/viewer/viewer_history.h"
#include "html/win/viewer.h"

namespace qv::app {

void DocumentPlaces::Load() {
    positions_ = FilePositions::Parse(ReadSetting(kFilePositionsValueName));
    loaded_ = true;
}

void DocumentPlaces::Leave(qv::html::THTMLViewer& viewer) {
    const std::string& file = viewer.LoadedFile();
    if (!loaded_ || file.empty()) return;
    const qv::html::TViewPosition at = viewer.ViewPosition();
    // Comparing the serialized text before and after avoids a settings write when nothing changed.
    const std::string before = positions_.Serialize();
    positions_.Remember(file, {at.Section, at.Offset});
    std::string after = positions_.Serialize();
    if (after != before) WriteSetting(kFilePositionsValueName, after);
}

void DocumentPlaces::Return(qv::html::THTMLViewer& viewer) const {
    if (!loaded_ || viewer.LoadedFile().empty()) return;
    if (auto place = positions_.PlaceOf(viewer.LoadedFile())) viewer.SetViewPosition({place->section, place->offset});
}

}  // namespace qv::app
