#include "controls/UiFormBuilder.h"

#include "controls/UiFormXmlReader.h"
#include "controls/VornKRMQSecureTextField.h"
#include "controls/VornKRMQUI.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeView>

#include <functional>
#include <memory>
#include <string>

using vorn::UiForm;
using vorn::UiFormBuilder;

namespace {

std::unique_ptr<QWidget> build(const std::string& xml, std::string* error)
{
    const auto form = vorn::UiFormXmlReader::read(xml, error);
    EXPECT_TRUE(form) << *error;
    return std::unique_ptr<QWidget>(form ? UiFormBuilder::build(*form, error) : nullptr);
}

template <class T> T* child(QWidget* root, const char* name)
{
    T* found = root->findChild<T*>(name);
    EXPECT_TRUE(found) << name;
    return found;
}

QSpacerItem* spacerAt(QLayout* layout, int index)
{
    return layout && layout->itemAt(index) ? layout->itemAt(index)->spacerItem() : nullptr;
}

// An interface file whose root widget holds the text given.
std::string form(const std::string& inside)
{
    return "<ui version=\"4.0\"><widget class=\"QWidget\" name=\"root\">" + inside + "</widget></ui>";
}

} // namespace

// Each property, layout and container of the interface files has the effect
// it had with Qt's own loader.
TEST(UiFormBuilder, MakesWhatQtsLoaderMade)
{
    std::string error;
    const std::unique_ptr<QWidget> root
        = build(vorn::test::readBytes(VORN_TEST_DATA_DIR "/controls/Features.ui"), &error);
    ASSERT_TRUE(root) << error;
    QWidget* r = root.get();
    const struct {
        const char* what;
        std::function<bool()> holds;
    } checks[] = {
        { "the root is a dialog of the file's size, not moved by it",
            [r] {
                return qobject_cast<QDialog*>(r) && r->size() == QSize(640, 720)
                    && !r->testAttribute(Qt::WA_Moved) && r->windowTitle() == "Every feature"
                    && static_cast<QDialog*>(r)->isModal();
            } },
        { "dynamic properties of their types",
            [r] {
                return r->property("tag") == QVariant(7)
                    && r->property("note") == QVariant(QString("dynamic"));
            } },
        { "a label's text, tip, font and flags",
            [r] {
                auto* title = child<QLabel>(r, "title");
                return title->text() == "Title & more" && title->toolTip() == "A tip" && title->font().bold()
                    && title->font().pointSize() == 14
                    && title->alignment() == (Qt::AlignRight | Qt::AlignVCenter) && title->wordWrap();
            } },
        { "a button's settings through its meta-object",
            [r] {
                auto* ok = child<QPushButton>(r, "ok");
                return ok->text() == "OK" && ok->isDefault() && !ok->autoDefault() && ok->isCheckable();
            } },
        { "a line edit's text and limits",
            [r] {
                auto* field = child<QLineEdit>(r, "field");
                return field->text() == "typed" && field->isReadOnly() && field->maximumWidth() == 64;
            } },
        { "box layouts: margins, spacing, stretch and their items in order",
            [r] {
                auto* main = qobject_cast<QVBoxLayout*>(r->layout());
                auto* row = r->findChild<QHBoxLayout*>("row");
                const int windowMargin = r->style()->pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, r);
                return main && main->objectName() == "mainLayout" && main->count() == 9
                    && main->contentsMargins().left() == 5 && main->contentsMargins().top() == windowMargin
                    && main->spacing() == 4 && main->stretch(2) == 1 && main->stretch(0) == 0 && row
                    && row->contentsMargins() == QMargins() && row->itemAt(0)->widget()->objectName() == "ok"
                    && row->itemAt(2)->widget()->objectName() == "field";
            } },
        { "a spacer's size, size type and orientation",
            [r] {
                QSpacerItem* gap = spacerAt(r->findChild<QHBoxLayout*>("row"), 1);
                QSpacerItem* down = spacerAt(r->findChild<QGridLayout*>("grid"), 2);
                return gap && gap->sizeHint() == QSize(30, 10)
                    && gap->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed
                    && gap->sizePolicy().verticalPolicy() == QSizePolicy::Minimum && down
                    && down->sizePolicy().verticalPolicy() == QSizePolicy::Expanding
                    && down->sizePolicy().horizontalPolicy() == QSizePolicy::Minimum;
            } },
        { "tab pages with their titles, the file's page shown",
            [r] {
                auto* tabs = child<QTabWidget>(r, "tabs");
                return tabs->count() == 2 && tabs->tabText(0) == "One" && tabs->tabText(1) == "Two"
                    && tabs->widget(0)->objectName() == "first" && tabs->currentIndex() == 1;
            } },
        { "option controls with their keys, with or without the namespace",
            [r] {
                auto* control = child<vorn::VornKRMQUI>(r, "control");
                return control->controlKey() == "Pick" && control->geometry() == QRect(10, 12, 200, 48)
                    && child<vorn::VornKRMQUI>(r, "scoped");
            } },
        { "entry fields start as loaded fields do",
            [r] {
                return child<vorn::VornKRMQTextField>(r, "number")->rules().m_isNum
                    && child<vorn::VornKRMQSecureTextField>(r, "secret")->rules().m_isNum;
            } },
        { "a scroll area scrolls its contents widget",
            [r] {
                auto* scroll = child<QScrollArea>(r, "scroll");
                return scroll->widget() && scroll->widget()->objectName() == "contents"
                    && scroll->widgetResizable() && scroll->frameShape() == QFrame::NoFrame;
            } },
        { "grid items in their cells",
            [r] {
                auto* grid = r->findChild<QGridLayout*>("grid");
                int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
                grid->getItemPosition(
                    grid->indexOf(child<QLabel>(r, "b")), &row, &column, &rowSpan, &columnSpan);
                return row == 0 && column == 1 && rowSpan == 1 && columnSpan == 2;
            } },
        { "form rows' labels, fields and spanning items",
            [r] {
                auto* form = r->findChild<QFormLayout*>("form");
                return form && child<QGroupBox>(r, "group")->title() == "Group"
                    && form->fieldGrowthPolicy() == QFormLayout::AllNonFixedFieldsGrow
                    && form->itemAt(0, QFormLayout::LabelRole)->widget() == child<QLabel>(r, "nameLabel")
                    && form->itemAt(0, QFormLayout::FieldRole)->widget() == child<QLineEdit>(r, "name")
                    && form->itemAt(1, QFormLayout::SpanningRole)->widget()
                    == child<QRadioButton>(r, "across")
                    && form->itemAt(2, QFormLayout::FieldRole)->widget() == child<QCheckBox>(r, "check");
            } },
        { "a table's columns, headers and selection",
            [r] {
                auto* table = child<QTableWidget>(r, "table");
                return table->columnCount() == 2 && table->horizontalHeaderItem(1)->text() == "right"
                    && table->verticalHeader()->isHidden() && table->horizontalHeader()->stretchLastSection()
                    && table->editTriggers() == QAbstractItemView::NoEditTriggers
                    && table->selectionBehavior() == QAbstractItemView::SelectRows && !table->showGrid();
            } },
        { "a hidden line",
            [r] {
                auto* line = child<QFrame>(r, "line");
                return line->frameShape() == QFrame::HLine && line->frameShadow() == QFrame::Sunken
                    && line->isHidden();
            } },
        { "a pop-up sized by its contents",
            [r] {
                auto* popup = child<QComboBox>(r, "popup");
                return popup->sizeAdjustPolicy() == QComboBox::AdjustToContents
                    && popup->minimumWidth() == 120 && child<QTreeView>(r, "tree");
            } },
    };
    for (const auto& check : checks)
        EXPECT_TRUE(check.holds()) << check.what;
}

