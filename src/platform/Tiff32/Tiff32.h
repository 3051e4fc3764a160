// Tiff32.dll: the TIFF writer shipped beside Tolvane.exe. The client imports its one entry by
// ordinal 73 (bound at load time through the import library built with the DLL).
//
// Tiff32WriteDib(path, packed DIB, kTiff32FaxPage, 0) writes the DIB as a one-page TIFF (bilevel
// rows as Group 4; see tiffwriter::WriteDibTiff) and returns non-zero when the file was written
// whole. Any other format value or a non-zero last argument is refused with 0.
#pragma once
#include <windows.h>

constexpr int kTiff32FaxPage = 206;

#ifdef TIFF32_BUILDING
#define TIFF32_API __declspec(dllexport)
#else
#define TIFF32_API __declspec(dllimport)
#endif

extern "C" TIFF32_API int WINAPI Tiff32WriteDib(const char* path, const BITMAPINFOHEADER* dib, int format,
                                                int reserved);
