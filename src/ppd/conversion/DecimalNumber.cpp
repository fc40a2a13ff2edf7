/*
 * Keeps a number as a big-integer coefficient and a power of ten, so arithmetic runs on whole
 * numbers and digits are lost only in the steps that round or cut. Text enters through fromString;
 * fromDouble writes its value as text and takes the same path, so the size limits hold for both.
 * On the way out plainText lays out the digits, and both toString forms and format start from its
 * result. The state shared between calls is a per-thread cache of ICU formatters.
 */
#include "DecimalNumber.h"

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>

namespace vorn {

namespace {

// Keeps a hostile text such as "1e999999999" from asking for a huge power of ten.
constexpr long kMaxExponent = 4000;
constexpr std::size_t kMaxDigits = 1000;

// n is unsigned: callers cast a long only where it is known to be zero or more, as a negative one
// would wrap to an enormous exponent.
mpz_class powerOfTen(unsigned long n)
{
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, n);
    return p;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Digits of a non-negative integer.
std::size_t digitCount(const mpz_class& value)
{
    return value == 0 ? 1 : mpz_class(abs(value)).get_str().size();
}

} // namespace

DecimalNumber::DecimalNumber(std::int64_t value)
{
    mpz_set_si(m_coefficient.get_mpz_t(), static_cast<long>(value));
}

DecimalNumber::DecimalNumber(mpz_class coefficient, long exponent)
    : m_coefficient(std::move(coefficient))
    , m_exponent(exponent)
{
}

std::optional<DecimalNumber> DecimalNumber::fromString(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // The point is not stored; each fraction digit lowers the exponent instead. "12.50" gives the
    // digits 1250 and exponent -2.
    std::string digits;
    long exponent = 0;
    while (i < text.size() && isDigit(text[i]))
        digits += text[i++];
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            digits += text[i++];
            --exponent;
        }
    }
    if (digits.empty() || digits.size() > kMaxDigits)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // j looks ahead so that an "e" with no digit behind it is left alone: "12em" reads as 12.
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            expNegative = text[j++] == '-';
        if (j < text.size() && isDigit(text[j])) {
            long value = 0;
            while (j < text.size() && isDigit(text[j])) {
                value = value * 10 + (text[j++] - '0');
                // Checked at each digit, so value cannot overflow however long the exponent is.
                // Too large an exponent refuses the whole text rather than being cut.
                if (value > kMaxExponent)
                    return std::nullopt;
            }
            exponent += expNegative ? -value : value;
        }
    }
    if (exponent > kMaxExponent || exponent < -kMaxExponent - static_cast<long>(kMaxDigits))
        return std::nullopt;
    // The base is given because GMP's default would take a leading zero as octal: "010" has to
    // read as 10, not 8.
    mpz_class coefficient(digits, 10);
    if (negative)
        coefficient = -coefficient;
    return DecimalNumber(std::move(coefficient), exponent);
}

std::optional<DecimalNumber> DecimalNumber::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    std::array<char, 64> buffer {};
    // Without a format argument to_chars writes the shortest text that reads back as the same
    // double, so 0.1 becomes coefficient 1 and exponent -1.
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (ec != std::errc())
        return std::nullopt;
    return fromString(std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data())));
}

DecimalNumber DecimalNumber::operator*(const DecimalNumber& other) const
{
    return DecimalNumber(m_coefficient * other.m_coefficient, m_exponent + other.m_exponent);
}

std::optional<DecimalNumber> DecimalNumber::dividedBy(const DecimalNumber& divisor) const
{
    if (divisor.isZero())
        return std::nullopt;
    if (isZero())
        return DecimalNumber();
    // The work is done on magnitudes and the sign put back at the end, which makes halves round
    // away from zero for either sign.
    const mpz_class a = abs(m_coefficient);
    const mpz_class b = abs(divisor.m_coefficient);
    // Scale the dividend so that the integer quotient carries more digits
    // than are kept; the extra ones decide the rounding.
    const long scale = std::max<long>(
        0, kQuotientDigits + 2 + static_cast<long>(digitCount(b)) - static_cast<long>(digitCount(a)));
    // For 1 / 3 the scale is 38 + 2 + 1 - 1 = 40 and the quotient 40 threes; dropping two leaves
    // 38 threes and exponent -40 + 2 = -38.
    mpz_class quotient = (a * powerOfTen(static_cast<unsigned long>(scale))) / b;
    long exponent = m_exponent - divisor.m_exponent - scale;
    const std::size_t digits = digitCount(quotient);
    if (digits > static_cast<std::size_t>(kQuotientDigits)) {
        const unsigned long drop = digits - kQuotientDigits;
        const mpz_class unit = powerOfTen(drop);
        const mpz_class remainder = quotient % unit;
        quotient /= unit;
        // Doubling the remainder compares it with one half in integers. Rounding up 38 nines gives
        // a 39th digit, but the others are then zeros and the loop below removes them.
        if (2 * remainder >= unit)
            ++quotient;
        exponent += static_cast<long>(drop);
    }
    // Exact quotients shrink to their shortest form: 6 / 2 arrives here as 3 followed by 37 zeros
    // and leaves as 3 with exponent 0. Zero is excluded because it would divide by ten forever.
    while (quotient != 0 && quotient % 10 == 0) {
        quotient /= 10;
        ++exponent;
    }
    if ((m_coefficient < 0) != (divisor.m_coefficient < 0))
        quotient = -quotient;
    return DecimalNumber(std::move(quotient), exponent);
}

