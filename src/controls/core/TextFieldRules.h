// The input rules of the option controls' entry fields: number mode with a
// unit code (decimals, range) and text mode with a text kind (e-mail, plain
// characters, page ranges, free text). No widget: the fields ask these rules.
#pragma once

#include "controls/core/vorn_controls_core_export.h"

#include <limits>
#include <string>
#include <string_view>

namespace vorn {

class VORN_CONTROLS_CORE_EXPORT TextFieldRules {
public:
    enum Unit : int {
        UnitWhole = 0,
        UnitTwoDecimals = 1,
        UnitOneDecimal = 3,
        UnitTwoDecimalsAlt = 4,
        UnitThreeDecimals = 5,
        UnitEmail = 7,
        UnitAscii = 8,
        UnitPageNumbers = 9,
        UnitFreeText = 10,
    };

    // Unit code of a description's "text_type".
    static int unitForTextType(std::string_view textType);
    // Unit code for a number of decimals (0 keeps the current code).
    static int unitForDecimals(int decimals);

    bool m_isNum = false;
    int m_unit = 0;
    int m_maxDigit = 0;
    double m_maxValue = 0;
    double m_minValue = 0;

    // What a field loaded from an interface file starts with.
    static TextFieldRules interfaceDefaults();

    void setMax(double value); // also sets m_maxDigit to the length of the maximum's message text

    const char* unitFormat() const; // display format, e.g. "%.02f"
    const char* unitCFormat() const; // message format, e.g. "%.2f"
    int displayDecimals() const;
    int messageDecimals() const;
    std::string formatDisplay(double value) const;
    std::string formatMessage(double value) const;

    double doubleValueInRange(double value) const;
    bool isOutOfRange(double value) const;

    bool isNumFormat(std::string_view text) const;
    bool isTextFormatForPageNum(std::string_view text) const;
    bool isTextFormat(std::string_view text) const;

    // The keystroke rule: whether the candidate text of an edit is accepted.
    bool acceptsPlain(std::string_view candidate) const;
    bool acceptsSecure(std::string_view candidate) const;

private:
    int decimalsAllowed() const;
    bool withinLength(std::string_view text) const;
};

} // namespace vorn
