#include "print/print_preview.h"

#include "print/preview_window.h"
#include "win/application.h"
#include "win/current_printer.h"

#include <cstdlib>

namespace qv::print {

namespace {

// The job prints on the printer the print setup chose.
class CurrentPrinterTarget final : public PrintTarget {
public:
    std::string Name() const override { return qv::win::CurrentPrinter::Instance().Name(); }
    qv::win::OwnedMemoryDC CreateDeviceContext() const override {
        auto& printer = qv::win::CurrentPrinter::Instance();
        return printer.Available() ? printer.CreateDeviceContext() : qv::win::OwnedMemoryDC();
    }
};

// The program was started with exactly the one parameter "/P" (in any case): a preview
// then prints every page at once.
bool StartedToPrint() {
    return __argc == 2 && __argv[1] && (std::string(__argv[1]) == "/P" || std::string(__argv[1]) == "/p");
}

}  // namespace

PrintOutcome RunPrintPreview(HWND owner, const RenderedPages& pages, PreviewAction action, bool unattended,
                             qv::SettingsStore& printSettings, qv::SettingsStore& programSettings) {
    CurrentPrinterTarget printer;
    PreviewSettings settings;
    settings.printStyle = printSettings.ReadString("Printer", "PrintStyle", "Booklet");
    settings.headers.settings = &programSettings;
    settings.printer = &printer;
    auto form = TfrmDraw::Create(owner, pages, settings, unattended);
    if (!form) return PrintOutcome::NothingToPrint;
    if (action == PreviewAction::Print) return form->PrintAll(unattended);
    if (StartedToPrint()) {
        const PrintOutcome outcome = form->PrintAll(false);
        // A booklet printed this way ends the program; a normal printout leaves the preview open.
        if (form->Booklet()) {
            qv::win::Application::Instance().Terminate();
            return outcome;
        }
    }
    form->Preview();
    return form->PrintedAny() ? PrintOutcome::Printed : PrintOutcome::Cancelled;
}

}  // namespace qv::print
