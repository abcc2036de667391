// The string operations every routine shares, with the runtime's rules:
// only the space counts as blank, only a to z change case, characters are
// counted from 1 and a range past the end yields what exists.
#pragma once
#include <string>

namespace bw {

// Leading spaces (byte 32 only) removed; tabs stay.
std::string TrimLeft(const std::string& s);
// Trailing spaces (byte 32 only) removed.
std::string TrimRight(const std::string& s);
// a..z to A..Z, every other byte unchanged.
std::string UpperCase(const std::string& s);
// The same for one byte.
constexpr char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// Characters a to b (1-based, inclusive) of s; fewer when s is shorter.
std::string Chars(const std::string& s, int a, int b);
// The first n characters.
std::string Left(const std::string& s, int n);
// Decimal with a leading blank when not negative, "-" when negative.
std::string NumberText(int n);
// Decimal without the sign blank.
std::string Digits(int n);
// Skips leading spaces, tabs and line feeds, then reads an optional sign and
// the decimal digits that follow; 0 when there are none.
int TextNumber(const std::string& s);

}  // namespace bw
