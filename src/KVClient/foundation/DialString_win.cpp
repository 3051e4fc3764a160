#include <windows.h>

#include <vector>

#include "KVClient/foundation/DialString.h"

namespace {

// Characters that only lay a number out: they are not dialled.
bool IsLayout(wchar_t c) {
    switch (c) {
    case L' ': case L'\t': case L'-': case L'.': case L'/':
    case L'(': case L')': case L'[': case L']':
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015:  // hyphens and dashes
    case 0x2212:                                                                   // minus sign
    case 0x30FC: case 0xFF70:  // the long-vowel mark, full and half width
        return true;
    default:
        return false;
    }
}

// The ASCII character of a full-width form (U+FF01..U+FF5E) or the ideographic space, else c.
wchar_t HalfWidth(wchar_t c) {
    if (c >= 0xFF01 && c <= 0xFF5E)
        return static_cast<wchar_t>(c - 0xFEE0);
    if (c == 0x3000)
        return L' ';
    return c;
}

}  // namespace

std::wstring DialledForm(const char* number) {
    if (!number || !*number)
        return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, number, -1, nullptr, 0);
    if (n <= 0)
        return {};
    std::vector<wchar_t> wide(static_cast<size_t>(n));
    MultiByteToWideChar(CP_ACP, 0, number, -1, wide.data(), n);
    std::wstring form;
    for (wchar_t c : wide) {
        if (c == L'\0')
            break;
        c = HalfWidth(c);
        if (IsLayout(c))
            continue;
        if (c == L',')
            c = L'%';
        else if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
        form += c;
    }
    return form;
}
