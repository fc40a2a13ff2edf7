/*
 * Checks and formats the text of entry fields. m_isNum chooses between number and text mode, and
 * m_unit then selects the decimals and patterns. On a keystroke acceptsPlain or acceptsSecure gets
 * the whole text the edit would leave and asks the narrower checks. Their length limit is
 * m_maxDigit, which setMax derives from the formatted maximum.
 */
#include "TextFieldRules.h"

#include "controls/core/MessageText.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <regex>

namespace vorn {

namespace {

bool fullMatch(std::string_view text, const std::regex& pattern)
{
    return std::regex_match(text.begin(), text.end(), pattern);
}

// Half-typed numbers must pass, so the digits are optional: "" and "-" match.
const std::regex& wholeNumberRule()
{
    static const std::regex rule("^-?[0-9]*$");
    return rule;
}

const std::regex& decimalNumberRule()
{
    static const std::regex rule("^-?[0-9]*[.]?[0-9]*$");
    return rule;
}

} // namespace

int TextFieldRules::unitForTextType(std::string_view textType)
{
    if (textType == "EMAIL")
        return UnitEmail;
    if (textType == "ASCII")
        return UnitAscii;
    if (textType == "NUMOFPAGE")
        return UnitPageNumbers;
    return UnitFreeText;
}

int TextFieldRules::unitForDecimals(int decimals)
{
    switch (decimals) {
    case 1:
        return UnitOneDecimal;
    case 2:
        return UnitTwoDecimalsAlt;
    case 3:
        return UnitThreeDecimals;
    default:
        return -1;
    }
}

TextFieldRules TextFieldRules::interfaceDefaults()
{
    TextFieldRules rules;
    rules.m_isNum = true;
    rules.m_unit = 2;
    rules.m_maxDigit = 4;
    // lowest() is the most negative double. min() would be the smallest positive one, and
    // isNumFormat would then refuse a minus sign.
    rules.m_minValue = std::numeric_limits<double>::lowest();
    rules.m_maxValue = std::numeric_limits<double>::max();
    return rules;
}

// Set m_unit first, because the length depends on the decimals: a maximum of 100 gives 3
// characters as "100" but 5 as "100.0" with unit 3.
void TextFieldRules::setMax(double value)
{
    m_maxValue = value;
    m_maxDigit = int(formatMessage(value).size());
}

// Units without decimals, text kinds included, fall to 0. The cases must agree with unitFormat,
// unitCFormat and the decimal test in isNumFormat.
int TextFieldRules::displayDecimals() const
{
    switch (m_unit) {
    case 1:
    case 4:
        return 2;
    case 3:
        return 1;
    case 5:
        return 3;
    default:
        return 0;
    }
}

int TextFieldRules::messageDecimals() const
{
    return displayDecimals();
}

int TextFieldRules::decimalsAllowed() const
{
    return displayDecimals();
}

const char* TextFieldRules::unitFormat() const
{
    switch (m_unit) {
    case 1:
    case 4:
        return "%.02f";
    case 3:
        return "%.01f";
    case 5:
        return "%.03f";
    default:
        return "%.0f";
    }
}

const char* TextFieldRules::unitCFormat() const
{
    switch (m_unit) {
    case 1:
    case 4:
        return "%.2f";
    case 3:
        return "%.01f";
    case 5:
        return "%.03f";
    default:
        return "%.0f";
    }
}

std::string TextFieldRules::formatDisplay(double value) const
{
    return formatFixed(value, displayDecimals());
}

std::string TextFieldRules::formatMessage(double value) const
{
    return formatFixed(value, messageDecimals());
}

double TextFieldRules::doubleValueInRange(double value) const
{
    // A range given the wrong way round clamps to the nearer end rather than
    // failing; the descriptions are checked and reported where they are read.
    double low = std::min(m_minValue, m_maxValue);
    // std::clamp needs low <= high, hence the sorting: with ends 10 and 1, the value 20 becomes
    // 10.
    double high = std::max(m_minValue, m_maxValue);
    return std::clamp(value, low, high);
}

bool TextFieldRules::isOutOfRange(double value) const
{
    return value < m_minValue || value > m_maxValue;
}

// Counts characters, not bytes. A negative m_maxDigit is treated as 0, since the cast alone would
// turn it into a huge limit.
bool TextFieldRules::withinLength(std::string_view text) const
{
    return characterCount(text) <= std::size_t(std::max(m_maxDigit, 0));
}

// An empty text passes, so a field can be cleared. The decimal point counts towards m_maxDigit but
// a leading minus does not: with 4, "12.5" and "-1234" fit and "12345" does not. Of the range only
// the sign is checked here.
bool TextFieldRules::isNumFormat(std::string_view text) const
{
    if (text.empty())
        return true;
    bool decimal = m_unit == 1 || m_unit == 3 || m_unit == 4 || m_unit == 5;
    if (!fullMatch(text, decimal ? decimalNumberRule() : wholeNumberRule()))
        return false;
    bool negative = text.front() == '-';
    if (negative && m_minValue >= 0)
        return false;
    if (text.size() > std::size_t(std::max(m_maxDigit, 0)) + (negative ? 1 : 0))
        return false;
    if (decimal) {
        auto point = text.find('.');
        if (point != std::string_view::npos && text.size() - point - 1 > std::size_t(decimalsAllowed()))
            return false;
    }
    return true;
}

// The text must begin with a hyphen or 1-9 and may not end in two hyphens or two commas: "1-3,5"
// passes, "0" and "1--" do not. For other units the answer is true without a length check, so
// callers add their own.
bool TextFieldRules::isTextFormatForPageNum(std::string_view text) const
{
    if (text.empty() || m_unit != UnitPageNumbers)
        return true;
    static const std::regex allowed("^(-|[1-9])([0-9-,]*)$");
    static const std::regex doubled("^(.)*(-){2}$|^(.)*(,){2}$");
    return fullMatch(text, allowed) && !fullMatch(text, doubled) && withinLength(text);
}

bool TextFieldRules::isTextFormat(std::string_view text) const
{
    if (text.empty())
        return true;
    bool matches;
    if (m_unit == UnitEmail) {
        static const std::regex email(
            "^[0-9a-zA-Z][0-9a-zA-Z_+-.]+@[0-9a-zA-Z][0-9a-zA-Z_.-]+.[0-9a-zA-Z]+$");
        matches = fullMatch(text, email);
    } else if (m_unit == UnitPageNumbers) {
        matches = text == ",-0123456789";
    } else {
        static const std::regex plain("[A-Z0-9a-z._%+-]*");
        matches = fullMatch(text, plain);
    }
    return matches && withinLength(text);
}

// The minimum is not tested, because a low number may be the start of a larger one: with a minimum
// of 10, "1" must pass on the way to "15".
bool TextFieldRules::acceptsPlain(std::string_view candidate) const
{
    if (m_isNum)
        return isNumFormat(candidate) && textDoubleValue(candidate) <= m_maxValue;
    // The description's maximum length holds for every text kind.
    return isTextFormatForPageNum(candidate) && withinLength(candidate);
}

bool TextFieldRules::acceptsSecure(std::string_view candidate) const
{
    if (m_isNum)
        return isNumFormat(candidate);
    if (!withinLength(candidate))
        return false;
    if (m_unit == UnitPageNumbers)
        return isTextFormatForPageNum(candidate);
    // Bytes of non-ASCII characters fail whether char is signed or not, being either negative or
    // above 0x7E.
    if (m_unit == UnitAscii) {
        // Passwords typed as plain characters: printable ASCII only, so what
        // was typed is what the press receives.
        return std::all_of(candidate.begin(), candidate.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
    }
    return true;
}

} // namespace vorn
