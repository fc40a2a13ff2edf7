#include "VornUiLoader.h"

#include "controls/VornKRMQSecureTextField.h"
#include "controls/VornKRMQTextField.h"
#include "controls/VornKRMQUI.h"

VornUiLoader::VornUiLoader(QObject *parent) : QUiLoader(parent) {}

QWidget *VornUiLoader::createWidget(const QString &className, QWidget *parent, const QString &name)
{
    QWidget *widget = nullptr;
    if (className == QLatin1String("VornKRMQUI")) {
        widget = new VornKRMQUI(parent);
    } else if (className == QLatin1String("VornKRMQTextField")) {
        auto *field = new VornKRMQTextField(parent);
        field->awakeFromInterfaceFile();
        widget = field;
    } else if (className == QLatin1String("VornKRMQSecureTextField")) {
        auto *field = new VornKRMQSecureTextField(parent);
        field->awakeFromInterfaceFile();
        widget = field;
    } else {
        return QUiLoader::createWidget(className, parent, name);
    }
    widget->setObjectName(name);
    return widget;
}

std::vector<VornKRMQUI *> VornUiLoader::keyedControls(QWidget *root)
{
    std::vector<VornKRMQUI *> controls;
    if (!root)
        return controls;
    for (VornKRMQUI *control : root->findChildren<VornKRMQUI *>()) {
        // Children built by a control have no key; only those of the file do.
        if (!control->controlKey().isEmpty())
            controls.push_back(control);
    }
    return controls;
}
