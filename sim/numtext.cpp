#include "numtext.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace sim {

namespace {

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
        case 0x8B:
            return '+';
        case 0x8D:
            return '-';
        case 0x8E:
            return '.';
        case 0xA4:
            return 'D';
        case 0xA5:
            return 'E';
        default:
            return 0;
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

// Whether a decimal number that lies outside the double range lies above it rather than below:
// the decimal place of its first non-zero digit, with the exponent added, is positive.
bool overflows(std::string_view num) {
    long place = 0, fractionDigits = 0;
    bool found = false, afterPoint = false;
    std::size_t i = 0;
    for (; i < num.size() && num[i] != 'e'; ++i) {
        const char c = num[i];
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        if (c < '0' || c > '9')
            continue;
        if (afterPoint)
            ++fractionDigits;
        if (!found && c != '0') {
            found = true;
            place = afterPoint ? -fractionDigits : 0;
        } else if (found && !afterPoint) {
            ++place;
        }
    }
    long exp = 0;
    if (i < num.size()) {
        for (std::size_t j = i + 1; j < num.size(); ++j)
            if (num[j] >= '0' && num[j] <= '9')
                exp = std::min(exp * 10 + (num[j] - '0'), 1000000L);
        if (i + 1 < num.size() && num[i + 1] == '-')
            exp = -exp;
    }
    return found && place + exp > 0;
}

template <class... Args> std::string chars(Args... args) {
    char buf[64]; // the forms used here take at most 36 characters
    return {buf, std::to_chars(buf, buf + sizeof buf, args...).ptr};
}

} // namespace

// The program runs in the user's locale (Qt sets it from the environment), and printf-style
// formatting and strtod follow its decimal point; to_chars and from_chars never do.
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
    const std::string sci = chars(mag, std::chars_format::scientific, 14); // "d.ddddddddddddddde+XX"
    const std::size_t e = sci.find('e');
    int exp10 = 0;
    std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exp10);

    std::string body;
    if (exp10 >= -5 && exp10 < 15) {
        body = trimFraction(chars(mag, std::chars_format::fixed, 14 - exp10)); // 15 significant digits
        if (body.size() > 1 && body[0] == '0' && body[1] == '.')
            body.erase(0, 1);
    } else {
        // At least two exponent digits: "E+15", "E-07", "E+308".
        const int digits = std::abs(exp10);
        body = trimFraction(sci.substr(0, e)) + (exp10 < 0 ? "E-" : "E+") + (digits < 10 ? "0" : "") +
               chars(digits);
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

    // from_chars takes no "+" and leaves the value alone when it is out of range.
    const bool negative = num[0] == '-';
    const char* first = num.data() + (num[0] == '+' ? 1 : 0);
    double v = 0;
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 200000
    // libc++ before 20 (the browser build's) has no from_chars for double. num holds only a sign,
    // digits, one '.' and an exponent here, which strtod reads alike in the "C" locale a page has;
    // ERANGE with an infinite or zero result is from_chars' out of range.
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(first, &end);
    const std::errc err =
        errno == ERANGE && (std::isinf(parsed) || parsed == 0) ? std::errc::result_out_of_range : std::errc{};
    if (err == std::errc{})
        v = parsed;
#else
    const std::errc err = std::from_chars(first, num.data() + num.size(), v, std::chars_format::general).ec;
#endif
    if (err == std::errc::result_out_of_range) {
        const double big = overflows(num) ? DBL_MAX : 0.0;
        v = negative ? -big : big;
    }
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
