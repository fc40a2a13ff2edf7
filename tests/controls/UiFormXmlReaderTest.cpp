/*
 * Checks the reader of Designer interface files from both sides. One test reads a sample file and
 * walks the resulting tree, comparing nodes, values and grid cells; the others hand over XML text
 * built in memory that has to be refused with a message. The small helpers search the tree and
 * wrap a fragment in a complete form, so a case shows only the part it is about. A read returns a
 * result that tests false on failure, with the reason in the string passed as the second argument.
 */
#include "controls/UiFormXmlReader.h"

#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <string>

using vorn::UiForm;
using vorn::UiFormXmlReader;

namespace {

// The two string literals are joined at compile time, so the build has to define the macro as a
// quoted string, not as a bare path.
const std::string kFeatures = VORN_TEST_DATA_DIR "/controls/Features.ui";

// Searches depth first: a child is compared before its own descendants, and these before the next
// sibling. With duplicate names the first one in that order wins. The starting node itself is
// never compared. The pointer leads into the tree passed in, so it is good only while that tree
// lives.
const UiForm::Node* childNamed(const UiForm::Node& node, const char* name)
{
    for (const UiForm::Node& child : node.children) {
        if (child.name == QLatin1StringView(name))
            return &child;
        if (const UiForm::Node* found = childNamed(child, name))
            return found;
    }
    return nullptr;
}

// Gives the first property of that name, or null when the list has none. The null is needed as an
// answer of its own: it proves below that a dynamic property did not also land among the ordinary
// ones.
const UiForm::Value* valueOf(const std::vector<UiForm::Property>& properties, const char* name)
{
    for (const UiForm::Property& property : properties)
        if (property.name == QLatin1StringView(name))
            return &property.value;
    return nullptr;
}

// An interface file whose root widget holds the text given.
std::string form(const std::string& inside)
{
    return "<?xml version=\"1.0\"?>\n<ui version=\"4.0\">\n<widget class=\"QWidget\" name=\"root\">\n"
        + inside + "\n</widget>\n</ui>\n";
}

} // namespace

