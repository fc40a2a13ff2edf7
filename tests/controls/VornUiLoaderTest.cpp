/*
 * Checks that interface files, as XML or compiled to a binary property list, turn into the same
 * widgets. A small pane written out in XML serves two of the tests: one sets up its controls by
 * key, the other writes it to a temporary file whole, compiled and damaged, and looks at what
 * loadFile returns or reports. The remaining test walks the built extension, pairs shipped files
 * with their sources, and compares both the parsed forms and a text description of the widgets
 * made from them.
 */
#include "controls/VornUiLoader.h"

#include "controls/VornKRMQTextField.h"

#include "ControlsTestSupport.h"
#include "platform/PlistValue.h"
#include "support/FileBytes.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

using vorn::VornKRMQTextField;
using vorn::VornKRMQUI;
using vorn::VornUiLoader;

using namespace controls_test;

namespace {

namespace fs = std::filesystem;

const fs::path kSources = fs::path(VORN_SOURCE_DIR) / "resources";
// Lies in the build folder, so the plug-in has to be built before the test that walks it:
// recursive_directory_iterator throws when the folder does not exist.
const fs::path kExtension = fs::path(VORN_BINARY_DIR) / "lib/vorn/VornPDE.plugin";

// What a person sees of a widget.
std::string looks(QWidget* widget)
{
    // Stays empty for other kinds of widget, which are then compared by class, name, frame, tool
    // tip, font and visibility alone.
    QString text;
    if (auto* label = qobject_cast<QLabel*>(widget))
        text = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        text = button->text();
    else if (auto* field = qobject_cast<QLineEdit*>(widget))
        text = field->text();
    const QRect frame = widget->geometry();
    // The last four strings go in with a single arg call, which fills its places in one pass. A
    // label text that itself holds "%8" is therefore kept as it is and not replaced by the tool
    // tip.
    return QStringLiteral("%1 %2 %3,%4 %5x%6 \"%7\" tip \"%8\" font %9 %10")
        .arg(widget->metaObject()->className(), widget->objectName())
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(text, widget->toolTip(), widget->font().toString(), widget->isVisible() ? "shown" : "hidden")
        .toStdString();
}

// Every widget of the tree, in order, once shown and laid out.
std::vector<std::string> looksOfAll(QWidget* root)
{
    // Must come before the first call of looks: isVisible is false for children until their window
    // is shown, and layouts settle the frames on showing.
    root->show();
    std::vector<std::string> all { looks(root) };
    // The search is recursive and its order follows the tree, so two results match only if the
    // widgets also sit in the same order.
    for (QWidget* widget : root->findChildren<QWidget*>())
        all.push_back(looks(widget));
    return all;
}

// The control class is spelled once plain and once with its namespace, and both must load as
// VornKRMQUI. The tool tips of the two controls equal their keys, while the text field has none
// and is not counted among the keyed controls.
const char* const kPane = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Pane</class>
 <widget class="QWidget" name="Pane">
  <property name="geometry"><rect><x>0</x><y>0</y><width>400</width><height>200</height></rect></property>
  <widget class="VornKRMQUI" name="krmq_Pick">
   <property name="geometry"><rect><x>10</x><y>10</y><width>300</width><height>48</height></rect></property>
   <property name="toolTip"><string>Pick</string></property>
  </widget>
  <widget class="vorn::VornKRMQUI" name="krmq_Check">
   <property name="geometry"><rect><x>10</x><y>60</y><width>300</width><height>24</height></rect></property>
   <property name="toolTip"><string>Check</string></property>
  </widget>
  <widget class="VornKRMQTextField" name="field">
   <property name="geometry"><rect><x>10</x><y>90</y><width>100</width><height>24</height></rect></property>
  </widget>
 </widget>
 <customwidgets>
  <customwidget><class>VornKRMQUI</class><extends>QWidget</extends><header>controls/VornKRMQUI.h</header></customwidget>
  <customwidget><class>vorn::VornKRMQUI</class><extends>QWidget</extends><header>controls/VornKRMQUI.h</header></customwidget>
  <customwidget><class>VornKRMQTextField</class><extends>QLineEdit</extends><header>controls/VornKRMQTextField.h</header></customwidget>
 </customwidgets>
</ui>
)";

} // namespace

TEST(VornUiLoader, CreatesControlsWithTheirKeys)
{
    std::string error;
    std::unique_ptr<QWidget> pane(VornUiLoader::load(kPane, &error));
    ASSERT_TRUE(pane) << error;
    auto controls = VornUiLoader::keyedControls(pane.get());
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[0]->objectName(), "krmq_Pick");
    EXPECT_EQ(controls[0]->controlKey(), "Pick");

    // As the pane manager does: description by key, build, clear the tool tip.
    for (VornKRMQUI* control : controls) {
        // The key is used here to find the description, so this has to run before the tool tip is
        // cleared at the end of the loop.
        control->setControlDictionary(description(control->controlKey().toStdString()), testBundle());
        control->updateControl();
        control->setToolTip(QString());
    }
    EXPECT_EQ(controls[0]->getStringValue(), "A");
    EXPECT_EQ(controls[1]->getStringValue(), "True");
    // With the tool tips cleared the same pane yields no keyed controls, so the list has to be
    // taken before the loop. The pointers in it stay valid, as the widgets still belong to the
    // pane.
    EXPECT_TRUE(VornUiLoader::keyedControls(pane.get()).empty());

    auto* field = pane->findChild<VornKRMQTextField*>("field");
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->rules().m_isNum); // loaded fields start in number mode
}

