#include "platform/os/sjis.h"

#include <cerrno>
#include <iconv.h>

namespace {

// "CP932" and not "SHIFT_JIS": the latter maps 0x5C and 0x7E to the yen sign
// and overline and lacks the vendor extension rows that the data files use.
std::string Convert(const char* to, const char* from, std::string_view in, const char* replacement) {
    iconv_t cd = iconv_open(to, from);
    if (cd == (iconv_t)-1) return std::string(in);
    std::string out;
    char buffer[256];
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, (size_t)(dst - buffer));
        if (r == (size_t)-1) {
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (a lead byte at the end): skip one byte, or one
            // whole UTF-8 sequence when converting from UTF-8.
            size_t skip = 1;
            if (std::string_view(from) == "UTF-8") {
                unsigned char c = (unsigned char)*src;
                skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
                if (skip > srcLeft) skip = srcLeft;
            }
            out += replacement;
            src += skip;
            srcLeft -= skip;
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string SjisToUtf8(std::string_view sjis) { return Convert("UTF-8", "CP932", sjis, "\xEF\xBF\xBD"); }

std::string Utf8ToSjis(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8, "?"); }

std::string Utf8ToSjisOmitting(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8, ""); }
