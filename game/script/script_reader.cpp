#include "game/script/script_reader.h"

#include "platform/os/game_rand.h"
#include "platform/os/paths.h"
#include "platform/os/sjis.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

ScriptState scriptState = {};

namespace {

bool IsBlank(char c) { return c == '\t' || c == ' ' || c == ','; }

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

bool AtEnd() { return scriptState.position >= scriptState.size; }

unsigned char ByteAt(int32_t position) { return static_cast<unsigned char>(scriptState.text[position]); }

// A double-byte character is taken whole, so its trail byte is never read as
// a separator; a lead byte that ends the text is taken alone.
int CharacterLength() {
    if (IsSjisLeadByte(ByteAt(scriptState.position)) && scriptState.position + 1 < scriptState.size) return 2;
    return 1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void FreeScript() {
    std::free(scriptState.text);
    scriptState.text = nullptr;
    scriptState.size = 0;
    scriptState.position = 0;
}

void LoadScript(const char* name) {
    FreeScript();
    char path[160];
    std::snprintf(path, sizeof path, "DATA\\SCRIPT\\%s.evs", name);
    std::vector<uint8_t> bytes;
    const std::string hostPath = ResolvePath(path);
    if (FileExists(hostPath) && ReadWholeFile(hostPath, &bytes) && !bytes.empty() && bytes.size() <= INT32_MAX) {
        scriptState.text = static_cast<char*>(std::malloc(bytes.size()));
        if (scriptState.text) {
            std::memcpy(scriptState.text, bytes.data(), bytes.size());
            scriptState.size = static_cast<int32_t>(bytes.size());
        }
    }
    scriptState.position = 0;
}

int SkipScriptBlanks() {
    while (!AtEnd() && IsBlank(scriptState.text[scriptState.position])) scriptState.position++;
    if (AtEnd()) return 0;
    if (scriptState.text[scriptState.position] == '\n') scriptState.position++;
    return 1;
}

void ReadScriptWord(char* destination, int capacity) {
    SkipScriptBlanks();
    int length = 0;
    bool cut = false;
    while (!AtEnd()) {
        const char c = scriptState.text[scriptState.position];
        if (IsBlank(c)) {
            scriptState.position++;
            break;
        }
        if (IsLineEnd(c)) {
            scriptState.position++;
            if (!AtEnd() && IsLineEnd(scriptState.text[scriptState.position])) scriptState.position++;
            break;
        }
        // The brace stays for SkipToScriptCommand.
        if (c == '}') break;
        const int n = CharacterLength();
        // The word is cut at the first character that does not fit, never
        // half a character kept; the rest of it is passed over, so that a
        // shorter character further on cannot be spliced onto the cut.
        if (!cut && length + n < capacity) {
            std::memcpy(destination + length, scriptState.text + scriptState.position, n);
            length += n;
        } else {
            cut = true;
        }
        scriptState.position += n;
    }
    if (capacity > 0) destination[length] = 0;
}

int ReadScriptNumber() {
    SkipScriptBlanks();
    if (AtEnd()) return 0;
    // Values wrap in 32 bits as the original's did, without signed overflow.
    uint32_t value = 0;
    const char prefix = scriptState.text[scriptState.position];
    if (prefix == 'x') {
        scriptState.position++;
        while (!AtEnd()) {
            const char c = scriptState.text[scriptState.position];
            if (IsDigit(c))
                value = value * 16u + static_cast<uint32_t>(c - '0');
            else if (c >= 'A' && c <= 'F')
                value = value * 16u + static_cast<uint32_t>(c - 'A' + 10);
            else
                break;
            scriptState.position++;
        }
        return static_cast<int32_t>(value);
    }
    if (prefix == '+' || prefix == '-' || prefix == 'R') scriptState.position++;
    while (!AtEnd() && IsDigit(scriptState.text[scriptState.position])) {
        value = value * 10u + static_cast<uint32_t>(scriptState.text[scriptState.position] - '0');
        scriptState.position++;
    }
    if (prefix == '+') return value < SCRIPT_VARIABLE_COUNT ? scriptState.variables[value] : 0;
    if (prefix == 'R') {
        // The draw is made for R0 too, so the random sequence stays the same.
        const int drawn = GameRand();
        const int32_t limit = static_cast<int32_t>(value);
        return limit == 0 ? 0 : drawn % limit;
    }
    if (prefix == '-') return static_cast<int32_t>(0u - value);
    return static_cast<int32_t>(value);
}

float ParseScriptFloat(const char* word) {
    // [sign] digits [. digits] [d, D, e or E [sign] digits], up to the first
    // other character; no infinity, NaN or hexadecimal forms. The digits are
    // handed to from_chars, which is exact and ignores the locale.
    const char* p = word;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    std::string normal;
    int digits = 0;
    while (IsDigit(*p)) {
        normal += *p++;
        digits++;
    }
    if (*p == '.') {
        normal += *p++;
        while (IsDigit(*p)) {
            normal += *p++;
            digits++;
        }
    }
    // No conversion at all reads 0, without the sign.
    if (digits == 0) return 0.0f;
    if (*p == 'd' || *p == 'D' || *p == 'e' || *p == 'E') {
        const char* exponent = p + 1;
        if (*exponent == '+' || *exponent == '-') exponent++;
        if (IsDigit(*exponent)) {
            normal += 'e';
            if (p[1] == '-') normal += '-';
            while (IsDigit(*exponent)) normal += *exponent++;
        }
    }
    double value = 0.0;
    const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large reads as infinity, too small as 0, as the runtime's did.
        const size_t e = normal.find('e');
        value = (e != std::string::npos && normal[e + 1] == '-') ? 0.0 : HUGE_VAL;
    }
    if (negative) value = -value;
    // Beyond this a double rounds to an infinite float; converting it
    // directly would be undefined.
    const double floatLimit = std::ldexp(1.0, 128) - std::ldexp(1.0, 104);
    if (value >= floatLimit) return HUGE_VALF;
    if (value <= -floatLimit) return -HUGE_VALF;
    return static_cast<float>(value);
}

float ReadScriptFloat() {
    SkipScriptBlanks();
    char word[SCRIPT_FLOAT_WORD_MAX + 1];
    ReadScriptWord(word, sizeof word);
    return ParseScriptFloat(word);
}

int SkipToScriptCommand() {
    while (!AtEnd()) {
        const char c = scriptState.text[scriptState.position];
        if (c == '/' && scriptState.position + 1 < scriptState.size && scriptState.text[scriptState.position + 1] == '/') {
            while (!AtEnd() && scriptState.text[scriptState.position] != '\n') scriptState.position += CharacterLength();
            if (!AtEnd()) scriptState.position++;
        } else if (c == ':') {
            char label[SCRIPT_LABEL_MAX + 1];
            ReadScriptWord(label, sizeof label);
        } else if (c == ' ' || c == '\t' || IsLineEnd(c) || c == '{' || c == '}') {
            scriptState.position++;
        } else {
            return 1;
        }
    }
    return 0;
}
