/*
 * Plain text helpers that leave their argument untouched and return a new string or number; odd
 * ranges and text without digits give an empty string or 0, not an exception.
 */
#include "core/Text.h"

#include <algorithm>

namespace bw {

std::string TrimLeft(const std::string& s) {
    size_t start = s.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : s.substr(start);
}

std::string TrimRight(const std::string& s) {
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

std::string UpperCase(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = UpperChar(c);
    return out;
}

std::string Chars(const std::string& s, int a, int b) {
    // Raising a to 1 leaves b as given, so Chars("abc", 0, 2) is "ab"; the check after it keeps
    // substr from a start past the end, where it would throw.
    if (a < 1) a = 1;
    if (b < a || static_cast<size_t>(a) > s.size()) return {};
    return s.substr(static_cast<size_t>(a - 1), static_cast<size_t>(b - a + 1));
}

std::string Left(const std::string& s, int n) {
    if (n <= 0) return {};
    return s.substr(0, std::min(s.size(), static_cast<size_t>(n)));
}

std::string NumberText(int n) {
    std::string text = std::to_string(n);
    if (n >= 0) text.insert(text.begin(), ' ');
    return text;
}

std::string Digits(int n) { return std::to_string(n); }

int TextNumber(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    // The loop stops once value reaches 100000, so value stays within 999999 and cannot overflow:
    // "1234567" gives 123456.
    long value = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && value < 100000) value = value * 10 + (s[i++] - '0');
    return static_cast<int>(negative ? -value : value);
}

}  // namespace bw
