#include "VornUiLoader.h"

#include "controls/VornKRMQSecureTextField.h"
#include "controls/VornKRMQTextField.h"
#include "controls/VornKRMQUI.h"

#include <QCoreApplication>

namespace vorn {

VornUiLoader::NoDesignerPlugIns::NoDesignerPlugIns()
    : m_libraryPaths(QCoreApplication::libraryPaths())
{
    QCoreApplication::setLibraryPaths({});
}

VornUiLoader::NoDesignerPlugIns::~NoDesignerPlugIns()
{
    QCoreApplication::setLibraryPaths(m_libraryPaths);
}

VornUiLoader::VornUiLoader(QObject* parent)
    : VornUiLoader(parent, NoDesignerPlugIns())
{
}

VornUiLoader::VornUiLoader(QObject* parent, const NoDesignerPlugIns&)
    : QUiLoader(parent)
{
}

QWidget* VornUiLoader::createWidget(const QString& className, QWidget* parent, const QString& name)
{
    // Interface files name the controls with or without their namespace.
    QStringView bare = className;
    if (bare.startsWith(QLatin1String("vorn::")))
        bare = bare.mid(6);
    QWidget* widget = nullptr;
    if (bare == QLatin1String("VornKRMQUI")) {
        widget = new VornKRMQUI(parent);
    } else if (bare == QLatin1String("VornKRMQTextField")) {
        auto* field = new VornKRMQTextField(parent);
        field->awakeFromInterfaceFile();
        widget = field;
    } else if (bare == QLatin1String("VornKRMQSecureTextField")) {
        auto* field = new VornKRMQSecureTextField(parent);
        field->awakeFromInterfaceFile();
        widget = field;
    } else {
        return QUiLoader::createWidget(className, parent, name);
    }
    widget->setObjectName(name);
    return widget;
}

std::vector<VornKRMQUI*> VornUiLoader::keyedControls(QWidget* root)
{
    std::vector<VornKRMQUI*> controls;
    if (!root)
        return controls;
    for (VornKRMQUI* control : root->findChildren<VornKRMQUI*>()) {
        // Children built by a control have no key; only those of the file do.
        if (!control->controlKey().isEmpty())
            controls.push_back(control);
    }
    return controls;
}

} // namespace vorn
