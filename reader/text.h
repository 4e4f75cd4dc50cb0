// The reader's text and value helpers: fixed-width records to text and back, text cleaning, the
// value text of numbers, drawing-coordinate scaling and the tests on hierarchical IDs.
//
// Conventions for every function here:
//  - Texts are UTF-8. Fixed-width records are bytes in the system code page (com/codepage.h).
//  - They keep no state and change no argument except FormatTypedValue's `Result`.
//  - "Blanks" are the character of code 32 only; tabs, zero bytes and no-break spaces are not.
//  - Only running out of memory makes one fail: ToStr16, StripHyphen and ValueText then answer
//    as stated below and never throw; the others raise std::bad_alloc.
//  - Comparisons and searches are exact (case-sensitive).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "com/types.h"

struct VARIANT;

namespace corvane {

struct Str16;  // reader/identity.h

// ---- Fixed-width records and text cleaning ----

// `text` without leading and trailing blanks (a view into `text`).
constexpr std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The text of one fixed-width record: every byte that is not zero, in order, converted from the
// code page (a zero byte is skipped, not an end: the bytes after it are still taken), with
// leading and trailing blanks removed. A record of zero bytes or blanks gives empty text.
std::string NameFromBytes(std::string_view record);

// The 16-byte record of `text`: the code-page byte of the k-th character at index k-1, the
// characters from the 17th on dropped, the rest zero. A character without a byte in the code page
// is stored as "?". An empty text (or running out of memory) gives 16 zero bytes.
Str16 ToStr16(std::string_view text) noexcept;

// `text` up to its first character of code 0 (empty when that is the first); `text` unchanged
// when it holds none.
std::string StripNull(std::string_view text);

// `text` with every "-" removed, the other characters in their order. Running out of memory
// gives empty text.
std::string StripHyphen(std::string_view text) noexcept;

// ---- Value text ----

// The value text of a real: what "%.15G" writes in the C locale, whatever the process locale:
// "." as the decimal point, no group separators, at most 15 significant digits with trailing
// zeros dropped, a leading "0" before the point for magnitudes below 1, and the exponent form
// ("E", a sign, at least two digits: 1e35 gives "1E+35") when the decimal exponent is below -4
// or above 14. Negative zero gives "-0". NaN and the infinities are no values the host can store
// and give empty text, as a value that cannot be written. Running out of memory gives empty text.
std::string ValueText(DOUBLE value) noexcept;
// The value text of a single: as for a real, with 7 significant digits (what a single holds),
// so that 0.1f gives "0.1".
std::string ValueText(FLOAT value) noexcept;
// The value text of a 32-bit integer: decimal, a minus sign for negative values.
std::string ValueText(LONG value) noexcept;
// A text value: `text` without leading and trailing blanks.
std::string ValueText(std::string_view text) noexcept;
inline std::string ValueText(const char* text) noexcept { return ValueText(std::string_view(text)); }
// The value text of a variant:
//  - VT_R8, VT_R4, VT_I2, VT_I4, VT_INT, VT_I8 and VT_UI1 as the numbers above;
//  - VT_BOOL as the 16-bit number it holds: "-1" for true, "0" for false;
//  - VT_BSTR as a text value (a null BSTR is the empty text);
//  - VT_BYREF with one of those types: the value it points at; VT_BYREF | VT_VARIANT: the text of
//    the variant it points at, itself not one of these; a null pointer gives empty text;
//  - VT_EMPTY, VT_NULL, objects, errors (an omitted argument) and every other type: empty text.
// Running out of memory gives empty text.
std::string ValueText(const VARIANT& value) noexcept;

// The number form of a real before trimming: its value text preceded by one blank, the place the
// form keeps for the sign, when no minus sign is written (2 gives " 2", -2 gives "-2", -0 "-0").
// NaN and the infinities give empty text.
std::string NumberForm(DOUBLE value);

// The type codes of a typed toolkit entry: the slot that holds its value.
inline constexpr LONG kIntegerType = 1;
inline constexpr LONG kRealType = 2;
inline constexpr LONG kTextType = 3;

// The value text of a typed toolkit entry, written to `Result`:
//  - TypeCode 1 (kIntegerType): IntValue in decimal;
//  - TypeCode 2 (kRealType): the value text of RealValue when it is strictly below
//    `MissingThreshold`, else empty text;
//  - TypeCode 3 (kTextType): TextValue;
//  - any other code: empty text;
// then leading and trailing blanks removed. An empty result means the value is absent.
// `MissingThreshold` is the reader's threshold of missing values.
void FormatTypedValue(LONG TypeCode, LONG IntValue, DOUBLE RealValue, std::string_view TextValue,
                      std::string& Result, DOUBLE MissingThreshold);

// ---- Drawing coordinates ----

// A drawing coordinate in the host's units: x times 0.001, rounded to 8 decimals. Computed in
// double as x * 0.001 * 100000000, rounded to the nearest whole number (a value exactly halfway
// goes to the even one; this step does not depend on the floating-point rounding mode), divided
// by 100000000 and returned as a single. NaN and the infinities pass through.
FLOAT ScaleCoordinate(FLOAT x);

// ---- Hierarchical IDs ----

// Whether `ItemID` lies directly in the flowsheet `FlowsheetName`. The flowsheet "Main" (exactly)
// holds the IDs without "."; any other flowsheet F holds the IDs that begin with F + "." and
// have no further "." after it.
bool InFlowsheet(std::string_view ItemID, std::string_view FlowsheetName);

// 2 when `SecondID` has more "." than `FirstID` (lies deeper in the hierarchy), 1 otherwise.
LONG CompareDepth(std::string_view FirstID, std::string_view SecondID);

// How often `searched` occurs in `text`, overlapping occurrences included (each search resumes
// one character after the start of the previous occurrence, so "aa" occurs twice in "aaa").
// An empty `searched` occurs nowhere and gives 0.
LONG CountOccurrences(std::string_view text, std::string_view searched);

}  // namespace corvane
