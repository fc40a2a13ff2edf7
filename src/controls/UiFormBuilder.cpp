#include "controls/UiFormBuilder.h"

#include "controls/VornKRMQSecureTextField.h"
#include "controls/VornKRMQTextField.h"
#include "controls/VornKRMQUI.h"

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
#include <QMetaEnum>
#include <QMetaProperty>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeView>

#include <memory>

namespace vorn {

namespace {

using Node = UiForm::Node;
using Property = UiForm::Property;

template <class Widget> QWidget* make(QWidget* parent)
{
    return new Widget(parent);
}

// Entry fields of an interface file start as the system's do: number mode.
template <class Field> QWidget* makeField(QWidget* parent)
{
    auto* field = new Field(parent);
    field->awakeFromInterfaceFile();
    return field;
}

struct WidgetClass {
    QLatin1StringView name;
    // The project's own classes, which files name with or without their
    // namespace.
    bool ours;
    QWidget* (*make)(QWidget* parent);
};

const WidgetClass kWidgetClasses[] = {
    { QLatin1StringView("QWidget"), false, &make<QWidget> },
    { QLatin1StringView("QLabel"), false, &make<QLabel> },
    { QLatin1StringView("QPushButton"), false, &make<QPushButton> },
    { QLatin1StringView("QRadioButton"), false, &make<QRadioButton> },
    { QLatin1StringView("QCheckBox"), false, &make<QCheckBox> },
    { QLatin1StringView("QComboBox"), false, &make<QComboBox> },
    { QLatin1StringView("QLineEdit"), false, &make<QLineEdit> },
    { QLatin1StringView("QFrame"), false, &make<QFrame> },
    { QLatin1StringView("QGroupBox"), false, &make<QGroupBox> },
    { QLatin1StringView("QDialog"), false, &make<QDialog> },
    { QLatin1StringView("QScrollArea"), false, &make<QScrollArea> },
    { QLatin1StringView("QTabWidget"), false, &make<QTabWidget> },
    { QLatin1StringView("QTableWidget"), false, &make<QTableWidget> },
    { QLatin1StringView("QTreeView"), false, &make<QTreeView> },
    { QLatin1StringView("VornKRMQUI"), true, &make<VornKRMQUI> },
    { QLatin1StringView("VornKRMQTextField"), true, &makeField<VornKRMQTextField> },
    { QLatin1StringView("VornKRMQSecureTextField"), true, &makeField<VornKRMQSecureTextField> },
};

const WidgetClass* widgetClass(const QString& name)
{
    QStringView bare = name;
    const bool scoped = bare.startsWith(QLatin1StringView("vorn::"));
    if (scoped)
        bare = bare.mid(6);
    for (const WidgetClass& candidate : kWidgetClasses)
        if (bare == candidate.name && (candidate.ours || !scoped))
            return &candidate;
    return nullptr;
}

QLayout* makeLayout(const QString& name, QWidget* owner)
{
    if (name == QLatin1StringView("QVBoxLayout"))
        return new QVBoxLayout(owner);
    if (name == QLatin1StringView("QHBoxLayout"))
        return new QHBoxLayout(owner);
    if (name == QLatin1StringView("QGridLayout"))
        return new QGridLayout(owner);
    if (name == QLatin1StringView("QFormLayout"))
        return new QFormLayout(owner);
    return nullptr;
}

QFont fontOf(const UiForm::Font& font)
{
    QFont made;
    if (font.family)
        made.setFamily(*font.family);
    if (font.pointSize && *font.pointSize > 0)
        made.setPointSize(*font.pointSize);
    if (font.bold)
        made.setBold(*font.bold);
    if (font.italic)
        made.setItalic(*font.italic);
    if (font.underline)
        made.setUnderline(*font.underline);
    if (font.strikeOut)
        made.setStrikeOut(*font.strikeOut);
    return made;
}

bool isNumberType(int type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The value as a property the class does not declare holds it; invalid for
// names of enumerators, which only a declared property can read.
QVariant dynamicValue(const UiForm::Value& value)
{
    struct Visitor {
        QVariant operator()(bool v) const { return v; }
        QVariant operator()(int v) const { return v; }
        QVariant operator()(double v) const { return v; }
        QVariant operator()(const QString& v) const { return v; }
        QVariant operator()(const UiForm::Enum&) const { return {}; }
        QVariant operator()(const UiForm::Set&) const { return {}; }
        QVariant operator()(const QRect& v) const { return v; }
        QVariant operator()(const QSize& v) const { return v; }
        QVariant operator()(const UiForm::Font& v) const { return fontOf(v); }
    };
    return std::visit(Visitor {}, value);
}

class Builder {
public:
    QWidget* build(const UiForm& form)
    {
        if (form.widget.kind != UiForm::Kind::Widget) {
            m_error = QStringLiteral("the root is no widget");
            return nullptr;
        }
        std::unique_ptr<QWidget> root(create(form.widget, nullptr));
        if (!root || !fill(root.get(), form.widget, true, false))
            return nullptr;
        return root.release();
    }

    const QString& error() const { return m_error; }

private:
    bool fail(const Node& node, const QString& reason)
    {
        const QString what = node.kind == UiForm::Kind::Spacer ? QStringLiteral("spacer") : node.className;
        m_error = node.name.isEmpty() ? what + QLatin1StringView(": ") + reason
                                      : what + u' ' + node.name + QLatin1StringView(": ") + reason;
        return false;
    }

    bool wrongType(const Node& node, const Property& property, const char* wanted)
    {
        return fail(node,
            QStringLiteral("property %1 is a %2, not a %3")
                .arg(property.name, QLatin1StringView(UiForm::typeName(property.value)),
                    QLatin1StringView(wanted)));
    }

    template <class T> const T* value(const Node& node, const Property& property, const char* wanted)
    {
        const T* held = std::get_if<T>(&property.value);
        if (!held)
            wrongType(node, property, wanted);
        return held;
    }

    QWidget* create(const Node& node, QWidget* parent)
    {
        const WidgetClass* type = widgetClass(node.className);
        if (!type) {
            fail(node, QStringLiteral("unknown widget class"));
            return nullptr;
        }
        QWidget* widget = type->make(parent);
        widget->setObjectName(node.name);
        return widget;
    }

    // The value in the property's own type; enumerators and flags by their
    // names through the property's enumeration.
    bool typedValue(const Node& node, const QMetaProperty& target, const Property& property, QVariant* out)
    {
        const int type = target.metaType().id();
        const UiForm::Value& value = property.value;
        if (const auto* v = std::get_if<bool>(&value); v && type == QMetaType::Bool)
            *out = *v;
        else if (const auto* v = std::get_if<int>(&value); v && !target.isEnumType() && isNumberType(type))
            *out = *v;
        else if (const auto* v = std::get_if<double>(&value);
                 v && (type == QMetaType::Double || type == QMetaType::Float))
            *out = *v;
        else if (const auto* v = std::get_if<QString>(&value); v && type == QMetaType::QString)
            *out = *v;
        else if (const auto* v = std::get_if<QRect>(&value); v && type == QMetaType::QRect)
            *out = *v;
        else if (const auto* v = std::get_if<QSize>(&value); v && type == QMetaType::QSize)
            *out = *v;
        else if (const auto* v = std::get_if<UiForm::Font>(&value); v && type == QMetaType::QFont)
            *out = fontOf(*v);
        else if (const auto* v = std::get_if<UiForm::Enum>(&value); v && target.isEnumType()) {
            bool ok = false;
            const int number = target.enumerator().keyToValue(v->name.toLatin1().constData(), &ok);
            if (!ok)
                return fail(
                    node, QStringLiteral("%1 is no value of property %2").arg(v->name, property.name));
            *out = number;
        } else if (const auto* v = std::get_if<UiForm::Set>(&value); v && target.isEnumType()) {
            bool ok = false;
            const int number = target.enumerator().keysToValue(v->names.toLatin1().constData(), &ok);
            if (!ok)
                return fail(
                    node, QStringLiteral("%1 are no values of property %2").arg(v->names, property.name));
            *out = number;
        } else {
            return fail(node,
                QStringLiteral("property %1 of type %2 cannot be a %3")
                    .arg(property.name, QLatin1StringView(target.typeName()),
                        QLatin1StringView(UiForm::typeName(value))));
        }
        return true;
    }

    // A property the class does not declare, as Designer's stdset="0" marks
    // them ("tag").
    bool dynamicProperty(QObject* object, const Node& node, const Property& property)
    {
        const QVariant value = dynamicValue(property.value);
        if (!value.isValid())
            return fail(node,
                QStringLiteral("the dynamic property %1 cannot hold a name of an enumerator")
                    .arg(property.name));
        object->setProperty(property.name.toLatin1().constData(), value);
        return true;
    }

    // Through the meta-object: a declared property with a value of its type;
    // a name the class lacks becomes a dynamic property when allowed, as
    // with Qt's loader.
    bool metaProperty(QObject* object, const Node& node, const Property& property, bool dynamicAllowed)
    {
        const QByteArray name = property.name.toLatin1();
        const QMetaObject* meta = object->metaObject();
        const int index = meta->indexOfProperty(name.constData());
        if (index < 0) {
            if (!dynamicAllowed)
                return fail(node, QStringLiteral("no property %1").arg(property.name));
            return dynamicProperty(object, node, property);
        }
        const QMetaProperty target = meta->property(index);
        if (!target.isWritable())
            return fail(node, QStringLiteral("property %1 cannot be set").arg(property.name));
        QVariant value;
        if (!typedValue(node, target, property, &value))
            return false;
        if (!target.write(object, value))
            return fail(node, QStringLiteral("property %1 does not take its value").arg(property.name));
        return true;
    }

    bool widgetProperty(QWidget* widget, const Node& node, const Property& property, bool isRoot)
    {
        const QString& name = property.name;
        if (name == QLatin1StringView("geometry")) {
            const QRect* rect = value<QRect>(node, property, "rect");
            if (!rect)
                return false;
            // The root keeps its place, as with Qt's loader: a window moved by
            // the file would no longer be placed over its parent.
            if (isRoot)
                widget->resize(rect->size());
            else
                widget->setGeometry(*rect);
            return true;
        }
        if (name == QLatin1StringView("toolTip") || name == QLatin1StringView("windowTitle")
            || name == QLatin1StringView("text")) {
            const QString* text = value<QString>(node, property, "string");
            if (!text)
                return false;
            if (name == QLatin1StringView("toolTip"))
                widget->setToolTip(*text);
            else if (name == QLatin1StringView("windowTitle"))
                widget->setWindowTitle(*text);
            else if (auto* label = qobject_cast<QLabel*>(widget))
                label->setText(*text);
            else if (auto* button = qobject_cast<QAbstractButton*>(widget))
                button->setText(*text);
            else if (auto* field = qobject_cast<QLineEdit*>(widget))
                field->setText(*text);
            else
                return metaProperty(widget, node, property, true);
            return true;
        }
        if (name == QLatin1StringView("font")) {
            const UiForm::Font* font = value<UiForm::Font>(node, property, "font");
            if (font)
                widget->setFont(fontOf(*font));
            return font;
        }
        if (name == QLatin1StringView("minimumSize") || name == QLatin1StringView("maximumSize")) {
            const QSize* size = value<QSize>(node, property, "size");
            if (size && name == QLatin1StringView("minimumSize"))
                widget->setMinimumSize(*size);
            else if (size)
                widget->setMaximumSize(*size);
            return size;
        }
        if (name == QLatin1StringView("visible")) {
            const bool* visible = value<bool>(node, property, "bool");
            if (visible)
                widget->setVisible(*visible);
            return visible;
        }
        return metaProperty(widget, node, property, true);
    }

    // A tab page's title, or a table view's header settings
    // ("verticalHeaderVisible" is the vertical header's "visible").
    bool attributes(QWidget* widget, const Node& node, bool isPage)
    {
        auto* table = qobject_cast<QTableView*>(widget);
        for (const Property& attribute : node.attributes) {
            if (isPage && attribute.name == QLatin1StringView("title")) {
                if (!value<QString>(node, attribute, "string"))
                    return false;
                continue;
            }
            QHeaderView* header = nullptr;
            qsizetype prefix = 0;
            if (table && attribute.name.startsWith(QLatin1StringView("horizontalHeader"))) {
                header = table->horizontalHeader();
                prefix = 16;
            } else if (table && attribute.name.startsWith(QLatin1StringView("verticalHeader"))) {
                header = table->verticalHeader();
                prefix = 14;
            }
            if (!header || attribute.name.size() == prefix)
                return fail(node, QStringLiteral("unsupported attribute %1").arg(attribute.name));
            Property setting = attribute;
            setting.name = attribute.name.mid(prefix);
            setting.name[0] = setting.name[0].toLower();
            if (!metaProperty(header, node, setting, false))
                return false;
        }
        return true;
    }

    bool columns(QWidget* widget, const Node& node)
    {
        auto* table = qobject_cast<QTableWidget*>(widget);
        if (!table)
            return fail(node, QStringLiteral("columns outside a table widget"));
        table->setColumnCount(int(node.columns.size()));
        for (std::size_t i = 0; i < node.columns.size(); ++i) {
            auto item = std::make_unique<QTableWidgetItem>();
            for (const Property& property : node.columns[i]) {
                if (property.name != QLatin1StringView("text"))
                    return fail(node, QStringLiteral("unsupported column property %1").arg(property.name));
                const QString* text = value<QString>(node, property, "string");
                if (!text)
                    return false;
                item->setText(*text);
            }
            table->setHorizontalHeaderItem(int(i), item.release());
        }
        return true;
    }

    static QString titleOf(const Node& page)
    {
        for (const Property& attribute : page.attributes)
            if (attribute.name == QLatin1StringView("title"))
                if (const QString* title = std::get_if<QString>(&attribute.value))
                    return *title;
        return {};
    }

    // The widget's properties, children, layout and what its class adds
    // (pages, the scrolled widget, table columns), in the order of Qt's loader.
    bool fill(QWidget* widget, const Node& node, bool isRoot, bool isPage)
    {
        if (!node.stretch.empty())
            return fail(node, QStringLiteral("stretch factors outside a box layout"));
        auto* tabs = qobject_cast<QTabWidget*>(widget);
        auto* scrollArea = qobject_cast<QScrollArea*>(widget);
        const Property* currentIndex = nullptr;
        for (const Property& property : node.properties) {
            // A tab widget shows the page the file names once it has its pages.
            if (tabs && property.name == QLatin1StringView("currentIndex")) {
                currentIndex = &property;
                continue;
            }
            if (!widgetProperty(widget, node, property, isRoot))
                return false;
        }
        for (const Property& property : node.dynamicProperties)
            if (!dynamicProperty(widget, node, property))
                return false;
        const Node* layoutNode = nullptr;
        for (const Node& child : node.children) {
            if (child.kind == UiForm::Kind::Layout) {
                if (layoutNode)
                    return fail(node, QStringLiteral("more than one layout"));
                layoutNode = &child;
                continue;
            }
            if (child.kind != UiForm::Kind::Widget)
                return fail(node, QStringLiteral("a spacer outside a layout"));
            if (child.row >= 0)
                return fail(child, QStringLiteral("a cell outside a layout"));
            // Qt's loader made a tab widget's pages as windows until they were
            // added, so a page not shown yet has a window's first size.
            QWidget* made = create(child, tabs ? nullptr : widget);
            std::unique_ptr<QWidget> page(tabs ? made : nullptr);
            if (!made || !fill(made, child, false, tabs != nullptr))
                return false;
            if (tabs) {
                tabs->addTab(page.release(), titleOf(child));
            } else if (scrollArea) {
                if (scrollArea->widget())
                    return fail(node, QStringLiteral("a scroll area holds one widget"));
                scrollArea->setWidget(made);
            }
        }
        if (layoutNode && !layout(*layoutNode, widget))
            return false;
        if (!node.columns.empty() && !columns(widget, node))
            return false;
        if (!attributes(widget, node, isPage))
            return false;
        if (currentIndex) {
            const int* index = value<int>(node, *currentIndex, "number");
            if (!index)
                return false;
            tabs->setCurrentIndex(*index);
        }
        return true;
    }

    bool layout(const Node& node, QWidget* owner)
    {
        QLayout* made = makeLayout(node.className, owner);
        if (!made)
            return fail(node, QStringLiteral("unknown layout class"));
        return fillLayout(made, node, owner);
    }

    QSpacerItem* spacer(const Node& node)
    {
        if (!node.dynamicProperties.empty() || !node.attributes.empty() || !node.children.empty()
            || !node.columns.empty() || !node.stretch.empty()) {
            fail(node, QStringLiteral("a spacer holds only its size, size type and orientation"));
            return nullptr;
        }
        QSize size(0, 0);
        QSizePolicy::Policy sizeType = QSizePolicy::Expanding;
        bool vertical = false;
        for (const Property& property : node.properties) {
            const bool isOrientation = property.name == QLatin1StringView("orientation");
            if (property.name == QLatin1StringView("sizeHint")) {
                const QSize* hint = value<QSize>(node, property, "size");
                if (!hint)
                    return nullptr;
                size = *hint;
            } else if (isOrientation || property.name == QLatin1StringView("sizeType")) {
                const UiForm::Enum* name = value<UiForm::Enum>(node, property, "enum");
                if (!name)
                    return nullptr;
                const QMetaEnum type = isOrientation ? QMetaEnum::fromType<Qt::Orientation>()
                                                     : QMetaEnum::fromType<QSizePolicy::Policy>();
                bool ok = false;
                const int number = type.keyToValue(name->name.toLatin1().constData(), &ok);
                if (!ok) {
                    fail(
                        node, QStringLiteral("%1 is no value of property %2").arg(name->name, property.name));
                    return nullptr;
                }
                if (isOrientation)
                    vertical = number == Qt::Vertical;
                else
                    sizeType = QSizePolicy::Policy(number);
            } else {
                fail(node, QStringLiteral("unsupported spacer property %1").arg(property.name));
                return nullptr;
            }
        }
        return vertical ? new QSpacerItem(size.width(), size.height(), QSizePolicy::Minimum, sizeType)
                        : new QSpacerItem(size.width(), size.height(), sizeType, QSizePolicy::Minimum);
    }

    bool checkCell(const Node& layoutNode, const Node& item, bool box, bool form)
    {
        // Far beyond any form a person lays out; a grid or form reserves room
        // up to its last cell.
        constexpr int kMaxCell = 1000;
        if (item.row >= kMaxCell || item.column >= kMaxCell || item.rowSpan < 1 || item.columnSpan < 1
            || item.rowSpan > kMaxCell || item.columnSpan > kMaxCell || (item.row < 0) != (item.column < 0))
            return fail(layoutNode, QStringLiteral("an item with a bad cell"));
        if (box && item.row >= 0)
            return fail(layoutNode, QStringLiteral("an item of a box layout in a cell"));
        if (!box && item.row < 0)
            return fail(layoutNode, QStringLiteral("an item without a cell"));
        if (form && (item.column > 1 || item.rowSpan != 1 || item.column + item.columnSpan > 2))
            return fail(layoutNode, QStringLiteral("an item outside the two columns of a form"));
        return true;
    }

    // Items go where the layout's class puts them: in order, in a grid cell,
    // or in a form row's label, field or both.
    void place(QLayout* layout, const Node& item, QWidget* widget, QLayout* inner, QSpacerItem* spacer)
    {
        if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
            if (widget)
                box->addWidget(widget);
            else if (inner)
                box->addLayout(inner);
            else
                box->addItem(spacer);
        } else if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            if (widget)
                grid->addWidget(widget, item.row, item.column, item.rowSpan, item.columnSpan);
            else if (inner)
                grid->addLayout(inner, item.row, item.column, item.rowSpan, item.columnSpan);
            else
                grid->addItem(spacer, item.row, item.column, item.rowSpan, item.columnSpan);
        } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            const QFormLayout::ItemRole role = item.columnSpan == 2 ? QFormLayout::SpanningRole
                : item.column == 0                                  ? QFormLayout::LabelRole
                                                                    : QFormLayout::FieldRole;
            if (widget)
                form->setWidget(item.row, role, widget);
            else if (inner)
                form->setLayout(item.row, role, inner);
            else
                form->setItem(item.row, role, spacer);
        }
    }

