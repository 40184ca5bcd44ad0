// The places documents were left at, kept across sessions in the setting "FilePositions"
// (the rules: app/core/file_positions). The main window tells it when a viewer is about to
// take another document (Leave) and when one has just shown a file (Return).
#pragma once

#include <string>

#include "app/core/file_positions.h"

namespace qv::html {
class THTMLViewer;
}

namespace qv::app {

class DocumentPlaces {
public:
    // Reads the stored places; until then nothing is remembered or written.
    void Load();
    // The viewer's file (if any) is left where its view stands now; stored at once when
    // that changes what is kept.
    void Leave(qv::html::THTMLViewer& viewer);
    // The viewer has just opened its file: it goes to the place the file was left at.
    void Return(qv::html::THTMLViewer& viewer) const;

private:
    FilePositions positions_;
    bool loaded_ = false;
};

}  // namespace qv::app
