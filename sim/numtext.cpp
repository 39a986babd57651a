#include "numtext.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace sim {

namespace {

// Qt sets the process locale from the environment, so strtod alone could expect a ","; parse in "C".
locale_t cLocale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", nullptr);
    return loc;
}

// Full-width forms (U+FF0B '+', U+FF0D '-', U+FF0E '.', U+FF10..FF19 digits, U+FF25/FF45 'E',
// U+FF24/FF44 'D') are three UTF-8 bytes EF BC xx / EF BD xx. Returns the ASCII twin or 0.
char fullWidthTwin(std::string_view s, std::size_t i) {
    if (i + 2 >= s.size() || static_cast<unsigned char>(s[i]) != 0xEF)
        return 0;
    const auto b1 = static_cast<unsigned char>(s[i + 1]);
    const auto b2 = static_cast<unsigned char>(s[i + 2]);
    if (b1 == 0xBC) {
        if (b2 >= 0x90 && b2 <= 0x99)
            return static_cast<char>('0' + (b2 - 0x90));
        switch (b2) {
        case 0x8B: return '+';
        case 0x8D: return '-';
        case 0x8E: return '.';
        case 0xA4: return 'D';
        case 0xA5: return 'E';
        default: return 0;
        }
    }
    if (b1 == 0xBD) {
        if (b2 == 0x84)
            return 'D';
        if (b2 == 0x85)
            return 'E';
    }
    return 0;
}

std::string trimFraction(std::string digits) {
    if (digits.find('.') != std::string::npos) {
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        if (!digits.empty() && digits.back() == '.')
            digits.pop_back();
    }
    return digits;
}

} // namespace

std::string NumberToText(double value) {
    if (std::isnan(value))
        return " 0";
    if (std::isinf(value))
        value = value > 0 ? DBL_MAX : -DBL_MAX;
    if (value == 0)
        return " 0";

    const bool negative = value < 0;
    const double mag = std::fabs(value);

    // The decimal exponent after rounding to 15 significant digits decides plain or exponent form.
    char sci[64];
    std::snprintf(sci, sizeof sci, "%.14e", mag);
    char* e = std::strchr(sci, 'e');
    const int exp10 = std::atoi(e + 1);

    std::string body;
    if (exp10 >= -5 && exp10 < 15) {
        char plain[64];
        const int decimals = 14 - exp10; // 15 significant digits in all
        std::snprintf(plain, sizeof plain, "%.*f", decimals, mag);
        body = trimFraction(plain);
        if (body.size() > 1 && body[0] == '0' && body[1] == '.')
            body.erase(0, 1);
    } else {
        std::string mant(sci, e);
        mant = trimFraction(mant);
        char expText[16];
        std::snprintf(expText, sizeof expText, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
        body = mant + expText;
    }
    return (negative ? "-" : " ") + body;
}

double TextToNumber(std::string_view text) {
    // Normalise: drop blanks, map full-width forms, keep every other byte as it is.
    std::string s;
    s.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            ++i;
            continue;
        }
        if (const char twin = fullWidthTwin(text, i)) {
            s.push_back(twin);
            i += 3;
            continue;
        }
        s.push_back(c);
        ++i;
    }

    // Longest prefix of: [sign] digits [. digits] [(E|D) [sign] digits]
    std::size_t i = 0;
    std::string num;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        num.push_back(s[i++]);
    bool anyDigit = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        num.push_back(s[i++]);
        anyDigit = true;
    }
    if (i < s.size() && s[i] == '.') {
        num.push_back(s[i++]);
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            num.push_back(s[i++]);
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return 0.0;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::size_t j = i + 1;
        std::string expPart = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            expPart.push_back(s[j++]);
        bool expDigit = false;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            expPart.push_back(s[j++]);
            expDigit = true;
        }
        if (expDigit)
            num += expPart;
    }

    double v = strtod_l(num.c_str(), nullptr, cLocale());
    if (std::isinf(v))
        v = v > 0 ? DBL_MAX : -DBL_MAX;
    return v;
}

std::int32_t DelayFromText(std::string_view text) {
    const double rounded = std::nearbyint(TextToNumber(text)); // default mode: halves to even
    if (rounded >= 2147483647.0)
        return INT32_MAX;
    if (rounded <= -2147483648.0)
        return INT32_MIN;
    return static_cast<std::int32_t>(rounded);
}

} // namespace sim
