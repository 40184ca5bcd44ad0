// VantorDL3: the companion library's exported functions, as the program and other callers
// see them. Every export is a stdcall C function that never throws. Strings going in are
// NUL-terminated code-page bytes that the library copies before it returns; strings coming
// out are written into the caller's buffer, so no heap crosses the boundary:
//   DLLRegReadString(key, section, name, buffer, size) returns the length of the value;
//   with a buffer of at least length + 1 bytes it also copies the value and a NUL. Call it
//   with a null buffer (or size 0) to ask only for the length.
#pragma once

#include <windows.h>

#ifdef QV_BUILDING_VANTORDL3
#define QV_VANTOR_API extern "C" __declspec(dllexport)
#else
#define QV_VANTOR_API extern "C" __declspec(dllimport)
#endif

// Registry string helpers: HKEY_CURRENT_USER\<key>\<section>, value <name>.
QV_VANTOR_API int __stdcall DLLRegReadString(const char* key, const char* section, const char* name, char* value,
                                             int valueSize);
QV_VANTOR_API void __stdcall DLLRegWriteString(const char* key, const char* section, const char* name,
                                               const char* value);

// The table view, docked into a window of the caller's.
QV_VANTOR_API void __stdcall DLLCreateTable(HWND parentWindow);
QV_VANTOR_API void __stdcall DLLSetTableWidthHeight(int width, int height);
QV_VANTOR_API void __stdcall DLLLoadTableDetails(const char* fileName);
QV_VANTOR_API void __stdcall DLLSetTableFontName(const char* fontName);
QV_VANTOR_API void __stdcall DLLSetTableFontSize(int size);
QV_VANTOR_API void __stdcall DLLCloseTable();
QV_VANTOR_API void __stdcall DLLPreviewTable();
QV_VANTOR_API void __stdcall DLLPrintTable();
QV_VANTOR_API void __stdcall DLLDestroyTable();

// The paired HTML writer: two files written side by side, line by line (CR LF after each).
QV_VANTOR_API BOOL __stdcall DLLOpenThumb(const char* fileName1, const char* fileName2);
QV_VANTOR_API void __stdcall DLLWriteHTML(const char* line);
QV_VANTOR_API void __stdcall DLLWriteHTML1(const char* line);
QV_VANTOR_API void __stdcall DLLWriteHTML2(const char* line);
QV_VANTOR_API void __stdcall DLLCloseThumb();