TEST(UiFormXmlReader, ReadsTheWholeSubsetIntoTheTree)
{
    std::string error;
    const auto read = UiFormXmlReader::read(vorn::test::readBytes(kFeatures), &error);
    // Stops here on failure, because the lines below reach into the result; the reader's own
    // message is printed as the reason.
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->className, "Features");
    ASSERT_EQ(read->customWidgets.size(), 1u);
    EXPECT_EQ(read->customWidgets[0].className, "VornKRMQUI");
    EXPECT_EQ(read->customWidgets[0].extends, "QWidget");

    const UiForm::Node& root = read->widget;
    EXPECT_EQ(root.kind, UiForm::Kind::Widget);
    EXPECT_EQ(root.className, "QDialog");
    // The four numbers are x, y, width and height, in QRect's order.
    EXPECT_EQ(*valueOf(root.properties, "geometry"), UiForm::Value(QRect(30, 40, 640, 720)));
    EXPECT_EQ(*valueOf(root.properties, "modal"), UiForm::Value(true));
    // stdset="0" marks the dynamic ones, kept apart.
    EXPECT_FALSE(valueOf(root.properties, "tag"));
    EXPECT_EQ(*valueOf(root.dynamicProperties, "tag"), UiForm::Value(7));
    EXPECT_EQ(*valueOf(root.dynamicProperties, "note"), UiForm::Value(QString("dynamic")));

    ASSERT_EQ(root.children.size(), 1u);
    const UiForm::Node& layout = root.children[0];
    EXPECT_EQ(layout.kind, UiForm::Kind::Layout);
    EXPECT_EQ(layout.className, "QVBoxLayout");
    // The stretch text becomes a list of integers. It has three entries although the layout has
    // nine children, so the list is kept as written and not filled up to the number of children.
    EXPECT_EQ(layout.stretch, (std::vector<int> { 0, 0, 1 }));
    EXPECT_EQ(layout.children.size(), 9u);

    const UiForm::Node* title = childNamed(root, "title");
    ASSERT_TRUE(title);
    EXPECT_EQ(*valueOf(title->properties, "text"), UiForm::Value(QString("Title & more")));
    // Only the size and the weight are set here. The other settings stay as a fresh Font has them,
    // and that is what the font from the file is compared with.
    UiForm::Font font;
    font.pointSize = 14;
    font.bold = true;
    EXPECT_EQ(*valueOf(title->properties, "font"), UiForm::Value(font));
    // A set of flags stays one piece of text with its bars; the reader neither splits it nor turns
    // it into a number.
    EXPECT_EQ(*valueOf(title->properties, "alignment"),
        UiForm::Value(UiForm::Set { "Qt::AlignRight|Qt::AlignVCenter" }));

    const UiForm::Node* gap = childNamed(root, "gap");
    ASSERT_TRUE(gap);
    EXPECT_EQ(gap->kind, UiForm::Kind::Spacer);
    EXPECT_EQ(*valueOf(gap->properties, "orientation"), UiForm::Value(UiForm::Enum { "Qt::Horizontal" }));
    // A spacer's size is no dynamic property, whatever Designer writes.
    EXPECT_EQ(*valueOf(gap->properties, "sizeHint"), UiForm::Value(QSize(30, 10)));

    const UiForm::Node* second = childNamed(root, "second");
    ASSERT_TRUE(second);
    // What a page tells its container, such as a tab title, is kept in attributes, apart from the
    // widget's own properties.
    EXPECT_EQ(*valueOf(second->attributes, "title"), UiForm::Value(QString("Two")));
    EXPECT_EQ(childNamed(root, "scoped")->className, "vorn::VornKRMQUI");

    const UiForm::Node* b = childNamed(root, "b");
    ASSERT_TRUE(b);
    // Comparing tuples checks the whole cell at once: row 0, column 1, one row high and two
    // columns wide. A node outside a grid has row -1, as the next check shows, so 0 can stand for
    // the real first row.
    EXPECT_EQ(std::tuple(b->row, b->column, b->rowSpan, b->columnSpan), std::tuple(0, 1, 1, 2));
    EXPECT_EQ(childNamed(root, "title")->row, -1);

    const UiForm::Node* table = childNamed(root, "table");
    ASSERT_TRUE(table);
    // The size has to be certain before the second column is indexed.
    ASSERT_EQ(table->columns.size(), 2u);
    EXPECT_EQ(*valueOf(table->columns[1], "text"), UiForm::Value(QString("right")));
    EXPECT_EQ(*valueOf(table->attributes, "verticalHeaderVisible"), UiForm::Value(false));
}

