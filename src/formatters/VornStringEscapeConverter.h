// Ordered escape rules: texts typed by the user end up inside quoted strings,
// so quotes, backslashes and line breaks are stored escaped while the user
// sees and edits the plain form.
#pragma once

#include "formatters/vorn_formatters_export.h"

#include <string>
#include <vector>

namespace vorn {

class VORN_FORMATTERS_EXPORT VornStringEscapeConverter {
public:
    struct Rule {
        std::string original;
        std::string escaped;
    };

    static VornStringEscapeConverter emptyConverter() { return {}; }

    // Appends a rule (UTF-8 texts).
    void replace(std::string original, std::string escaped);
    std::string escape(const std::string& text) const;
    std::string unEscape(const std::string& text) const;
    const std::vector<Rule>& rules() const { return m_rules; }

private:
    std::vector<Rule> m_rules;
};

// Installs the standard rules; the yen sign comes first when Japanese is
// preferred, so two backslashes come back as the character the user expects.
VORN_FORMATTERS_EXPORT void attachEscapeRule(VornStringEscapeConverter& converter);
VORN_FORMATTERS_EXPORT void attachEscapeRule(VornStringEscapeConverter& converter, bool japanesePreferred);

} // namespace vorn
