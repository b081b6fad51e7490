#pragma once
#include <string>
#include <string_view>

// Game text is Shift-JIS (code page 932) bytes. These helpers convert only at
// the edges: drawing, dialogs and host file names.
inline bool IsSjisLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Unconvertible bytes become U+FFFD (one per bad byte) rather than cutting
// the text short.
std::string SjisToUtf8(std::string_view sjis);
// Characters with no code page 932 form become '?'.
std::string Utf8ToSjis(std::string_view utf8);
// The same, leaving out characters with no code page 932 form.
std::string Utf8ToSjisOmitting(std::string_view utf8);
