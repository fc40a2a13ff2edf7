// Exact decimal numbers for the unit conversions: products and quotients are
// computed on a big-integer coefficient, never through binary floating point,
// and number patterns are written the way the platform number formatter does.
#pragma once

#include "ppd/conversion/vorn_conversion_export.h"

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

class VORN_CONVERSION_EXPORT DecimalNumber {
public:
    // Significant digits kept by a quotient, as the platform's decimal numbers do.
    static constexpr int kQuotientDigits = 38;

    DecimalNumber() = default;
    explicit DecimalNumber(std::int64_t value);

    // Reads the leading number of a text ("  -12.50e1xyz" reads -125.0):
    // optional white space and sign, digits with an optional fraction and
    // exponent. nullopt when the text starts with no number.
    static std::optional<DecimalNumber> fromString(std::string_view text);
    // The shortest decimal that reads back as the same double; nullopt for
    // infinities and NaN.
    static std::optional<DecimalNumber> fromDouble(double value);

    DecimalNumber operator*(const DecimalNumber& other) const;
    // Quotient rounded to kQuotientDigits significant digits (halves away
    // from zero); nullopt for a zero divisor.
    std::optional<DecimalNumber> dividedBy(const DecimalNumber& divisor) const;
    // Rounded to the given number of fraction digits, halves away from zero.
    DecimalNumber rounded(int fractionDigits) const;
    // Integer part, dropping the fraction toward zero.
    DecimalNumber truncated() const;

    bool isZero() const { return m_coefficient == 0; }
    bool isNegative() const { return m_coefficient < 0; }
    // Integer value when the number is whole and fits.
    std::optional<std::int64_t> toInt64() const;

    // Plain notation without exponent and without trailing fraction zeros.
    std::string toString() const;
    // Plain notation with exactly this many fraction digits (rounded halves away from zero).
    std::string toString(int fractionDigits) const;
    // Written with a number pattern such as "0.0" or "#,##0.00"; nullopt for
    // a pattern the formatter refuses.
    std::optional<std::string> format(std::string_view pattern) const;

    bool operator==(const DecimalNumber& other) const;

private:
    DecimalNumber(mpz_class coefficient, long exponent);
    // Exact text without exponent, keeping the fraction digits the value holds.
    std::string plainText() const;

    // value = m_coefficient * 10^m_exponent
    mpz_class m_coefficient = 0;
    long m_exponent = 0;
};

} // namespace vorn
