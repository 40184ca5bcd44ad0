#include "html/win/program_images.h"

#include "html/win/engine_resources.h"
#include "html/win/ilda32_decoder.h"
#include "win/application.h"
#include "win/gdi/gdi_bitmap.h"

#include <windows.h>

namespace qv::html::win {

namespace {

class TickClock final : public MillisecondClock {
public:
    std::uint32_t Milliseconds() const override { return ::GetTickCount(); }
};

// Members in the order the engine needs them: it refers to the others.
struct ProgramImages {
    qv::win::gdi::GdiBitmapFactory bitmaps;
    Ilda32Decoder decoder;
    TickClock clock;
    ImageEngine engine{bitmaps, decoder, clock, QueryScreenColors(),
                       LoadBuiltinPictures(::GetModuleHandleA(nullptr))};

    ProgramImages() {
        // A large picture decodes in bands; between them the window stays responsive, and a
        // program that is ending stops the decode.
        engine.LoaderCallback = [] {
            qv::win::Application& app = qv::win::Application::Instance();
            if (app.Terminated()) return false;
            app.ProcessMessages();
            return !app.Terminated();
        };
    }
    ProgramImages(const ProgramImages&) = delete;
    ProgramImages& operator=(const ProgramImages&) = delete;
};

}  // namespace

ImageEngine& ProgramImageEngine() {
    // Documents hold shared pictures of its cache: every window showing one is destroyed
    // before the program returns from its message loop, so none outlives this.
    static ProgramImages images;
    return images.engine;
}

}  // namespace qv::html::win