    bool fillLayout(QLayout* layout, const Node& node, QWidget* owner)
    {
        if (!node.attributes.empty() || !node.columns.empty())
            return fail(node, QStringLiteral("attributes or columns on a layout"));
        layout->setObjectName(node.name);
        // Qt's loader fixed every layout's margins when it made it: a layout
        // of a root keeps the margins of a window once the root is placed in
        // another widget.
        int margins[4];
        layout->getContentsMargins(&margins[0], &margins[1], &margins[2], &margins[3]);
        static const QLatin1StringView kMarginNames[]
            = { QLatin1StringView("leftMargin"), QLatin1StringView("topMargin"),
                  QLatin1StringView("rightMargin"), QLatin1StringView("bottomMargin") };
        for (const Property& property : node.properties) {
            int side = 0;
            while (side < 4 && property.name != kMarginNames[side])
                ++side;
            if (side < 4) {
                const int* margin = value<int>(node, property, "number");
                if (!margin)
                    return false;
                margins[side] = *margin;
            } else if (!metaProperty(layout, node, property, true)) {
                return false;
            }
        }
        layout->setContentsMargins(margins[0], margins[1], margins[2], margins[3]);
        for (const Property& property : node.dynamicProperties)
            if (!dynamicProperty(layout, node, property))
                return false;
        const bool box = qobject_cast<QBoxLayout*>(layout);
        const bool form = qobject_cast<QFormLayout*>(layout);
        for (const Node& item : node.children) {
            if (!checkCell(node, item, box, form))
                return false;
            switch (item.kind) {
            case UiForm::Kind::Widget: {
                QWidget* widget = create(item, owner);
                if (!widget || !fill(widget, item, false, false))
                    return false;
                place(layout, item, widget, nullptr, nullptr);
                break;
            }
            case UiForm::Kind::Layout: {
                std::unique_ptr<QLayout> inner(makeLayout(item.className, nullptr));
                if (!inner)
                    return fail(item, QStringLiteral("unknown layout class"));
                if (!fillLayout(inner.get(), item, owner))
                    return false;
                place(layout, item, nullptr, inner.release(), nullptr);
                break;
            }
            case UiForm::Kind::Spacer: {
                std::unique_ptr<QSpacerItem> made(spacer(item));
                if (!made)
                    return false;
                place(layout, item, nullptr, nullptr, made.release());
                break;
            }
            }
        }
        if (!node.stretch.empty()) {
            auto* boxLayout = qobject_cast<QBoxLayout*>(layout);
            if (!boxLayout || node.stretch.size() > std::size_t(boxLayout->count()))
                return fail(node, QStringLiteral("stretch factors that do not fit the items"));
            for (std::size_t i = 0; i < node.stretch.size(); ++i)
                boxLayout->setStretch(int(i), node.stretch[i]);
        }
        return true;
    }

    QString m_error;
};

} // namespace

QWidget* UiFormBuilder::build(const UiForm& form, std::string* error)
{
    Builder builder;
    QWidget* root = builder.build(form);
    if (!root && error)
        *error = builder.error().toStdString();
    return root;
}

} // namespace vorn
