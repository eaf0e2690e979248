#pragma once

// A zero-terminated UTF-16 text as the wide characters a library file takes.

#include <string>

inline std::wstring wide_text(const char16_t* text)
{
    std::wstring wide;
    if (!text)
        return wide;
    for (const char16_t* c = text; *c; ++c)
        wide.push_back(wchar_t(*c));
    return wide;
}
