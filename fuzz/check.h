#pragma once
// Property checks for the fuzz targets: a broken property aborts, so libFuzzer keeps the input.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#define FUZZ_REQUIRE(cond, ...)                                                                              \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "property failed: %s\n  ", #cond);                                          \
            std::fprintf(stderr, __VA_ARGS__);                                                               \
            std::fprintf(stderr, "\n");                                                                      \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

// Equal within 15 significant digits: at most one unit in the 15th digit apart.
inline bool sameTo15Digits(double a, double b) {
    if (a == b)
        return true;
    const double scale = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) <= scale * 1e-14;
}

// The forms NumberToText writes: " " or "-", then digits with at most one ".", no trailing zero
// after a point, no "0" before the point of a fraction; or a mantissa with "E+nn"/"E-nn".
inline bool wellFormedNumberText(const std::string& s) {
    if (s.size() < 2 || (s[0] != ' ' && s[0] != '-'))
        return false;
    const std::string body = s.substr(1);
    if (body == "0")
        return s[0] == ' ';
    const auto e = body.find('E');
    const std::string mant = body.substr(0, e);
    if (mant.empty())
        return false;
    int points = 0;
    for (char c : mant) {
        if (c == '.')
            ++points;
        else if (c < '0' || c > '9')
            return false;
    }
    if (points > 1 || mant.back() == '.')
        return false;
    if (points == 1 && mant.back() == '0')
        return false;
    if (mant.size() > 1 && mant[0] == '0' && mant[1] == '.')
        return false;
    if (e != std::string::npos) {
        const std::string ex = body.substr(e + 1);
        if (ex.size() < 3 || (ex[0] != '+' && ex[0] != '-'))
            return false;
        for (std::size_t i = 1; i < ex.size(); ++i)
            if (ex[i] < '0' || ex[i] > '9')
                return false;
    }
    return true;
}

// Well-formed UTF-8, the only kind of text the window hands over.
inline bool validUtf8(const unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > n)
            return false;
        for (std::size_t k = 1; k < len; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        i += len;
    }
    return true;
}