// Anything outside the subset, or not well formed, is refused with the line
// it is on and the reason, never skipped.
TEST(UiFormXmlReader, RefusesWhatItDoesNotRead)
{
    // Each case has a name for the failure trace, the text to read and a piece of the expected
    // message. The piece is searched for anywhere in the message, so a case can give the line
    // number, the reason or both.
    const struct {
        const char* name;
        std::string xml;
        const char* reason;
    } cases[] = {
        { "empty", "", "line 1: " },
        { "no XML", "plain text", "line 1: " },
        { "cut short", form("<property name=\"visible\"><bool>true</bool></property>").substr(0, 100),
            "line 4: Premature end of document" },
        { "no interface", "<?xml version=\"1.0\"?><plist/>", "<plist> is not an interface file's <ui>" },
        { "no root widget", "<ui version=\"4.0\"><class>A</class></ui>", "no root <widget>" },
        { "two root widgets",
            "<ui><widget class=\"QWidget\" name=\"a\"/><widget class=\"QWidget\" name=\"b\"/></ui>",
            "a second root <widget>" },
        { "content after the interface", form("") + "<ui/>", "" },
        { "an element of Designer it does not make", form("<zorder>x</zorder>"),
            "unsupported element <zorder>" },
        { "a value type it does not make", form("<property name=\"palette\"><palette/></property>"),
            "unsupported property type <palette>" },
        { "a widget without a class", form("<widget name=\"x\"/>"), "a <widget> without a class" },
        { "a property without a name", form("<property><bool>true</bool></property>"),
            "a <property> without a name" },
        { "a property without a value", form("<property name=\"visible\"/>"), "visible has no value" },
        { "a property with two values",
            form("<property name=\"visible\"><bool>true</bool><bool>false</bool></property>"),
            "visible has more than one value" },
        { "a property given twice",
            form("<property name=\"visible\"><bool>true</bool></property>"
                 "<property name=\"visible\" stdset=\"0\"><bool>false</bool></property>"),
            "visible is given twice" },
        { "a boolean that is neither", form("<property name=\"visible\"><bool>yes</bool></property>"),
            "\"yes\" is not true or false" },
        { "a number that is none", form("<property name=\"tag\"><number>12px</number></property>"),
            "\"12px\" is not an integer" },
        { "a number out of range", form("<property name=\"tag\"><number>99999999999</number></property>"),
            "is not an integer" },
        { "a rect without its height",
            form("<property name=\"geometry\"><rect><x>0</x><y>0</y><width>1</width></rect></property>"),
            "<rect> lacks <height>" },
        { "a font setting it does not read",
            form("<property name=\"font\"><font><kerning>true</kerning></font></property>"),
            "unsupported element <kerning>" },
        { "an empty enumerator", form("<property name=\"frameShape\"><enum> </enum></property>"),
            "an empty <enum>" },
        { "stdset that is neither", form("<property name=\"tag\" stdset=\"2\"><number>1</number></property>"),
            "stdset of tag is not 0 or 1" },
        { "a layout without a class", form("<layout name=\"l\"/>"), "a <layout> without a class" },
        { "an empty item", form("<layout class=\"QVBoxLayout\"><item/></layout>"), "an empty <item>" },
        { "an item holding two",
            form("<layout class=\"QVBoxLayout\"><item><spacer/><spacer/></item></layout>"),
            "an <item> holds more than one element" },
        { "a row without a column",
            form("<layout class=\"QGridLayout\"><item row=\"0\"><spacer/></item></layout>"),
            "an <item> with a bad cell" },
        { "a span without a cell",
            form("<layout class=\"QVBoxLayout\"><item rowspan=\"2\"><spacer/></item></layout>"),
            "an <item> with a bad cell" },
        { "bad stretch factors", form("<layout class=\"QHBoxLayout\" stretch=\"1,x\"/>"),
            "bad stretch factors \"1,x\"" },
        { "an attribute it does not read", form("<widget class=\"QLabel\" name=\"x\" native=\"true\"/>"),
            "unsupported attribute native of <widget>" },
        { "resources it does not load",
            "<ui><widget class=\"QWidget\"/><resources><include location=\"a.qrc\"/></resources></ui>",
            "unsupported element <include>" },
        { "connections it does not make",
            "<ui><widget class=\"QWidget\"/><connections><connection/></connections></ui>",
            "unsupported element <connection>" },
    };
    // The checks in the loop do not stop the test, so one run reports every case that fails, and
    // the trace tells which case it was.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new string for each case, so that a message left by the case before cannot satisfy the
        // checks.
        std::string error;
        EXPECT_FALSE(UiFormXmlReader::read(c.xml, &error));
        EXPECT_TRUE(error.starts_with("line ")) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The message has to stay on one line, even when the text it complains about spans
        // several.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(UiFormXmlReader, RefusesWidgetsNestedBeyondAnyForm)
{
    // The closing tags match the 200 opening ones, so the document is well formed and its depth is
    // what the reader has to object to. The test fixes only that 200 levels are too many, not
    // where the limit lies.
    std::string nested;
    for (int depth = 0; depth < 200; ++depth)
        nested += "<widget class=\"QWidget\">";
    for (int depth = 0; depth < 200; ++depth)
        nested += "</widget>";
    std::string error;
    EXPECT_FALSE(UiFormXmlReader::read("<ui>" + nested + "</ui>", &error));
    EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
}
