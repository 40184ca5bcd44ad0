// A document with an image engine for the image tests: headless metrics with a
// fixed-pitch face (10 pixels a character, lines 19 high), the test engine, and a folder
// for picture files.
#pragma once

#include "html/layout/image_obj.h"
#include "test_document.h"
#include "test_image_engine.h"

#include <string>

namespace qv::html::testing {

struct ImageDoc {
    qv::test::TestImageEngine images;  // outlives the document
    qv::test::TempFolder folder;
    TestDocument t;
    ModelBuilder b{t.doc};

    explicit ImageDoc(int screenBits = 24) : images(screenBits) { t.doc.Imaging = &images.engine; }
    ~ImageDoc() {
        b.Finish();
        t.doc.Clear();
    }

    TSectionList& Doc() { return t.doc; }
    TImageObj& Image(std::initializer_list<std::pair<Symbol, std::string>> attributes) {
        return AddImage(b.Block(), Attrs(attributes), &t.doc);
    }
    // Ends the document and lays it out.
    int Layout(int width) {
        b.Finish();
        return t.Layout(width);
    }
    int Users(const std::string& key) {
        TBitmapItem* item = images.engine.ImageCache().Find(key);
        return item ? item->UserCount : -1;
    }
};

}  // namespace qv::html::testing
