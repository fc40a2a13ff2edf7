/*
 * Turns interface files into widget trees in which this program's own control classes are created
 * directly. loadFile reads the file into memory and runs a loader over it; the loader calls
 * createWidget for each widget, which leaves unknown classes to QUiLoader. keyedControls then
 * finds the option controls in the finished tree.
 */
#include "VornUiLoader.h"

#include "controls/VornKRMQSecureTextField.h"
#include "controls/VornKRMQTextField.h"
#include "controls/VornKRMQUI.h"

#include "platform/FileIO.h"

#include <QBuffer>
#include <QCoreApplication>

namespace vorn {

// Empties the application-wide library paths while it lives; the destructor restores them.
VornUiLoader::NoDesignerPlugIns::NoDesignerPlugIns()
    : m_libraryPaths(QCoreApplication::libraryPaths())
{
    QCoreApplication::setLibraryPaths({});
}

VornUiLoader::NoDesignerPlugIns::~NoDesignerPlugIns()
{
    QCoreApplication::setLibraryPaths(m_libraryPaths);
}

// The temporary lives until the delegated constructor returns, so QUiLoader, which collects its
// plug-in paths on construction, sees an empty list.
VornUiLoader::VornUiLoader(QObject* parent)
    : VornUiLoader(parent, NoDesignerPlugIns())
{
}

namespace {

constexpr std::size_t kMaxInterfaceFileBytes = std::size_t(4) << 20;

} // namespace

// Returns a widget without a parent, which the caller owns, or null with the reason in error. On
// success error is left untouched.
QWidget* VornUiLoader::loadFile(const std::filesystem::path& path, std::string* error)
{
    const auto fail = [&](const std::string& reason) -> QWidget* {
        if (error)
            *error = reason;
        return nullptr;
    };
    if (path.empty())
        return fail("no interface file");
    const FileReadResult read = readFile(path, kMaxInterfaceFileBytes);
    if (!read.bytes)
        return fail("cannot read " + path.string() + ": " + read.error);
    QByteArray bytes(read.bytes->data(), qsizetype(read.bytes->size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    VornUiLoader loader;
    QWidget* view = loader.load(&buffer);
    if (!view)
        return fail("cannot load " + path.string() + ": " + loader.errorString().toStdString());
    return view;
}

VornUiLoader::VornUiLoader(QObject* parent, const NoDesignerPlugIns&)
    : QUiLoader(parent)
{
}

QWidget* VornUiLoader::createWidget(const QString& className, QWidget* parent, const QString& name)
{
    // Interface files name the controls with or without their namespace.
    QStringView bare = className;
    // The prefix is six characters long: \"vorn::VornKRMQUI\" becomes \"VornKRMQUI\".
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

// Searches all levels below root, but not root itself; a null root gives an empty list.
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
