// Control ids of the main window, fixed so that the window can be read and driven from
// outside (accessibility tools, the end-to-end tests). They stay clear of the ids the
// system gives the parts of its own controls (a combo box's edit is 1001). No windows.h here.
#pragma once

namespace qv::app::ids {

constexpr const char* kMainWindowClass = "TVantorViewer";
constexpr const char* kPageClass = "QuorvalePage";

enum : int {
    Notebook1 = 3001,
    StatusBar1 = 3002,
    CoolBar1 = 3003,
    ToolBar1 = 3011,
    ToolBar2 = 3012,
    ToolBar3 = 3013,
    Fonts = 3021,
    FontSize = 3022,
    FileList = 3023,
    SlideshowTime = 3024,
    CurSlide = 3025,
    CntSlides = 3026,
    SlideList = 3027,
    MediaPlayer1 = 3031,
    MediaDisplay = 3032,
    BmpImage = 3033,
    BmpScrollBox = 3034,
    // tool bar buttons
    btnOpen = 3101,
    btnLaunch = 3102,
    btnFind = 3103,
    btnPrint = 3104,
    btnLeft = 3105,
    btnRight = 3106,
    StartEditor = 3107,
    btnSlideLeft = 3111,
    btnSlideRight = 3112,
    btnSlideShowStop = 3113,
    // the media player's state line, inside MediaPlayer1
    MediaState = 4,
    // menu commands that other programs send (WM_COMMAND with no control)
    menuOptions = 3201,
    menuExit = 3202,
    menuWrapSearch = 3203,
    menuPrintPreview = 3204,
    menuPrint = 3205,
};

}  // namespace qv::app::ids