// Each interface file the bundles ship is compiled, under the name of its
// source, and makes the same widgets as the source does.
TEST(VornUiLoader, ShippedFilesAreCompiledAndMakeWhatTheirSourcesMake)
{
    std::map<fs::path, fs::path> shipped; // source -> compiled
    for (const auto& entry : fs::recursive_directory_iterator(kExtension)) {
        if (entry.path().extension() != ".ui")
            continue;
        const fs::path inBundle = fs::relative(entry.path(), kExtension);
        // Contents/PlugIns/<Pane>.bundle/Contents/Resources/<File>.ui
        const auto bundle = std::next(inBundle.begin(), 2);
        // The second path component decides.
        // Contents/PlugIns/Page.bundle/Contents/Resources/Page.ui gives panes/Page/Page.ui, the
        // stem dropping ".bundle"; Contents/Resources/Main.ui gives VornPDE/Main.ui, and there the
        // bundle iterator is not used.
        const fs::path source = *std::next(inBundle.begin()) == "PlugIns"
            ? kSources / "panes" / bundle->stem() / entry.path().filename()
            : kSources / "VornPDE" / entry.path().filename();
        shipped[source] = entry.path();
    }
    std::vector<fs::path> sources;
    for (const fs::path& folder : { kSources / "VornPDE", kSources / "panes" })
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.path().extension() == ".ui")
                sources.push_back(entry.path());
    // Equal counts, together with the lookup of each source below, also rule out a shipped file
    // that has no source.
    EXPECT_EQ(shipped.size(), sources.size());
    for (const fs::path& source : sources) {
        SCOPED_TRACE(source.string());
        ASSERT_TRUE(shipped.count(source));
        const std::string xml = vorn::test::readBytes(source);
        const std::string compiled = vorn::test::readBytes(shipped[source]);
        // The first eight bytes of a binary property list, so a source copied unchanged into the
        // bundle fails here.
        EXPECT_TRUE(compiled.starts_with("bplist00"));
        EXPECT_LT(compiled.size(), xml.size());
        std::string error;
        const auto fromXml = VornUiLoader::readForm(xml, &error);
        ASSERT_TRUE(fromXml) << error;
        const auto fromCompiled = VornUiLoader::readForm(compiled, &error);
        ASSERT_TRUE(fromCompiled) << error;
        EXPECT_TRUE(*fromXml == *fromCompiled);

        // One side is built from XML in memory and the other from the file on disk, so load and
        // loadFile are held to the same result.
        std::unique_ptr<QWidget> made(VornUiLoader::load(xml, &error));
        ASSERT_TRUE(made) << error;
        std::unique_ptr<QWidget> madeCompiled(VornUiLoader::loadFile(shipped[source], &error));
        ASSERT_TRUE(madeCompiled) << error;
        EXPECT_EQ(looksOfAll(made.get()), looksOfAll(madeCompiled.get()));
    }
}

// The loader tells the two forms apart by their first bytes, and names the
// file and the reason when it cannot load one.
TEST(VornUiLoader, LoadsEitherFormAndNamesTheFileItCannotLoad)
{
    vorn::test::TemporaryFolder folder;
    const std::string xml = kPane;
    std::string error;
    const auto tree = VornUiLoader::readForm(xml, &error);
    ASSERT_TRUE(tree) << error;
    // Compiles in memory, without the vorn-ui tool, so the loader is tested on its own.
    const std::string compiled = tree->toPlist().serialize(vorn::PlistValue::Format::Binary);
    vorn::PlistDict other;
    other.set("CFBundleName", vorn::PlistValue("Page"));
    const struct {
        const char* name;
        std::string bytes;
        const char* reason; // nullptr: it loads
    } cases[] = {
        { "XML", xml, nullptr },
        { "compiled", compiled, nullptr },
        { "XML cut short", xml.substr(0, xml.size() / 2), ": line " },
        { "compiled cut short", compiled.substr(0, compiled.size() / 2),
            ": damaged compiled interface file: " },
        { "another property list", vorn::PlistValue(other).serialize(vorn::PlistValue::Format::Binary),
            ": not a compiled interface file" },
        { "empty", "", ": line 1: " },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same Pane.ui, so the name and extension say nothing about the
        // form and only the bytes differ.
        const fs::path path = folder / "Pane.ui";
        ASSERT_TRUE(vorn::test::writeBytes(path, c.bytes));
        std::unique_ptr<QWidget> view(VornUiLoader::loadFile(path, &error));
        if (!c.reason) {
            ASSERT_TRUE(view) << error;
            EXPECT_EQ(VornUiLoader::keyedControls(view.get()).size(), 2u);
        } else {
            EXPECT_FALSE(view);
            EXPECT_TRUE(error.starts_with("cannot load " + path.string() + ": ")) << error;
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
    // A file that cannot be read at all is reported as "cannot read", apart from the "cannot load"
    // of one whose contents are wrong. A folder given as the file counts as unreadable too.
    EXPECT_FALSE(VornUiLoader::loadFile(folder / "missing.ui", &error));
    EXPECT_TRUE(error.starts_with("cannot read " + (folder / "missing.ui").string() + ": ")) << error;
    EXPECT_FALSE(VornUiLoader::loadFile(folder.path(), &error));
    EXPECT_TRUE(error.starts_with("cannot read ")) << error;
}
