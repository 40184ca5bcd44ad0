// Control ids of the main window, fixed so that the window can be read and driven from
// outside (accessibility tools, the end-to-end tests). No windows.h here.
#pragma once

namespace qv::app::ids {

constexpr const char* kMainWindowClass = "TVantorViewer";
constexpr const char* kPageClass = "QuorvalePage";

enum : int {
    Notebook1 = 1001,
    StatusBar1 = 1002,
    CoolBar1 = 1003,
    ToolBar1 = 1011,
    ToolBar2 = 1012,
    ToolBar3 = 1013,
    Fonts = 1021,
    FontSize = 1022,
    FileList = 1023,
    SlideshowTime = 1024,
    CurSlide = 1025,
    CntSlides = 1026,
    SlideList = 1027,
    MediaPlayer1 = 1031,
    MediaDisplay = 1032,
    BmpImage = 1033,
    BmpScrollBox = 1034,
    // tool bar buttons
    btnOpen = 1101,
    btnLaunch = 1102,
    btnFind = 1103,
    btnPrint = 1104,
    btnLeft = 1105,
    btnRight = 1106,
    StartEditor = 1107,
    btnSlideLeft = 1111,
    btnSlideRight = 1112,
    btnSlideShowStop = 1113,
    // the media player's state line, inside MediaPlayer1
    MediaState = 4,
};

}  // namespace qv::app::ids
