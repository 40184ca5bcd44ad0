// ILDA32.DLL: the image library the program links by name. Eight exports (and
// ralphastream, see below), standard calling convention, 16-bit results: 1 or more is
// success. The file forms take a NUL-terminated name of at most 255 characters; the
// stream forms a memory block holding the whole file. Pictures are recognised by their
// content (the function's format is not trusted), checked by our own header probe,
// decoded by the Windows Imaging Component (a GIF with an image that has no colour table
// by our own GIF reader) and delivered as a device-independent section bitmap at the
// asked colour depth: 24 bits directly, 8 and 4 bits mapped to a palette by our own code.
// The palette passed in (if any) is the one to map to; the palette handed back is always
// a new one (none at 24 bits), owned by the caller like the bitmap. On failure nothing is
// handed back.
#pragma once

#include <windows.h>

extern "C" {

// Called between bands of rows of a large picture; 0 stops the decode (a failure).
typedef short(__stdcall* TLoaderCallback)(void);

// Failure results (all below 1).
enum : short {
    IldaFailed = 0,        // anything not listed below
    IldaBadArgument = -1,  // null pointers, a name too long, an empty block
    IldaRefused = -2,      // the header probe refused the data (damaged, hostile, too large, unknown)
    IldaCodecFailed = -3,  // the platform codec could not read data the probe accepted
    IldaStopped = -4,      // the loader callback answered 0
    IldaOutOfMemory = -5,
};

short __stdcall rbmp(const char* fileName, int colorBits, int dither, HBITMAP* bitmap, HPALETTE* palette,
                     TLoaderCallback callback, short reserved);
short __stdcall rjpg(const char* fileName, int colorBits, int dither, HBITMAP* bitmap, HPALETTE* palette,
                     TLoaderCallback callback, short reserved);
short __stdcall rpng(const char* fileName, int colorBits, int dither, HBITMAP* bitmap, HPALETTE* palette,
                     TLoaderCallback callback, short reserved);
short __stdcall rgif(const char* fileName, int colorBits, int dither, HBITMAP* bitmap, HPALETTE* palette,
                     TLoaderCallback callback, short reserved, const char* method);

short __stdcall rbmpstream(const void* data, int length, int colorBits, short dither, HBITMAP* bitmap,
                           HPALETTE* palette, TLoaderCallback callback, short reserved);
short __stdcall rpngstream(const void* data, int length, int colorBits, short dither, HBITMAP* bitmap,
                           HPALETTE* palette, TLoaderCallback callback, short reserved);
short __stdcall rjpgstream(const void* data, int length, int colorBits, int one, short dither, HBITMAP* bitmap,
                           HPALETTE* palette, TLoaderCallback callback, short reserved);
short __stdcall rgifstream(const void* data, int length, int colorBits, short dither, HBITMAP* bitmap,
                           HPALETTE* palette, TLoaderCallback callback, short reserved, const char* method);

// Not one of the eight: any picture the stream forms take (kind by content), in its own
// colours with its transparency, for a caller that shows what lies behind it. A top-down
// 32-bit section of the whole picture whose fourth byte is straight alpha (255 opaque, 0
// transparent; PNG alpha and tRNS, a 32-bit BMP's alpha bit field as the codec reads
// it). A GIF is read by our own GIF reader: its pixels of the first image's transparent
// index, and the part of the logical screen that image leaves, have alpha 0. The colours are those the stream forms
// give at 24 bits. No palette; the bitmap is the caller's. The loader callback runs as for the others; results and
// failures as listed above.
short __stdcall ralphastream(const void* data, int length, HBITMAP* bitmap, TLoaderCallback callback, short reserved);

}  // extern "C"
