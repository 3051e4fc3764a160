// An independent model of the data transfer for the tests: each line that begins with "." gets
// another, and the terminator follows the data with its own line break.
#pragma once
#include <string>

inline std::string Stuffed(const std::string& data) {
    std::string out;
    size_t start = 0;
    while (start < data.size()) {
        if (data[start] == '.')
            out += '.';
        const size_t crlf = data.find("\r\n", start);
        if (crlf == std::string::npos) {
            out.append(data, start, std::string::npos);
            break;
        }
        out.append(data, start, crlf + 2 - start);
        start = crlf + 2;
    }
    return out + "\r\n.\r\n";
}
