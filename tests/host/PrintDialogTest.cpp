#include "host/PrintDialog.h"

#include "host/CupsPrintHost.h"
#include "host/ExtensionLoader.h"
#include "host/VirtualPrinter.h"
#include "platform/AlertSeam.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>

using namespace vorn;

namespace {

// The extension's look-up of the standard controls: depth first through
// plain containers, copies field by its frame with the origin bottom left.
QWidget* findStandardControl(QWidget* view, const std::string& key)
{
    for (QObject* child : view->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget)
            continue;
        const QString className = widget->metaObject()->className();
        if (className == "QCheckBox") {
            if ((key == "Collate" && widget->objectName() == "collatedSelected:")
                || (key == "DuplexMode" && widget->objectName() == "twoSidedSelected:"))
                return widget;
        } else if (className == "QLineEdit" && key == "NumCopies") {
            const int y = view->height() - (widget->y() + widget->height());
            if (widget->x() == 95 && y == 4 && widget->width() == 70 && widget->height() == 22)
                return widget;
        } else if (className == "QWidget") {
            if (QWidget* found = findStandardControl(widget, key))
                return found;
        }
    }
    return nullptr;
}

class PrintDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        auto ppd = HostPpd::open(VORN_TEST_DATA_DIR "/host/mini.ppd", &error);
        ASSERT_TRUE(ppd) << error;
        host = std::make_unique<CupsPrintHost>(
            std::make_unique<VirtualPrinter>("mini", std::nullopt, "/nonexistent"), std::move(ppd));
        ASSERT_TRUE(extensions.loadBundle(VORN_TEST_PLUGIN_DIR "/RecordingPDE.plugin", &error)) << error;
        previousSeam = AlertSeam::install(alerts);
    }
    void TearDown() override { AlertSeam::install(previousSeam); }

    std::vector<PDEPanel*> makePanels(int count)
    {
        for (int i = 0; i < count; ++i)
            for (auto& panel : extensions.panelsForType(kPrinterModuleDialogType, host.get()))
                panels.push_back(std::move(panel));
        std::vector<PDEPanel*> raw;
        for (auto& panel : panels)
            raw.push_back(panel.get());
        return raw;
    }

    std::string calls() const { return host->settings().value("org.vorn.test.Calls").value_or(""); }

    std::unique_ptr<CupsPrintHost> host;
    ExtensionLoader extensions;
    std::vector<std::unique_ptr<PDEPanel>> panels;
    std::shared_ptr<ScriptedAlertSeam> alerts = std::make_shared<ScriptedAlertSeam>();
    std::shared_ptr<AlertSeam> previousSeam;
};

} // namespace

TEST_F(PrintDialogTest, StandardControlsWhereTheExtensionLooksForThem)
{
    PrintDialog dialog(*host, "doc.pdf", makePanels(1), [] { return true; });
    QWidget* content = dialog.contentView();
    ASSERT_EQ(content->window(), &dialog);
    EXPECT_EQ(content->objectName(), "contentView");
    EXPECT_EQ(findStandardControl(content, "NumCopies"), dialog.copiesField());
    EXPECT_EQ(findStandardControl(content, "Collate"), dialog.collateBox());
    EXPECT_EQ(findStandardControl(content, "DuplexMode"), dialog.twoSidedBox());
    EXPECT_EQ(findStandardControl(content, "Staple"), nullptr);
}

TEST_F(PrintDialogTest, ControlsTellTheHost)
{
    PrintDialog dialog(*host, "doc.pdf", makePanels(1), [] { return true; });
    EXPECT_EQ(dialog.copiesField()->text(), "1");
    EXPECT_TRUE(dialog.collateBox()->isChecked());
    EXPECT_FALSE(dialog.twoSidedBox()->isChecked());
    dialog.copiesField()->setText("12");
    dialog.collateBox()->setChecked(false);
    dialog.twoSidedBox()->setChecked(true);
    EXPECT_EQ(host->copies(), 12);
    EXPECT_FALSE(host->settings().collate());
    EXPECT_EQ(host->ppd().markedChoice("Duplex"), "DuplexNoTumble");
    dialog.twoSidedBox()->setChecked(false);
    EXPECT_EQ(host->ppd().markedChoice("Duplex"), "None");
    dialog.copiesField()->setText("0");
    EXPECT_EQ(host->copies(), 12);
}

