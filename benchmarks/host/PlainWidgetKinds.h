// The plain Qt widget kinds the print process benchmark counts and its
// baseline program makes: each widget counted by the nearest of these kinds
// among its classes.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimeEdit>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>

namespace vorn::bench {

using PlainWidgetFactory = std::function<QWidget*(QWidget*)>;

// Most derived first, so that a widget counts once, by its nearest kind.
inline const std::array<std::pair<const char*, PlainWidgetFactory>, 13>& plainWidgetKinds()
{
    static const std::array<std::pair<const char*, PlainWidgetFactory>, 13> kinds { {
        { "QDateEdit", [](QWidget* p) { return new QDateEdit(p); } },
        { "QTimeEdit", [](QWidget* p) { return new QTimeEdit(p); } },
        { "QCheckBox", [](QWidget* p) { return new QCheckBox(p); } },
        { "QRadioButton", [](QWidget* p) { return new QRadioButton(p); } },
        { "QPushButton", [](QWidget* p) { return new QPushButton(p); } },
        { "QComboBox", [](QWidget* p) { return new QComboBox(p); } },
        { "QLineEdit", [](QWidget* p) { return new QLineEdit(p); } },
        { "QSlider", [](QWidget* p) { return new QSlider(p); } },
        { "QLabel", [](QWidget* p) { return new QLabel(p); } },
        { "QGroupBox", [](QWidget* p) { return new QGroupBox(p); } },
        { "QTabWidget", [](QWidget* p) { return new QTabWidget(p); } },
        { "QStackedWidget", [](QWidget* p) { return new QStackedWidget(p); } },
        { "QWidget", [](QWidget* p) { return new QWidget(p); } },
    } };
    return kinds;
}

// Makes one plain widget of the kind in the layout, with a short text where
// the kind shows one, as a dialog's widgets have.
inline bool makePlainWidget(std::string_view kind, QLayout* layout)
{
    for (const auto& [name, make] : plainWidgetKinds()) {
        if (kind != name)
            continue;
        QWidget* widget = make(layout->parentWidget());
        const QString text = QStringLiteral("Setting");
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(text);
        else if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(text);
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            combo->addItem(text);
        layout->addWidget(widget);
        return true;
    }
    return false;
}

// The kind a widget counts as; nullptr for the parts Qt's own widgets make
// inside themselves (a plain widget of the same kind makes them too).
inline const char* plainWidgetKindOf(const QWidget* widget)
{
    if (widget->objectName().startsWith(QLatin1String("qt_")))
        return nullptr; // Qt's name for the parts it makes itself
    const char* own = widget->metaObject()->className();
    const bool qtInternal = own[0] == 'Q'
        && std::none_of(plainWidgetKinds().begin(), plainWidgetKinds().end(),
            [own](const auto& kind) { return std::strcmp(kind.first, own) == 0; });
    if (qtInternal)
        return nullptr;
    for (const auto& [name, make] : plainWidgetKinds())
        if (widget->inherits(name))
            return name;
    return nullptr;
}

} // namespace vorn::bench
