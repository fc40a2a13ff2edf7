#include "controls/UiForm.h"

#include "controls/UiFormXmlReader.h"
#include "platform/PlistValue.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using vorn::PlistArray;
using vorn::PlistDict;
using vorn::PlistValue;
using vorn::UiForm;

namespace {

UiForm features()
{
    std::string error;
    auto form = vorn::UiFormXmlReader::read(
        vorn::test::readBytes(VORN_TEST_DATA_DIR "/controls/Features.ui"), &error);
    EXPECT_TRUE(form) << error;
    return form ? *form : UiForm();
}

// The compiled form's bytes read back.
std::optional<UiForm> throughBytes(const PlistValue& compiled, std::string* error)
{
    const std::string bytes = compiled.serialize(PlistValue::Format::Binary);
    EXPECT_TRUE(bytes.starts_with("bplist00"));
    const auto value = PlistValue::fromMemory(bytes, error);
    return value ? UiForm::fromPlist(*value, error) : std::nullopt;
}

PlistDict& dictAt(PlistValue& value, std::initializer_list<const char*> keys)
{
    PlistValue* at = &value;
    for (const char* key : keys)
        at = at->asDictionary()->find(key);
    return *at->asDictionary();
}

} // namespace

// Every kind of node and value the reader makes comes back the same from
// the compiled form, in the file's order.
TEST(UiForm, TheCompiledFormKeepsTheWholeTree)
{
    const UiForm form = features();
    std::string error;
    const auto back = throughBytes(form.toPlist(), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_TRUE(*back == form);

    UiForm values;
    values.widget.className = "QWidget";
    UiForm::Font font;
    font.family = "Serif";
    font.italic = false;
    font.underline = true;
    font.strikeOut = true;
    for (const UiForm::Value& value : { UiForm::Value(2.5), UiForm::Value(font), UiForm::Value(QSize(-1, 0)),
             UiForm::Value(QString("日本語 <&>")), UiForm::Value(-2147483647 - 1) })
        values.widget.properties.push_back({ "p" + QString::number(values.widget.properties.size()), value });
    const auto valuesBack = throughBytes(values.toPlist(), &error);
    ASSERT_TRUE(valuesBack) << error;
    EXPECT_TRUE(*valuesBack == values);
}

// A property list that is no compiled form, or a damaged one, is refused
// with the reason and the node it is in.
TEST(UiForm, RefusesWhatIsNoCompiledForm)
{
    const struct {
        const char* name;
        std::function<void(PlistValue&)> damage;
        const char* reason;
    } cases[] = {
        { "another property list", [](PlistValue& v) { dictAt(v, {}).remove("VornUiForm"); },
            "not a compiled interface file" },
        { "another version", [](PlistValue& v) { dictAt(v, {}).set("VornUiForm", PlistValue(2)); },
            "compiled interface file of another version" },
        { "no root widget", [](PlistValue& v) { dictAt(v, {}).remove("widget"); }, "no root widget" },
        { "a key it does not know", [](PlistValue& v) { dictAt(v, {}).set("extra", PlistValue(1)); },
            "unknown key extra" },
        { "a root that is a layout",
            [](PlistValue& v) {
                PlistDict& root = dictAt(v, { "widget" });
                root.remove("widget");
                root.set("layout", PlistValue("QVBoxLayout"));
            },
            "the root is no widget" },
        { "a node of two kinds",
            [](PlistValue& v) { dictAt(v, { "widget" }).set("spacer", PlistValue(true)); },
            "_View: a node is not one of a widget, a layout or a spacer" },
        { "a class that is no text",
            [](PlistValue& v) { dictAt(v, { "widget" }).set("widget", PlistValue(3)); },
            "a node's widget is not a class" },
        { "properties that are no dictionary",
            [](PlistValue& v) { dictAt(v, { "widget" }).set("properties", PlistValue(PlistArray {})); },
            "_View: properties are not a dictionary" },
        { "a rect of three numbers",
            [](PlistValue& v) {
                dictAt(v, { "widget", "properties" })
                    .set("geometry", PlistValue(PlistArray { PlistValue(0), PlistValue(0), PlistValue(1) }));
            },
            "property geometry is an array of neither four nor two integers" },
        { "a number beyond an int",
            [](PlistValue& v) {
                dictAt(v, { "widget", "properties" }).set("tag", PlistValue(std::int64_t(1) << 40));
            },
            "property tag is not an integer" },
        { "a value of an unknown tag",
            [](PlistValue& v) {
                PlistDict colour;
                colour.set("color", PlistValue("red"));
                dictAt(v, { "widget", "properties" }).set("palette", PlistValue(colour));
            },
            "property palette is tagged color" },
        { "a value of a type it does not make",
            [](PlistValue& v) {
                dictAt(v, { "widget", "properties" }).set("when", PlistValue(vorn::PlistDate { 0 }));
            },
            "property when is neither a boolean, number, text, array nor dictionary" },
        { "children that are no array",
            [](PlistValue& v) { dictAt(v, { "widget" }).set("children", PlistValue("none")); },
            "children are not an array" },
        { "a node key it does not know",
            [](PlistValue& v) { dictAt(v, { "widget" }).set("zorder", PlistValue(PlistArray {})); },
            "_View: unknown key zorder" },
        { "a real that is no number",
            [](PlistValue& v) {
                dictAt(v, { "widget", "properties" }).set("opacity", PlistValue(std::nan("")));
            },
            "property opacity is not a number" },
        { "a column without a row",
            [](PlistValue& v) { dictAt(v, { "widget" }).set("column", PlistValue(0)); },
            "_View: a node's cell is not a row and a column with spans of at least one" },
    };
    UiForm form;
    form.widget.className = "QWidget";
    form.widget.name = "_View";
    form.widget.properties.push_back({ "geometry", QRect(0, 0, 10, 10) });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlistValue compiled = form.toPlist();
        c.damage(compiled);
        std::string error;
        EXPECT_FALSE(throughBytes(compiled, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // No file Designer writes holds a NUL character (nor can the compiled
    // form's writer keep one), so a text with one is damage too.
    PlistValue compiled = form.toPlist();
    dictAt(compiled, { "widget", "properties" }).set("text", PlistValue(std::string("a\0b", 3)));
    std::string error;
    EXPECT_FALSE(UiForm::fromPlist(compiled, &error));
    EXPECT_NE(error.find("property text holds a NUL character"), std::string::npos) << error;
}

TEST(UiForm, RefusesNodesNestedBeyondAnyForm)
{
    UiForm form;
    UiForm::Node* node = &form.widget;
    for (int depth = 0; depth < 200; ++depth) {
        node->className = "QWidget";
        node->children.emplace_back();
        node = &node->children.back();
    }
    node->className = "QWidget";
    std::string error;
    EXPECT_FALSE(UiForm::fromPlist(form.toPlist(), &error));
    EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
}