TEST_F(PrintDialogTest, SwitchingPanelsHidesOneAndShowsTheOther)
{
    PrintDialog dialog(*host, "doc.pdf", makePanels(2), [] { return true; });
    EXPECT_EQ(dialog.panelPopUp()->count(), 2);
    EXPECT_EQ(dialog.panelPopUp()->itemText(0), "Recording");
    EXPECT_EQ(calls(), "willShow;");
    dialog.panelPopUp()->setCurrentIndex(1);
    EXPECT_EQ(dialog.currentPanel(), 1);
    EXPECT_EQ(calls(), "willShow;shouldHide;willShow;");
    dialog.selectPanel(1);
    EXPECT_EQ(calls(), "willShow;shouldHide;willShow;");
    EXPECT_TRUE(dialog.findChild<QWidget*>("recordingView"));
}

TEST_F(PrintDialogTest, PrintSavesEveryPanelThenSubmits)
{
    int printed = 0;
    PrintDialog dialog(*host, "doc.pdf", makePanels(2), [&] {
        ++printed;
        return true;
    });
    dialog.print();
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(host->settings().value("org.vorn.test.SavedBy"), "RecordingPanel");
    EXPECT_EQ(host->jobOptions().value("Duplex"), "DuplexNoTumble");
    EXPECT_TRUE(alerts->requests().empty());
}

TEST_F(PrintDialogTest, RefusedSettingsOrBadCopiesKeepTheDialogOpen)
{
    int printed = 0;
    PrintDialog dialog(*host, "doc.pdf", makePanels(1), [&] {
        ++printed;
        return true;
    });
    host->printSettings()->setValue("refuse", "yes");
    dialog.print();
    ASSERT_EQ(alerts->requests().size(), 1u);
    EXPECT_NE(alerts->requests()[0].title.find("\"Recording\" were not accepted"), std::string::npos);
    host->printSettings()->setValue("refuse", std::nullopt);
    dialog.copiesField()->setText("0");
    dialog.print();
    EXPECT_EQ(alerts->requests().size(), 2u);
    EXPECT_EQ(printed, 0);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

// Every way out but Print ends the dialog rejected (vorn-print's "cancelled"),
// with no panel saved and nothing printed.
TEST_F(PrintDialogTest, CancelEscapeAndClosingTheWindowRejectWithoutSaving)
{
    const std::vector<std::pair<std::string, std::function<void(PrintDialog&)>>> ways = {
        { "Cancel",
            [](PrintDialog& dialog) {
                for (QPushButton* button : dialog.findChildren<QPushButton*>())
                    if (button->text().remove(QLatin1Char('&')) == "Cancel")
                        button->click();
            } },
        { "Escape",
            [](PrintDialog& dialog) {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&dialog, &escape);
            } },
        { "close", [](PrintDialog& dialog) { dialog.close(); } },
    };
    const std::vector<PDEPanel*> recording = makePanels(1);
    for (const auto& [way, act] : ways) {
        int printed = 0;
        PrintDialog dialog(*host, "doc.pdf", recording, [&] {
            ++printed;
            return true;
        });
        QTimer::singleShot(0, &dialog, [&dialog, act = act] { act(dialog); });
        QTimer::singleShot(10000, &dialog, [&dialog] { dialog.done(42); }); // never hang
        EXPECT_EQ(dialog.exec(), QDialog::Rejected) << way;
        EXPECT_EQ(printed, 0) << way;
        EXPECT_FALSE(host->settings().value("org.vorn.test.SavedBy")) << way;
    }
}

TEST_F(PrintDialogTest, PanelsGetTheirViewsBackWhenTheWindowCloses)
{
    QPointer<QWidget> view;
    {
        PrintDialog dialog(*host, "doc.pdf", makePanels(1), [] { return true; });
        view = dialog.findChild<QWidget*>("recordingView");
        ASSERT_TRUE(view);
    }
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->parentWidget());
    EXPECT_EQ(calls(), "willShow;shouldHide;");
    panels.clear();
    EXPECT_FALSE(view);
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
