// The plain text of a secret as the client's INI file stores it protected ("*P1*" or "*P2*" and the
// base64 of the platform's protected blob), read with the platform's own calls and the entropy text
// written out; "<unreadable>" when it cannot be.
#pragma once
#include <windows.h>
#include <wincrypt.h>

#include <string>
#include <vector>

namespace testenv {

inline std::string UnprotectedSecret(const std::string& stored) {
    static const char entropyText[] = "Tolvane client stored secret";
    if (stored.size() <= 4)
        return "<unreadable>";
    const std::string body = stored.substr(4);
    DWORD size = 0;
    if (!CryptStringToBinaryA(body.c_str(), 0, CRYPT_STRING_BASE64, nullptr, &size, nullptr, nullptr))
        return "<unreadable>";
    std::vector<BYTE> blob(size);
    CryptStringToBinaryA(body.c_str(), 0, CRYPT_STRING_BASE64, blob.data(), &size, nullptr, nullptr);
    DATA_BLOB in{size, blob.data()};
    DATA_BLOB entropy{sizeof entropyText - 1, reinterpret_cast<BYTE*>(const_cast<char*>(entropyText))};
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return "<unreadable>";
    std::string plain(reinterpret_cast<const char*>(out.pbData), out.cbData);
    LocalFree(out.pbData);
    return plain;
}

}  // namespace testenv