DecimalNumber DecimalNumber::rounded(int fractionDigits) const
{
    const long target = -static_cast<long>(fractionDigits);
    // A coarser or equal scale is only padded with zeros. The result's exponent is target on both
    // paths, which toString(int) relies on for its digit count: 1.5 to three digits becomes 1500
    // and -3.
    if (m_exponent >= target)
        return DecimalNumber(
            m_coefficient * powerOfTen(static_cast<unsigned long>(m_exponent - target)), target);
    const mpz_class unit = powerOfTen(static_cast<unsigned long>(target - m_exponent));
    const mpz_class magnitude = abs(m_coefficient);
    mpz_class quotient = magnitude / unit;
    // For -2.345 to two digits unit is 10 and the quotient 234 with 5 left; twice 5 reaches 10, so
    // it becomes 235 and the result is -2.35.
    if (2 * (magnitude - quotient * unit) >= unit)
        ++quotient;
    return DecimalNumber(m_coefficient < 0 ? mpz_class(-quotient) : quotient, target);
}

DecimalNumber DecimalNumber::truncated() const
{
    if (m_exponent >= 0)
        return *this;
    mpz_class quotient;
    // tdiv cuts toward zero for both signs: -2.7 becomes -2, where a floor division would give -3.
    mpz_tdiv_q(quotient.get_mpz_t(), m_coefficient.get_mpz_t(),
        powerOfTen(static_cast<unsigned long>(-m_exponent)).get_mpz_t());
    return DecimalNumber(std::move(quotient), 0);
}

std::optional<std::int64_t> DecimalNumber::toInt64() const
{
    mpz_class whole;
    if (m_exponent >= 0) {
        // A non-zero coefficient followed by twenty or more zeros is beyond 64 bits, so it is
        // refused before the power is built. Zero passes, whatever its exponent.
        if (m_exponent > 19 && m_coefficient != 0)
            return std::nullopt;
        whole = m_coefficient * powerOfTen(static_cast<unsigned long>(m_exponent));
    } else {
        const mpz_class unit = powerOfTen(static_cast<unsigned long>(-m_exponent));
        if (m_coefficient % unit != 0)
            return std::nullopt;
        whole = m_coefficient / unit;
    }
    if (!whole.fits_slong_p())
        return std::nullopt;
    return static_cast<std::int64_t>(whole.get_si());
}

std::string DecimalNumber::plainText() const
{
    if (m_exponent >= 0)
        return mpz_class(m_coefficient * powerOfTen(static_cast<unsigned long>(m_exponent))).get_str();
    std::string digits = mpz_class(abs(m_coefficient)).get_str();
    const std::size_t fraction = static_cast<std::size_t>(-m_exponent);
    // Pads so that at least one digit stands before the point: 5 with exponent -3 becomes "0005"
    // and then "0.005".
    if (digits.size() <= fraction)
        digits.insert(0, fraction + 1 - digits.size(), '0');
    digits.insert(digits.size() - fraction, 1, '.');
    return m_coefficient < 0 ? "-" + digits : digits;
}

std::string DecimalNumber::toString() const
{
    std::string text = plainText();
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

std::string DecimalNumber::toString(int fractionDigits) const
{
    return rounded(fractionDigits).plainText();
}

namespace {

// Building a formatter reads locale data; a table names only a few patterns,
// so each thread keeps the formatters it made (a bounded number of them).
const icu::DecimalFormat* formatterFor(std::string_view pattern)
{
    constexpr std::size_t kMaxCached = 64;
    thread_local std::map<std::string, std::unique_ptr<icu::DecimalFormat>, std::less<>> cache;
    if (auto it = cache.find(pattern); it != cache.end())
        return it->second.get();
    UErrorCode status = U_ZERO_ERROR;
    // Numbers go to PPD keywords and the print server: always "." and ",".
    auto symbols = std::make_unique<icu::DecimalFormatSymbols>(icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status))
        return nullptr;
    auto formatter = std::make_unique<icu::DecimalFormat>(
        icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size()))),
        symbols.release(), status);
    if (U_FAILURE(status))
        return nullptr;
    // Clearing destroys formatters handed out earlier, so a returned pointer may be used only
    // until the next call on the same thread.
    if (cache.size() >= kMaxCached)
        cache.clear();
    return cache.emplace(std::string(pattern), std::move(formatter)).first->second.get();
}

} // namespace

std::optional<std::string> DecimalNumber::format(std::string_view pattern) const
{
    const icu::DecimalFormat* formatter = formatterFor(pattern);
    if (!formatter)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const std::string text = plainText();
    icu::UnicodeString out;
    // The number is passed as decimal text, so no digit is lost through a double. ICU rounds
    // halves to even by default: 0.125 with "0.00" gives 0.12, while toString(2) gives 0.13.
    formatter->format(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), out, nullptr, status);
    if (U_FAILURE(status))
        return std::nullopt;
    std::string result;
    out.toUTF8String(result);
    // The formatter keeps the sign of a value that rounds to zero ("-0.00"),
    // which a PPD reads as a keyword of its own: a zero has no sign here.
    if (const auto minus = result.find('-');
        minus != std::string::npos && result.find_first_of("123456789") == std::string::npos)
        result.erase(minus, 1);
    return result;
}

bool DecimalNumber::operator==(const DecimalNumber& other) const
{
    // Equal values compare equal whatever their scale (1.50 == 1.5).
    if (m_exponent == other.m_exponent)
        return m_coefficient == other.m_coefficient;
    const long common = std::min(m_exponent, other.m_exponent);
    // Both sides are brought to the smaller exponent, where scaling up is exact: 150 and -2
    // against 15 and -1 compares 150 with 15 * 10.
    return m_coefficient * powerOfTen(static_cast<unsigned long>(m_exponent - common))
        == other.m_coefficient * powerOfTen(static_cast<unsigned long>(other.m_exponent - common));
}

} // namespace vorn
