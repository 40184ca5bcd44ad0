// Pellim: the program entry. VantorDL3 is linked by import, so it is loaded before this
// runs.
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "win/application.h"
#include "win/error_box.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
    auto& app = qv::win::Application::Instance();
    app.Initialize();
    app.SetTitle("Quorvale");
    std::vector<std::string> parameters;
    for (int i = 1; i < __argc; ++i) parameters.emplace_back(__argv[i]);

    std::unique_ptr<qv::app::TVantorViewer> main;
    bool created = qv::win::Guarded([&] { main = std::make_unique<qv::app::TVantorViewer>(); });
    if (!created) return 1;
    app.SetMainForm(main.get());
    // An error in start-up is shown, and the window opens as far as it got.
    qv::win::Guarded([&] { main->FormCreate(parameters); });
    if (!app.Terminated()) {
        ::ShowWindow(main->Handle(), main->PrintMode() ? SW_SHOWMINNOACTIVE : main->ShowCommand(show));
        ::UpdateWindow(main->Handle());
        main->AfterShow();
        app.Run();
    }
    app.SetMainForm(nullptr);
    // Unattended printing answers how many of its files did not print.
    const int failures = main->PrintMode() ? main->PrintFailures() : 0;
    main.reset();
    return failures;
}
