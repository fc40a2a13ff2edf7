/*
 * Shows an alert request as a modal Qt message box and answers the position of the chosen button,
 * counted from kAlertFirstButtonReturn.
 */
#include "platform/qt/QtAlertSeam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace vorn {

namespace {

QMessageBox::Icon iconFor(AlertStyle style)
{
    switch (style) {
    case AlertStyle::Informational:
        return QMessageBox::Information;
    case AlertStyle::Critical:
        return QMessageBox::Critical;
    case AlertStyle::Warning:
        // Warning shares the final return with values outside the enumeration, so that an icon is
        // set for these too.
        break;
    }
    return QMessageBox::Warning;
}

} // namespace

int QtAlertSeam::runModal(const AlertRequest& request)
{
    QMessageBox box(QApplication::activeWindow());
    box.setIcon(iconFor(request.style));
    box.setText(QString::fromStdString(request.title));
    box.setInformativeText(QString::fromStdString(request.message));
    std::vector<std::string> titles = request.buttons;
    // Guarantees at least one button, without which the fallback at the end would answer a value
    // below kAlertFirstButtonReturn.
    if (titles.empty())
        titles.push_back("OK");
    std::vector<QAbstractButton*> buttons;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // The first button is the default, the way alerts are read from left to right.
        auto role = i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
        QPushButton* button = box.addButton(QString::fromStdString(titles[i]), role);
        if (i == 0)
            box.setDefaultButton(button);
        buttons.push_back(button);
    }
    box.exec();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i])
            return kAlertFirstButtonReturn + static_cast<int>(i);
    }
    // Reached when the clicked button is none of those added; the last one then counts as chosen,
    // so three buttons give kAlertFirstButtonReturn + 2.
    return kAlertFirstButtonReturn + static_cast<int>(buttons.size()) - 1;
}

void QtAlertSeam::beep()
{
    QApplication::beep();
}

} // namespace vorn
