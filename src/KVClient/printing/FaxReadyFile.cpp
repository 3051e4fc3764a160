/*
 * Judges an attachment by the end of its path alone, without opening the file.
 */
#include "KVClient/printing/ClientSidePrint.h"

#include <cstring>

#include "KVClient/foundation/StringSearch.h"

bool IsFaxReadyFile(const char* path) {
    if (!path)
        return false;
    const char* dot = FindLastChar(path, '.');
    if (!dot)
        return false;
    for (const char* kind : {".FMF", ".DCX", ".CPE", ".COV", ".TIF", ".TXT"}) {
        // The equal length refuses longer endings: ".TIFF" starts with ".TIF" but has five
        // characters, not four.
        if (strlen(dot) == strlen(kind) && FindNoCase(dot, kind) == dot)
            return true;
    }
    return false;
}
