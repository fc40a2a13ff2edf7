/*
 * Builds a frameless dialog as two nested layers: a transparent outer panel and an opaque inner
 * frame that holds the content and casts the shadow. Application activation notifications and each
 * showing lead to updateWindowLevel, which derives the stay-on-top flag from the application's
 * current state.
 */
#include "dialogs/VornTitlelessPanel.h"

#include "platform/ApplicationNotifications.h"
#include "platform/NotificationCenter.h"

#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QVBoxLayout>
#include <QWindow>

namespace vorn {

namespace {

// Serves as both the transparent margin and the blur radius, so the two change together.
constexpr int kShadowMargin = 12;

} // namespace

VornTitlelessPanel::VornTitlelessPanel(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    // The window manager draws no shadow for a frameless window: the panel
    // is transparent around a frame that casts its own.
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kShadowMargin, kShadowMargin, kShadowMargin, kShadowMargin);
    m_frame = new QWidget(this);
    m_frame->setObjectName(QStringLiteral("_panelFrame"));
    // The panel behind is transparent, so the frame has to paint its own background.
    m_frame->setAutoFillBackground(true);
    auto* shadow = new QGraphicsDropShadowEffect(m_frame);
    shadow->setBlurRadius(kShadowMargin);
    shadow->setOffset(0, 2);
    m_frame->setGraphicsEffect(shadow);
    auto* frameLayout = new QVBoxLayout(m_frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    NotificationCenter& center = NotificationCenter::defaultCenter();
    for (const char* name :
        { kApplicationDidBecomeActiveNotification, kApplicationDidResignActiveNotification })
        center.addObserver(this, name, nullptr, [this](const Notification&) { updateWindowLevel(); });
}

VornTitlelessPanel::~VornTitlelessPanel()
{
    // The observers capture this and must not be called after the panel is gone.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void VornTitlelessPanel::setContentView(QWidget* content)
{
    // Without this return, setting the same widget again would delete it and then add the dead
    // pointer.
    if (m_content == content)
        return;
    delete m_content;
    // Adding to the layout reparents the content to the frame, so the panel owns it from here on.
    // Null just empties the panel.
    m_content = content;
    if (content)
        m_frame->layout()->addWidget(content);
}

bool VornTitlelessPanel::isFloating() const
{
    // Once a platform window exists, updateWindowLevel changes only its flags, so the widget's own
    // may be out of date.
    const QWindow* handle = windowHandle();
    return (handle ? handle->flags() : windowFlags()).testFlag(Qt::WindowStaysOnTopHint);
}

void VornTitlelessPanel::updateWindowLevel()
{
    const bool floating = QGuiApplication::applicationState() == Qt::ApplicationActive;
    // Through the platform window once there is one: changing the widget's
    // flags would hide the panel and end its modal loop.
    if (QWindow* handle = windowHandle())
        handle->setFlag(Qt::WindowStaysOnTopHint, floating);
    else
        setWindowFlag(Qt::WindowStaysOnTopHint, floating);
    update();
}

void VornTitlelessPanel::showEvent(QShowEvent* event)
{
    // Sets the level even if no notification has arrived since construction.
    updateWindowLevel();
    QDialog::showEvent(event);
}

} // namespace vorn
