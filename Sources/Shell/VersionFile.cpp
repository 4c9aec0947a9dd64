// The version file read at its fixed character places.
#include "Shell/VersionFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>

const unsigned char kProgramVersion[] = "\x05"
                                        "7.5.4";

namespace {

constexpr size_t kKeyLimit = 10;
constexpr size_t kFirstKeyLine = 5;

// Characters 0, 2 and 4 of the file against 1, 3 and 5 of our length-prefixed version: a file of
// "7.10.0" compares its point as the patch, smaller than any digit.
bool Newer(const UInt8* f, ConstStr255Param v) {
    if (f[0] != v[1]) return f[0] > v[1];
    if (f[2] != v[3]) return f[2] > v[3];
    return f[4] > v[5];
}

// The scheme of an address in lower case, or empty when it does not begin with "scheme://".
std::string SchemeOf(const std::string& address) {
    const size_t colon = address.find("://");
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme = address.substr(0, colon);
    for (char& c : scheme) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return {};
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return scheme;
}

} // namespace

VersionFileVerdict ReadVersionFile(const UInt8* bytes, size_t length, ConstStr255Param version,
                                   ConstStr255Param key) {
    VersionFileVerdict verdict;
    if (bytes == nullptr || length == 0) return verdict;
    verdict.result = 1;
    // Too short to hold "d.d.d", or our own version unreadable: nothing to offer.
    if (length < kFirstKeyLine || version == nullptr || version[0] < 5) return verdict;
    if (!Newer(bytes, version)) return verdict;
    if (key == nullptr) {
        verdict.result = 0;
        return verdict;
    }
    std::string needle(reinterpret_cast<const char*>(key + 1), std::min<size_t>(key[0], kKeyLimit));
    needle += ':';
    const std::string text(reinterpret_cast<const char*>(bytes + kFirstKeyLine), length - kFirstKeyLine);
    const size_t at = text.find(needle);
    if (at == std::string::npos) return verdict;
    size_t end = at + needle.size();
    while (end < text.size() && UInt8(text[end]) >= 32)
        ++end;
    verdict.address = text.substr(at + needle.size(), end - at - needle.size());
    verdict.offer = true;
    return verdict;
}

bool IsOfferableUpdateAddress(const std::string& address, const std::string& checkAddress) {
    const std::string scheme = SchemeOf(address);
    if (scheme != "https" && !(scheme == "http" && SchemeOf(checkAddress) == "http")) return false;
    // Printable ASCII only: no blank, no control character, nothing the dialog would show otherwise.
    for (char c : address)
        if (UInt8(c) <= 32 || UInt8(c) >= 127) return false;
    // A host, and nothing before it that could pass for one ("https://our.site@elsewhere/").
    const size_t start = scheme.size() + 3;
    const size_t end = std::min(address.find_first_of("/?#", start), address.size());
    if (end == start) return false;
    for (size_t i = start; i < end; ++i)
        if (!std::isalnum(static_cast<unsigned char>(address[i])) &&
            std::strchr(".-:[]", address[i]) == nullptr)
            return false;
    return true;
}