// Qt's loader fixed a layout's margins when it made it: a root's layout keeps
// a window's margins once the root goes into another widget, as the panes'
// views do.
TEST(UiFormBuilder, ALayoutKeepsTheMarginsItWasMadeWith)
{
    std::string error;
    const std::unique_ptr<QWidget> root
        = build(form("<layout class=\"QVBoxLayout\" name=\"l\"><item><spacer/></item></layout>"), &error);
    ASSERT_TRUE(root) << error;
    const QMargins made = root->layout()->contentsMargins();
    EXPECT_EQ(made.left(), root->style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, root.get()));
    // A layout left to itself takes a child's margins there.
    QWidget plain;
    auto* plainLayout = new QVBoxLayout(&plain);
    QWidget holder;
    plain.setParent(&holder);
    root->setParent(&holder);
    EXPECT_NE(plainLayout->contentsMargins(), made);
    EXPECT_EQ(root->layout()->contentsMargins(), made);
    root->setParent(nullptr);
    plain.setParent(nullptr);
}

// What the builder cannot make is an error with its reason, and nothing of
// the form is left behind.
TEST(UiFormBuilder, RefusesWhatItCannotMake)
{
    const struct {
        const char* name;
        std::string inside;
        const char* reason;
    } cases[] = {
        { "an unknown widget class", "<widget class=\"QFancy\" name=\"x\"/>",
            "QFancy x: unknown widget class" },
        { "Qt's class with the project's namespace", "<widget class=\"vorn::QLabel\" name=\"x\"/>",
            "unknown widget class" },
        { "an unknown layout class", "<layout class=\"QStackedLayout\"/>", "unknown layout class" },
        { "a property of the wrong type", "<property name=\"geometry\"><string>0 0 1 1</string></property>",
            "QWidget root: property geometry is a string, not a rect" },
        { "a declared property of the wrong type",
            "<widget class=\"QPushButton\" name=\"b\"><property "
            "name=\"default\"><number>1</number></property></widget>",
            "QPushButton b: property default of type bool cannot be a number" },
        { "a value its enumeration lacks",
            "<widget class=\"QFrame\" name=\"f\"><property "
            "name=\"frameShape\"><enum>QFrame::Round</enum></property></widget>",
            "QFrame::Round is no value of property frameShape" },
        { "flags its enumeration lacks",
            "<widget class=\"QLabel\" name=\"l\"><property "
            "name=\"alignment\"><set>Qt::AlignLeft|Qt::AlignMiddle</set></property></widget>",
            "are no values of property alignment" },
        { "a property that cannot be set",
            "<property name=\"sizeHint\"><size><width>1</width><height>1</height></size></property>",
            "property sizeHint cannot be set" },
        { "a dynamic enumerator",
            "<property name=\"tag\" stdset=\"0\"><enum>Qt::Horizontal</enum></property>",
            "the dynamic property tag cannot hold a name of an enumerator" },
        { "a spacer property it does not make",
            "<layout class=\"QVBoxLayout\"><item><spacer name=\"s\"><property "
            "name=\"color\"><string>red</string></property></spacer></item></layout>",
            "spacer s: unsupported spacer property color" },
        { "two layouts", "<layout class=\"QVBoxLayout\"/><layout class=\"QHBoxLayout\"/>",
            "more than one layout" },
        { "a scroll area of two widgets",
            "<widget class=\"QScrollArea\" name=\"s\"><widget class=\"QWidget\"/><widget "
            "class=\"QWidget\"/></widget>",
            "a scroll area holds one widget" },
        { "a form item in a third column",
            "<layout class=\"QFormLayout\" name=\"f\"><item row=\"0\" column=\"2\"><spacer/></item></layout>",
            "an item outside the two columns of a form" },
        { "a grid item without its cell", "<layout class=\"QGridLayout\"><item><spacer/></item></layout>",
            "an item without a cell" },
        { "a grid cell far beyond any form",
            "<layout class=\"QGridLayout\"><item row=\"1000000\" column=\"0\"><spacer/></item></layout>",
            "an item with a bad cell" },
        { "a box item in a cell",
            "<layout class=\"QHBoxLayout\"><item row=\"0\" column=\"0\"><spacer/></item></layout>",
            "an item of a box layout in a cell" },
        { "more stretch factors than items",
            "<layout class=\"QHBoxLayout\" stretch=\"1,1\"><item><spacer/></item></layout>",
            "stretch factors that do not fit the items" },
        { "columns of a widget that has none", "<widget class=\"QLabel\" name=\"l\"><column/></widget>",
            "QLabel l: columns outside a table widget" },
        { "a column property it does not make",
            "<widget class=\"QTableWidget\" name=\"t\"><column><property "
            "name=\"toolTip\"><string>x</string></property></column></widget>",
            "unsupported column property toolTip" },
        { "an attribute outside a tab page", "<attribute name=\"title\"><string>x</string></attribute>",
            "unsupported attribute title" },
        { "a header setting headers lack",
            "<widget class=\"QTableWidget\" name=\"t\"><attribute "
            "name=\"verticalHeaderColour\"><bool>true</bool></attribute></widget>",
            "QTableWidget t: no property colour" },
        { "a tab page's title of the wrong type",
            "<widget class=\"QTabWidget\" name=\"t\"><widget class=\"QWidget\" name=\"p\"><attribute "
            "name=\"title\"><number>1</number></attribute></widget></widget>",
            "QWidget p: property title is a number, not a string" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto tree = vorn::UiFormXmlReader::read(form(c.inside), &error);
        ASSERT_TRUE(tree) << error;
        EXPECT_EQ(UiFormBuilder::build(*tree, &error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// Trees only a damaged compiled file holds: nodes where they do not belong.
TEST(UiFormBuilder, RefusesNodesOutOfPlace)
{
    const auto node = [](UiForm::Kind kind, const char* className) {
        UiForm::Node made;
        made.kind = kind;
        made.className = className;
        made.name = "n";
        return made;
    };
    const struct {
        const char* name;
        std::function<void(UiForm::Node& root)> place;
        const char* reason;
    } cases[] = {
        { "a root that is a layout",
            [&](UiForm::Node& root) { root = node(UiForm::Kind::Layout, "QVBoxLayout"); },
            "the root is no widget" },
        { "a spacer among widgets",
            [&](UiForm::Node& root) { root.children.push_back(node(UiForm::Kind::Spacer, "")); },
            "a spacer outside a layout" },
        { "a widget in a cell outside a layout",
            [&](UiForm::Node& root) {
                root.children.push_back(node(UiForm::Kind::Widget, "QLabel"));
                root.children.back().row = 0;
                root.children.back().column = 0;
            },
            "QLabel n: a cell outside a layout" },
        { "stretch factors of a widget", [](UiForm::Node& root) { root.stretch = { 1 }; },
            "stretch factors outside a box layout" },
        { "attributes of a layout",
            [&](UiForm::Node& root) {
                root.children.push_back(node(UiForm::Kind::Layout, "QVBoxLayout"));
                root.children.back().attributes.push_back({ "title", QString("x") });
            },
            "QVBoxLayout n: attributes or columns on a layout" },
        { "a spacer holding widgets",
            [&](UiForm::Node& root) {
                root.children.push_back(node(UiForm::Kind::Layout, "QVBoxLayout"));
                UiForm::Node spacer = node(UiForm::Kind::Spacer, "");
                spacer.children.push_back(node(UiForm::Kind::Widget, "QLabel"));
                root.children.back().children.push_back(spacer);
            },
            "a spacer holds only its size, size type and orientation" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiForm tree;
        tree.widget = node(UiForm::Kind::Widget, "QWidget");
        c.place(tree.widget);
        std::string error;
        EXPECT_EQ(UiFormBuilder::build(tree, &error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}
