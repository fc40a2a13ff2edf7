// The widget tree of a Qt Designer interface file (.ui): widgets, layouts and
// spacers with their properties, as UiFormBuilder makes the widgets. The
// sources keep Designer's XML (UiFormXmlReader reads it); the build ships each
// file compiled under its own name (vorn-ui compile): this tree as a binary
// property list, which reads without an XML parser.
//
// The compiled form is a dictionary; keys not marked required may be left out:
//   VornUiForm     integer 1, the version of this form (required: it tells a
//                  compiled interface file from any other property list)
//   class          string: the form's class name (Designer's <class>)
//   widget         node: the root widget (required)
//   customWidgets  array of dictionaries of strings "class", "extends" and
//                  "header": the custom widget classes the file declares
// A node is a dictionary with exactly one of
//   widget      string: the widget's class as the file names it ("QLabel",
//               "vorn::VornKRMQUI")
//   layout      string: the layout's class ("QVBoxLayout")
//   spacer      true
// and
//   name        string: the object name
//   properties  dictionary, property name to value, in the file's order
//   dynamicProperties
//               dictionary: the properties Designer marks stdset="0" ("tag")
//   attributes  dictionary: a tab page's "title", a table view's header
//               settings ("verticalHeaderVisible")
//   children    array of nodes in the file's order: a widget's child widgets
//               and its layout; a layout's items
//   row, column, rowSpan, columnSpan
//               integers: the cell of an item of a grid or form layout (the
//               spans only when not 1)
//   stretch     array of integers: a box layout's stretch factors, by item
//   columns     array of dictionaries like properties: a table widget's
//               header columns
// A value's type is its property-list type: a boolean is a bool, an integer
// a number, a real a double, a string a string; an array of four integers a
// rect (x, y, width, height), of two a size (width, height); a dictionary of
// one key an enumerator {enum: "QFrame::Box"}, flags {set:
// "Qt::AlignRight|Qt::AlignVCenter"} or a font {font: {family (string),
// pointSize (integer), bold, italic, underline, strikeOut (booleans), each
// only when the file sets it}}.
#pragma once

#include "controls/vorn_controls_export.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vorn {

class PlistValue;

class VORN_CONTROLS_EXPORT UiForm {
public:
    static constexpr int kVersion = 1;

    // What the file sets of a font; the rest comes from the parent.
    struct Font {
        std::optional<QString> family;
        std::optional<int> pointSize;
        std::optional<bool> bold;
        std::optional<bool> italic;
        std::optional<bool> underline;
        std::optional<bool> strikeOut;
        bool operator==(const Font&) const = default;
    };
    // An enumerator or a set of flags, by their scoped names.
    struct Enum {
        QString name;
        bool operator==(const Enum&) const = default;
    };
    struct Set {
        QString names;
        bool operator==(const Set&) const = default;
    };
    using Value = std::variant<bool, int, double, QString, Enum, Set, QRect, QSize, Font>;

    struct Property {
        QString name;
        Value value;
        bool operator==(const Property&) const = default;
    };

    enum class Kind { Widget, Layout, Spacer };

    struct Node {
        Kind kind = Kind::Widget;
        QString className;
        QString name;
        std::vector<Property> properties;
        std::vector<Property> dynamicProperties;
        std::vector<Property> attributes;
        std::vector<Node> children;
        std::vector<std::vector<Property>> columns;
        // The cell of a grid or form layout's item; -1 elsewhere.
        int row = -1;
        int column = -1;
        int rowSpan = 1;
        int columnSpan = 1;
        std::vector<int> stretch;
        bool operator==(const Node&) const = default;
    };

    struct CustomWidget {
        QString className;
        QString extends;
        QString header;
        bool operator==(const CustomWidget&) const = default;
    };

    QString className;
    Node widget;
    std::vector<CustomWidget> customWidgets;

    bool operator==(const UiForm&) const = default;

    // The name of the value's type, as Designer's XML names it ("rect",
    // "enum").
    static const char* typeName(const Value& value);

    // The compiled form described above.
    PlistValue toPlist() const;
    // The tree of a compiled form; nullopt with a one-line reason when the
    // value is not one.
    static std::optional<UiForm> fromPlist(const PlistValue& value, std::string* error);
};

} // namespace vorn
