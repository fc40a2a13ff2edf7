// A print dialog extension for the host tests. Its panel records the
// dialog's calls, writes a print setting and marks a PPD choice when it saves, and refuses to save when the
// print settings hold "refuse", or when the user answers No to the
// question it asks when they hold "ask". When they hold "press", the panel
// presses the dialog's button of that name once the dialog runs, as a user
// would.
#include "platform/AlertSeam.h"
#include "platform/Bundle.h"
#include "platform/qt/PDEInterfaces.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <cstring>

namespace {

class RecordingPanel : public vorn::PDEPanel {
public:
    explicit RecordingPanel(vorn::PrintHostCallback* host)
        : m_host(host)
    {
    }
    ~RecordingPanel() override { delete m_view.data(); }
    QWidget* panelView() override
    {
        if (!m_view) {
            m_view = new QLabel(QStringLiteral("Recording panel"));
            m_view->setObjectName(QStringLiteral("recordingView"));
        }
        return m_view;
    }
    std::string panelName() const override { return "Recording"; }
    std::string panelKind() const override { return "org.vorn.test.recording.main"; }
    void willShow() override
    {
        note("willShow");
        if (auto button = m_host->printSettings()->value("press"); button && m_view)
            pressLater(QString::fromStdString(*button));
    }
    bool shouldHide() override
    {
        note("shouldHide");
        return true;
    }
    bool saveValues(std::string*) override
    {
        vorn::PrintSettings* settings = m_host->printSettings();
        if (settings->value("refuse"))
            return false;
        if (settings->value("ask")) {
            const int answer = vorn::AlertSeam::current().runModal({ "Print on both sides?",
                "The press can save paper.", { "Yes", "No" }, vorn::AlertStyle::Warning });
            if (answer != vorn::kAlertFirstButtonReturn)
                return false;
        }
        settings->setValue("org.vorn.test.SavedBy", "RecordingPanel");
        m_host->willChangePPDOptionKeyValue("Duplex", "DuplexNoTumble");
        return true;
    }
    bool restoreValues(std::string*) override
    {
        note("restoreValues");
        return true;
    }
    vorn::PlistDict summaryInfo() override { return {}; }
    std::optional<vorn::PlistArray> supportedPPDOptionKeys() const override
    {
        return vorn::PlistArray { "Duplex" };
    }
    void PPDOptionKeyValueDidChange(const std::string& keyword, const std::string& choice) override
    {
        note(("didChange:" + keyword + "=" + choice).c_str());
    }
    std::optional<std::string> printServerHostName() const override { return std::nullopt; }

private:
    void pressLater(const QString& text)
    {
        QPointer<QWidget> window = m_view->window();
        QTimer::singleShot(0, window, [window, text] {
            for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
                if (button->text().remove(QLatin1Char('&')) == text) {
                    button->click();
                    return;
                }
            }
        });
    }

    // The order of the dialog's calls, kept where a test can read it.
    void note(const char* call)
    {
        vorn::PrintSettings* settings = m_host->printSettings();
        settings->setValue(
            "org.vorn.test.Calls", settings->value("org.vorn.test.Calls").value_or("") + call + ";");
    }

    vorn::PrintHostCallback* m_host;
    QPointer<QLabel> m_view;
};

class RecordingPlugIn : public vorn::PDEPlugIn {
public:
    bool initWithBundle(std::shared_ptr<vorn::Bundle>) override { return true; }
    std::vector<std::unique_ptr<vorn::PDEPanel>> PDEPanelsForType(
        const std::string& type, vorn::PrintHostCallback* host) override
    {
        std::vector<std::unique_ptr<vorn::PDEPanel>> panels;
        if (type == vorn::kPrinterModuleDialogType)
            panels.push_back(std::make_unique<RecordingPanel>(host));
        return panels;
    }
};

} // namespace

VORN_BUNDLE_EXPORT vorn::PrincipalObject* VornBundleCreatePrincipal(const char* principalClass)
{
    if (principalClass && std::strcmp(principalClass, "RecordingPlugIn") == 0)
        return new RecordingPlugIn;
    return nullptr;
}
