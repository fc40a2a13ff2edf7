// Reads a Qt Designer interface file in its XML form into a UiForm: the
// subset the project's files use (widgets with properties and attributes,
// box, grid and form layouts with their items, spacers, table columns, the
// custom widget declarations; empty resources and connections). Anything
// else is refused with its line, never skipped.
#pragma once

#include "controls/vorn_controls_export.h"
#include "controls/UiForm.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorn {

class VORN_CONTROLS_EXPORT UiFormXmlReader {
public:
    UiFormXmlReader() = delete;

    // The tree of the XML text; nullopt with a one-line reason ("line 12:
    // ...") when it is not a well-formed interface file of that subset.
    static std::optional<UiForm> read(std::string_view xml, std::string* error);
};

} // namespace vorn
