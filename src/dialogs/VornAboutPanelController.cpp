/*
 * Fills the about panel from the bundle's info dictionary and runs it modally. windowDidLoad
 * builds the panel around the loaded window, finds the labels by object name and sets their
 * contents, so it must have run before runModalPanel has anything to show. A label that the
 * interface lacks is passed over.
 */
#include "dialogs/VornAboutPanelController.h"

#include "dialogs/VornKRMQ_AboutPanel.h"
#include "platform/Bundle.h"
#include "platform/LocalizedStrings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

namespace vorn {

namespace {

// A value of another type and an empty string both count as missing, so callers deal with one
// case.
std::optional<std::string> stringOf(const PlistDict& info, const char* key)
{
    const PlistValue* value = info.find(key);
    if (!value || !value->isString() || value->asString()->empty())
        return std::nullopt;
    return *value->asString();
}

} // namespace

VornAboutPanelController::VornAboutPanelController()
    : VornTDWindowController("About")
{
}

VornAboutPanelController::~VornAboutPanelController()
{
    // The panel is created without a parent, so it is deleted here. The QPointer is null if it has
    // already gone, and the delete then does nothing.
    delete m_panel.data();
}

std::optional<std::string> VornAboutPanelController::versionText(const PlistDict* info)
{
    if (!info)
        return std::nullopt;
    const auto shortVersion = stringOf(*info, "CFBundleShortVersionString");
    const auto buildVersion = stringOf(*info, "QVBuildVersion");
    const auto bundleVersion = stringOf(*info, "CFBundleVersion");
    if (!shortVersion || !buildVersion || !bundleVersion)
        return std::nullopt;
    // For example, "2.1", "305" and "7" give "2.1.305 (7)".
    return *shortVersion + "." + *buildVersion + " (" + *bundleVersion + ")";
}

void VornAboutPanelController::windowDidLoad()
{
    QWidget* content = window();
    m_panel = new VornKRMQ_AboutPanel();
    m_panel->setObjectName(QStringLiteral("AboutPanel"));
    m_panel->setContentView(content);
    m_panel->watchInputOf(content);
    m_versionField = content->findChild<QLabel*>(QStringLiteral("versionField"));
    m_copyrightField = content->findChild<QLabel*>(QStringLiteral("copyrightField"));
    m_backgroundImage = content->findChild<QLabel*>(QStringLiteral("backgroundImage"));

    showBackgroundImage();
    // Held until the end of the function because info points into the bundle.
    const std::shared_ptr<Bundle> bundle = BSPrincipalBundle();
    const PlistDict* info = bundle ? &bundle->infoDictionary() : nullptr;
    // Without the extension's bundle there is no version to show; say so
    // rather than show a broken one.
    const std::string version = versionText(info).value_or(BSLocalizedString("version unknown"));
    if (m_versionField)
        m_versionField->setText(QString::fromStdString(version));
    if (m_copyrightField)
        m_copyrightField->setText(
            QString::fromStdString(info ? stringOf(*info, "NSHumanReadableCopyright").value_or("") : ""));
}

void VornAboutPanelController::showBackgroundImage()
{
    // The host application names its image in its "QVAboutImage" property:
    // a file, or an image resource of the extension.
    const QVariant name = QCoreApplication::instance() ? qApp->property("QVAboutImage") : QVariant();
    if (!m_backgroundImage || !name.isValid() || name.toString().isEmpty())
        return;
    QString path = name.toString();
    // A name that is no file is looked up as a png resource. If that finds nothing the pixmap is
    // null and the label keeps what it had.
    if (!QFileInfo(path).isFile()) {
        const std::shared_ptr<Bundle> bundle = BSPrincipalBundle();
        const std::filesystem::path found
            = bundle ? bundle->pathForResource(path.toStdString(), "png") : std::filesystem::path();
        path = QString::fromStdString(found.string());
    }
    const QPixmap image(path);
    if (!image.isNull())
        m_backgroundImage->setPixmap(image);
}

int VornAboutPanelController::runModal(QWidget* parent)
{
    // Lives on the stack, so the panel goes with it once the modal run returns.
    VornAboutPanelController controller;
    return controller.runModalPanel(parent);
}

int VornAboutPanelController::runModalPanel(QWidget* parent)
{
    if (!window() || !m_panel)
        return kAboutPanelClosed;
    if (QWidget* focus = m_panel->focusWidget())
        focus->clearFocus();
    // The size must be settled before the move, which centres by the panel's rectangle.
    m_panel->adjustSize();
    const QWidget* over = parent ? parent->window() : nullptr;
    const QRect area = over
        ? over->frameGeometry()
        : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                            : QRect(0, 0, 800, 600));
    // In the 800 by 600 fallback area, whose centre is (399, 299), a panel of 200 by 100 has its
    // centre at (99, 49) and moves to (300, 250).
    m_panel->move(area.center() - m_panel->rect().center());
    const int code = m_panel->exec();
    m_panel->hide();
    return code;
}

} // namespace vorn
