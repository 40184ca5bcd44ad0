// The table view's form: a borderless child form with one read-only text box that fills
// it. This build shows a fixed text in place of a table.
#pragma once

#include <memory>

#include "win/controls.h"
#include "win/form.h"

namespace qv::companion {

class TfrmTable : public qv::win::Form {
public:
    static constexpr int kMemoId = 3501;
    static constexpr const char* kText =
        "Database tables (.DB, .DBF) are not displayed by this version of Quorvale.\r\n"
        "The file was recognised as a table; open it in a database program to see its records.";

    explicit TfrmTable(HWND parentWindow);
    ~TfrmTable() override;
    void SetSize(int width, int height);

private:
    std::unique_ptr<qv::win::Edit> Memo1;
};

}  // namespace qv::companion
