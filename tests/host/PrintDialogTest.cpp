/*
 * Drives a PrintDialog through its own widgets and checks what reaches the host, the panels, the
 * alerts and the callback that prints. The fixture loads a plugin whose panels note their calls in
 * the host's print settings, and installs a scripted alert seam, so a test can queue answers
 * beforehand and read the alerts afterwards. A session is built in a fixed order: the host, then
 * the panels made for that host, then the dialog, which takes the session over. The last three
 * tests use the press's own plugin instead of the recording one.
 */
#include "host/PrintDialog.h"

#include "TestCupsd.h"
#include "host/CupsPrintHost.h"
#include "host/CupsQueuePrinter.h"
#include "host/ExtensionLoader.h"
#include "host/PrinterList.h"
#include "host/PrinterSession.h"
#include "host/VirtualPrinter.h"
#include "platform/AlertSeam.h"
#include "platform/LocalizedStrings.h"
#include "support/ScopedLanguage.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;
using namespace vorn;

namespace {

// The extension's look-up of the standard controls: depth first through
// plain containers, copies field by its frame with the origin bottom left.
QWidget* findStandardControl(QWidget* view, const std::string& key)
{
    for (QObject* child : view->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Children can also be layouts and other objects that are no widgets.
        if (!widget)
            continue;
        // The exact class name is compared, so a subclass with a meta-object of its own would not
        // be found. The dialog's controls must therefore be plain QCheckBox and QLineEdit objects,
        // and the containers around them plain QWidgets.
        const QString className = widget->metaObject()->className();
        if (className == "QCheckBox") {
            if ((key == "Collate" && widget->objectName() == "collatedSelected:")
                || (key == "DuplexMode" && widget->objectName() == "twoSidedSelected:"))
                return widget;
        } else if (className == "QLineEdit" && key == "NumCopies") {
            // Turns Qt's distance from the top into one from the bottom. In a view 100 high, a
            // field at y 74 with height 22 gives 100 - (74 + 22) = 4. Both x and y are relative to
            // the container searched, so moving the field or resizing that container breaks the
            // look-up.
            const int y = view->height() - (widget->y() + widget->height());
            if (widget->x() == 95 && y == 4 && widget->width() == 70 && widget->height() == 22)
                return widget;
        } else if (className == "QWidget") {
            // A container without the control does not end the search; its siblings come next.
            if (QWidget* found = findStandardControl(widget, key))
                return found;
        }
    }
    return nullptr;
}

const std::string kMiniPpd = VORN_TEST_DATA_DIR "/host/mini.ppd";
const std::string kConstraintsPpd = VORN_TEST_DATA_DIR "/host/constraints.ppd";

// Null when the PPD cannot be opened, with the reason in error.
std::unique_ptr<CupsPrintHost> openHost(const PrinterChoice& printer, std::string* error)
{
    auto ppd = HostPpd::open(printer.ppd, error);
    if (!ppd)
        return nullptr;
    return std::make_unique<CupsPrintHost>(
        std::make_unique<VirtualPrinter>(printer.name, std::nullopt, "/nonexistent"), std::move(ppd));
}

// The record lives in the session's host. It grows across all panels of that host, in the order of
// their calls, and starts empty again when another printer brings a new host.
std::string calls(PrinterSession& session)
{
    return session.host().settings().value("org.vorn.test.Calls").value_or("");
}

class PrintDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(extensions.loadBundle(VORN_TEST_PLUGIN_DIR "/RecordingPDE.plugin", &error)) << error;
        // The seam is global to the process; the one it replaces is kept so that TearDown can put
        // it back for the next test.
        previousSeam = AlertSeam::install(alerts);
    }
    void TearDown() override { AlertSeam::install(previousSeam); }

    // A count of 2 asks the plugin twice, which gives separate panel objects that write into the
    // same host's record.
    std::vector<std::unique_ptr<PDEPanel>> makePanels(CupsPrintHost& host, int count = 1)
    {
        std::vector<std::unique_ptr<PDEPanel>> panels;
        for (int i = 0; i < count; ++i)
            for (auto& panel : extensions.panelsForType(kPrinterModuleDialogType, &host))
                panels.push_back(std::move(panel));
        return panels;
    }

    std::unique_ptr<PrinterSession> session(int panelCount = 1, const std::string& ppd = kMiniPpd)
    {
        std::string error;
        const PrinterChoice printer = ppdPrinter(ppd);
        auto host = openHost(printer, &error);
        EXPECT_TRUE(host) << error;
        // The host moves into the session first, and the panels are then made from made->host():
        // the local pointer is null from here on. The panels are not restored, so a dialog on this
        // session starts its record with "willShow;", not with "restoreValues;".
        auto made = std::make_unique<PrinterSession>(printer, std::move(host));
        made->setPanels(makePanels(made->host(), panelCount));
        return made;
    }

    // Between the two test PPDs, each printer's panels made and restored.
    PrintDialog::PrinterSwitching switching()
    {
        PrintDialog::PrinterSwitching switching;
        // The tests choose by position: 0 is the printer that session() opens by default, 1 the
        // other one.
        switching.printers = { ppdPrinter(kMiniPpd), ppdPrinter(kConstraintsPpd) };
        switching.openHost = [](const PrinterChoice& printer, const CupsPrintHost&, std::string* error) {
            return openHost(printer, error);
        };
        // Holds the fixture by pointer, which works because the dialogs are local to a test body
        // and end before the fixture does.
        switching.makePanels = [this](CupsPrintHost& host) {
            auto panels = makePanels(host);
            // Restored before the dialog gets them, so the record of a new printer begins with
            // "restoreValues;" and only then has "willShow;".
            PrinterSession::restore(panels);
            return panels;
        };
        return switching;
    }

    ExtensionLoader extensions;
    std::shared_ptr<ScriptedAlertSeam> alerts = std::make_shared<ScriptedAlertSeam>();
    std::shared_ptr<AlertSeam> previousSeam;
};

} // namespace

TEST_F(PrintDialogTest, StandardControlsWhereTheExtensionLooksForThem)
{
    // A full path goes in, so that the test can tell the file's name from the path in the document
    // line. The empty braces are a switching without printers.
    PrintDialog dialog(session(), "/home/someone/doc.pdf", {}, [](PrinterSession&) { return true; });
    QWidget* content = dialog.contentView();
    ASSERT_EQ(content->window(), &dialog);
    EXPECT_EQ(content->objectName(), "contentView");
    EXPECT_EQ(findStandardControl(content, "NumCopies"), dialog.copiesField());
    EXPECT_EQ(findStandardControl(content, "Collate"), dialog.collateBox());
    EXPECT_EQ(findStandardControl(content, "DuplexMode"), dialog.twoSidedBox());
    // The extension may ask for a control the dialog does not have and must then find nothing.
    EXPECT_EQ(findStandardControl(content, "Staple"), nullptr);
    // The document by its name, the printer the session opened in the pop-up.
    EXPECT_EQ(dialog.findChild<QLabel*>("documentLine")->text(), "doc.pdf");
    ASSERT_EQ(dialog.printerPopUp()->count(), 1);
    EXPECT_EQ(dialog.printerPopUp()->itemText(0), "mini (mini.ppd)");
}

TEST_F(PrintDialogTest, ControlsTellTheHost)
{
    PrintDialog dialog(session(), "doc.pdf", {}, [](PrinterSession&) { return true; });
    CupsPrintHost& host = dialog.session().host();
    EXPECT_EQ(dialog.copiesField()->text(), "1");
    EXPECT_TRUE(dialog.collateBox()->isChecked());
    EXPECT_FALSE(dialog.twoSidedBox()->isChecked());
    EXPECT_TRUE(dialog.allPagesButton()->isChecked());
    dialog.copiesField()->setText("12");
    dialog.collateBox()->setChecked(false);
    dialog.twoSidedBox()->setChecked(true);
    // Index 1 is landscape, which reaches the job as "orientation-requested=4".
    dialog.orientationPopUp()->setCurrentIndex(1);
    EXPECT_EQ(host.copies(), 12);
    EXPECT_FALSE(host.settings().collate());
    EXPECT_EQ(host.ppd().markedChoice("Duplex"), "DuplexNoTumble");
    // A mark made by a standard control is told to the panels too, or they would go on showing the
    // old value.
    EXPECT_NE(calls(dialog.session()).find("didChange:Duplex=DuplexNoTumble;"), std::string::npos);
    EXPECT_EQ(host.orientation(), CupsPrintHost::Orientation::Landscape);
    EXPECT_EQ(host.jobOptions().value("orientation-requested"), "4");
    dialog.twoSidedBox()->setChecked(false);
    EXPECT_EQ(host.ppd().markedChoice("Duplex"), "None");
    dialog.copiesField()->setText("0");
    // "0" is not taken over: the host keeps the last valid number, 12. The bad text stays a matter
    // for print(), which refuses it.
    EXPECT_EQ(host.copies(), 12);
}

// The paper sizes are the PPD's PageSize choices with their texts; a choice
// marks PageSize and tells the panels, and a panel's mark shows.
TEST_F(PrintDialogTest, PaperSizeFollowsThePpdBothWays)
{
    PrintDialog dialog(session(), "doc.pdf", {}, [](PrinterSession&) { return true; });
    CupsPrintHost& host = dialog.session().host();
    QComboBox* sizes = dialog.paperSizePopUp();
    ASSERT_EQ(sizes->count(), 2);
    EXPECT_EQ(sizes->itemText(0), "A4");
    EXPECT_EQ(sizes->currentData().toString(), "A4");
    // Found by its data, the PPD's choice name; the visible text is the PPD's wording and may
    // differ.
    sizes->setCurrentIndex(sizes->findData("Letter"));
    EXPECT_EQ(host.ppd().markedChoice("PageSize"), "Letter");
    EXPECT_NE(calls(dialog.session()).find("didChange:PageSize=Letter;"), std::string::npos);
    // The call a panel makes when it marks an option. The pop-up, and below it the two-sided box,
    // must follow without the user touching them.
    host.willChangePPDOptionKeyValue("PageSize", "A4");
    EXPECT_EQ(sizes->currentData().toString(), "A4");
    host.willChangePPDOptionKeyValue("Duplex", "DuplexNoTumble");
    EXPECT_TRUE(dialog.twoSidedBox()->isChecked());
}

TEST_F(PrintDialogTest, SwitchingPanelsHidesOneAndShowsTheOther)
{
    PrintDialog dialog(session(2), "doc.pdf", {}, [](PrinterSession&) { return true; });
    EXPECT_EQ(dialog.panelPopUp()->count(), 2);
    EXPECT_EQ(dialog.panelPopUp()->itemText(0), "Recording");
    // Building the dialog already shows the first panel, without a call of show().
    EXPECT_EQ(calls(dialog.session()), "willShow;");
    dialog.panelPopUp()->setCurrentIndex(1);
    EXPECT_EQ(dialog.currentPanel(), 1);
    // The old panel is asked to hide before the new one is told that it will show.
    EXPECT_EQ(calls(dialog.session()), "willShow;shouldHide;willShow;");
    // Choosing the panel that is already shown must not hide and show it again: the record stays
    // as it was.
    dialog.selectPanel(1);
    EXPECT_EQ(calls(dialog.session()), "willShow;shouldHide;willShow;");
    EXPECT_TRUE(dialog.findChild<QWidget*>("recordingView"));
}

// Another printer: the old panels hide and go with their host, the new
// printer's panels are made, restored and shown, and the dialog's controls
// follow the new PPD.
TEST_F(PrintDialogTest, SwitchingPrinterReloadsThePanels)
{
    PrintDialog dialog(session(), "doc.pdf", switching(), [](PrinterSession&) { return true; });
    ASSERT_EQ(dialog.printerPopUp()->count(), 2);
    // A QPointer turns null when its widget is destroyed, which is how the test sees that the old
    // view went with its panel.
    QPointer<QWidget> oldView = dialog.findChild<QWidget*>("recordingView");
    ASSERT_TRUE(oldView);
    dialog.printerPopUp()->setCurrentIndex(1);
    EXPECT_FALSE(oldView);
    EXPECT_EQ(dialog.session().printer().name, "constraints");
    // The new host's record only: the old panel's hiding was noted in the host that is gone.
    EXPECT_EQ(calls(dialog.session()), "restoreValues;willShow;");
    QWidget* newView = dialog.findChild<QWidget*>("recordingView");
    ASSERT_TRUE(newView);
    EXPECT_TRUE(newView->isVisibleTo(&dialog) || !dialog.isVisible());
    EXPECT_EQ(dialog.paperSizePopUp()->itemText(1), "Postcard");
    EXPECT_FALSE(dialog.twoSidedBox()->isEnabled());
    EXPECT_TRUE(alerts->requests().empty());

    // A printer that cannot be opened: said, and the dialog stays as it was.
    PrintDialog::PrinterSwitching broken = switching();
    // Becomes index 2, after the two test PPDs.
    broken.printers.push_back(ppdPrinter(VORN_TEST_DATA_DIR "/host/not-a-ppd.ppd"));
    PrintDialog other(session(), "doc.pdf", broken, [](PrinterSession&) { return true; });
    other.printerPopUp()->setCurrentIndex(2);
    EXPECT_EQ(other.printerPopUp()->currentIndex(), 0);
    EXPECT_EQ(other.session().printer().name, "mini");
    // No "shouldHide;" here: the new printer must open before the old panels are touched,
    // otherwise a failure would leave the dialog without its panel.
    EXPECT_EQ(calls(other.session()), "willShow;");
    ASSERT_EQ(alerts->requests().size(), 1u);
    EXPECT_EQ(alerts->requests()[0].title, "The printer \"not-a-ppd (not-a-ppd.ppd)\" cannot be used.");
    EXPECT_NE(alerts->requests()[0].message.find("not a valid PPD file"), std::string::npos);
}

// The pop-up lists the destinations of a real cupsd, and a queue opens with
// the PPD the server gives.
TEST_F(PrintDialogTest, PrinterPopUpListsTheCupsDestinations)
{
    if (const auto missing = test::TestCupsd::missingProgram())
        GTEST_SKIP() << *missing;
    test::TemporaryFolder folder("/tmp");
    test::TestCupsd cupsd(folder.path());
    std::string error;
    ASSERT_TRUE(cupsd.start(&error)) << error;
    ASSERT_TRUE(cupsd.addQueue("finisher", kConstraintsPpd, folder.path() / "out/record", &error)) << error;
    // Has to come before availablePrinters and CupsQueuePrinter::open, which would otherwise talk
    // to the machine's own CUPS server.
    cupsSetServer(cupsd.server().c_str());

    // "this->" is needed because the variable hides the fixture's function of the same name.
    PrintDialog::PrinterSwitching switching = this->switching();
    switching.printers = availablePrinters({ ppdPrinter(kMiniPpd) });
    switching.openHost = [](const PrinterChoice& printer, const CupsPrintHost&, std::string* error) {
        // Opening the queue also fills in the PPD, so both are handed to the host together;
        // without a queue the result is null and error has the reason.
        std::unique_ptr<HostPpd> ppd;
        auto queue = CupsQueuePrinter::open(printer.name, &ppd, error);
        return queue ? std::make_unique<CupsPrintHost>(std::move(queue), std::move(ppd)) : nullptr;
    };
    {
        // In a block of its own, so that the dialog and its queue are gone before the server
        // setting is taken back.
        PrintDialog dialog(session(), "doc.pdf", switching, [](PrinterSession&) { return true; });
        ASSERT_EQ(dialog.printerPopUp()->count(), 2);
        EXPECT_EQ(dialog.printerPopUp()->itemText(0), "finisher");
        EXPECT_EQ(dialog.printerPopUp()->itemText(1), "mini (mini.ppd)");
        // The session was opened on the mini PPD, so the pop-up starts there although a CUPS queue
        // is listed before it.
        EXPECT_EQ(dialog.printerPopUp()->currentIndex(), 1);
        dialog.printerPopUp()->setCurrentIndex(0);
        EXPECT_EQ(dialog.session().printer().name, "finisher");
        EXPECT_TRUE(dialog.session().host().ppd().hasOption("GlueBind"));
        EXPECT_EQ(calls(dialog.session()), "restoreValues;willShow;");
    }
    // Null brings back the library's default; without it, later CUPS calls would look for a server
    // that ended with this test.
    cupsSetServer(nullptr);
}

TEST_F(PrintDialogTest, PrintSavesEveryPanelThenSubmits)
{
    int printed = 0;
    PrintDialog dialog(session(2), "doc.pdf", {}, [&](PrinterSession&) {
        ++printed;
        return true;
    });
    // The spaces are there on purpose: print() drops them for the job and writes the tidied
    // "1-3,5" back into the field.
    dialog.pageRangeField()->setText(" 1-3, 5");
    dialog.pageRangeButton()->setChecked(true);
    dialog.print();
    EXPECT_EQ(printed, 1);
    // print() is called directly, without exec(), so the outcome is read from result().
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    CupsPrintHost& host = dialog.session().host();
    EXPECT_EQ(host.settings().value("org.vorn.test.SavedBy"), "RecordingPanel");
    // No step of this test sets Duplex, and the two-sided box starts unticked with this PPD, so
    // the value is not one the test put there.
    EXPECT_EQ(host.jobOptions().value("Duplex"), "DuplexNoTumble");
    EXPECT_EQ(host.jobOptions().value("page-ranges"), "1-3,5");
    EXPECT_EQ(dialog.pageRangeField()->text(), "1-3,5");
    EXPECT_TRUE(alerts->requests().empty());
}

TEST_F(PrintDialogTest, RefusedSettingsBadCopiesOrPagesKeepTheDialogOpen)
{
    int printed = 0;
    PrintDialog dialog(session(), "doc.pdf", {}, [&](PrinterSession&) {
        ++printed;
        return true;
    });
    CupsPrintHost& host = dialog.session().host();
    // The recording panel refuses to save while the setting "refuse" is there. The page range has
    // to stay last, because the check after the loop reads the alert of the last fault.
    const std::vector<std::pair<std::function<void()>, std::string>> faults = {
        { [&] { host.printSettings()->setValue("refuse", "yes"); },
            "The settings of \"Recording\" were not accepted." },
        { [&] { dialog.copiesField()->setText("0"); }, "The number of copies must be from 1 to 9999." },
        { [&] {
             dialog.pageRangeField()->setText("3-1");
             dialog.pageRangeButton()->setChecked(true);
         },
            "The pages to print are not valid." },
    };
    for (const auto& [fault, title] : faults) {
        // Everything is put back to valid before the next fault, so each pass has one reason to
        // fail and its alert belongs to that fault.
        host.printSettings()->setValue("refuse", std::nullopt);
        dialog.copiesField()->setText("1");
        dialog.allPagesButton()->setChecked(true);
        alerts->clear();
        fault();
        dialog.print();
        // One alert for each attempt, and fatal because the next line reads the first entry.
        ASSERT_EQ(alerts->requests().size(), 1u) << title;
        EXPECT_EQ(alerts->requests()[0].title, title);
    }
    // Still the alert of the last pass, as the list is cleared only at the start of a pass.
    EXPECT_NE(alerts->requests()[0].message.find("\"3-1\" ends before it starts"), std::string::npos);
    // Counted over all the attempts: none of the faults may let a job through.
    EXPECT_EQ(printed, 0);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

// Conflicting marks: the alert offers libcups' resolution; No returns to the
// dialog, Yes applies it, tells the panels and prints.
TEST_F(PrintDialogTest, ConflictsAskBeforePrinting)
{
    int printed = 0;
    PrintDialog dialog(session(1, kConstraintsPpd), "doc.pdf", {}, [&](PrinterSession&) {
        ++printed;
        return true;
    });
    HostPpd& ppd = dialog.session().host().ppd();
    // Each mark is fine alone; together they conflict. One comes from the dialog and one by the
    // panels' way, so the check has to look at the host's marks and not at who made them.
    dialog.paperSizePopUp()->setCurrentIndex(dialog.paperSizePopUp()->findData("Postcard"));
    dialog.session().host().willChangePPDOptionKeyValue("GlueBind", "Left");
    // The answer is queued before print(), which asks at once. 1 is No here, and the 0 further
    // down is Yes.
    alerts->enqueue(1);
    dialog.print();
    EXPECT_EQ(printed, 0);
    ASSERT_EQ(alerts->requests().size(), 1u);
    // The message uses the PPD's texts, "Media Size" and "Left Edge", not the keywords PageSize
    // and Left.
    EXPECT_NE(alerts->requests()[0].message.find("Media Size: Postcard and Glue Binding: Left Edge conflict"),
        std::string::npos)
        << alerts->requests()[0].message;
    EXPECT_EQ(ppd.markedChoice("GlueBind"), "Left");

    alerts->enqueue(0);
    dialog.print();
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(ppd.conflictingChoices().empty());
    const std::string told = calls(dialog.session());
    // libcups chooses which of the two options gives way, so the test takes either; what matters
    // is that the panels hear of it.
    EXPECT_TRUE(told.find("didChange:PageSize=") != std::string::npos
        || told.find("didChange:GlueBind=") != std::string::npos)
        << told;
    // The pop-up must show the paper size after the resolution, whether or not that was the option
    // changed.
    EXPECT_EQ(dialog.paperSizePopUp()->currentData().toString().toStdString(), ppd.markedChoice("PageSize"));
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
                // Sent straight to the dialog, so the test does not depend on which window has the
                // focus.
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&dialog, &escape);
            } },
        { "close", [](PrintDialog& dialog) { dialog.close(); } },
    };
    for (const auto& [way, act] : ways) {
        int printed = 0;
        PrintDialog dialog(session(), "doc.pdf", {}, [&](PrinterSession&) {
            ++printed;
            return true;
        });
        // exec() does not return until the dialog ends, so the action is queued beforehand and
        // runs in its event loop. "act = act" copies the function, which keeps the timer
        // independent of the loop's variable.
        QTimer::singleShot(0, &dialog, [&dialog, act = act] { act(dialog); });
        // 42 is neither Accepted nor Rejected, so a way out that does nothing fails the
        // expectation below after ten seconds. The dialog is the timer's context: once it is
        // destroyed the timer no longer fires.
        QTimer::singleShot(10000, &dialog, [&dialog] { dialog.done(42); }); // never hang
        EXPECT_EQ(dialog.exec(), QDialog::Rejected) << way;
        EXPECT_EQ(printed, 0) << way;
        // The setting that a saving panel leaves behind must not exist at all.
        EXPECT_FALSE(dialog.session().host().settings().value("org.vorn.test.SavedBy")) << way;
    }
}

// The panel owns its view: the window hands it back before the panel goes,
// so it is deleted once, by its panel.
TEST_F(PrintDialogTest, PanelsGetTheirViewsBackWhenTheWindowCloses)
{
    QPointer<QWidget> view;
    {
        PrintDialog dialog(session(), "doc.pdf", {}, [](PrinterSession&) { return true; });
        view = dialog.findChild<QWidget*>("recordingView");
        ASSERT_TRUE(view);
    }
    // Null shows that the view was destroyed along with the dialog and its session, and not left
    // behind without a parent.
    EXPECT_FALSE(view);
}

// The press panel has a two-sided control of its own: what the dialog's box
// sets is what the panel saves.
TEST_F(PrintDialogTest, TheTwoSidedBoxAndThePressPanelAgree)
{
    std::string error;
    // Declared before the session and the dialog, so it is destroyed after them: the panels' code
    // comes from the plugin it loaded.
    ExtensionLoader press;
    ASSERT_TRUE(press.loadBundle(VORN_BINARY_DIR "/lib/vorn/VornPDE.plugin", &error)) << error;
    // The PPD is taken out of the plugin's own bundle, so panel and PPD belong together.
    const PrinterChoice printer = ppdPrinter(
        press.bundleWithIdentifier("com.tavric.print.VornPDE")->pathForResource("TavricPress", "ppd"));
    auto made = std::make_unique<PrinterSession>(printer, openHost(printer, &error));
    made->setPanels(press.panelsForType(kPrinterModuleDialogType, &made->host()));
    // session() leaves this step out; the press's panel gets its values before the dialog shows
    // it.
    made->restorePanels();
    int printed = 0;
    PrintDialog dialog(std::move(made), "doc.pdf", {}, [&](PrinterSession&) {
        ++printed;
        return true;
    });
    dialog.twoSidedBox()->setChecked(true);
    dialog.print();
    EXPECT_EQ(printed, 1);
    // This PPD calls the option DuplexMode where mini.ppd has Duplex; the same box has to serve
    // both.
    EXPECT_EQ(dialog.session().host().ppd().markedChoice("DuplexMode"), "DuplexNoTumble");
    EXPECT_TRUE(dialog.twoSidedBox()->isChecked());
}

// Print with a setting switched on without the value it needs: the press
// panel's alert lists what is missing and the dialog stays open; with the
// value given, the job goes out.
TEST_F(PrintDialogTest, IncompleteSettingsKeepTheDialogOpen)
{
    std::string error;
    ExtensionLoader press;
    ASSERT_TRUE(press.loadBundle(VORN_BINARY_DIR "/lib/vorn/VornPDE.plugin", &error)) << error;
    const PrinterChoice printer = ppdPrinter(
        press.bundleWithIdentifier("com.tavric.print.VornPDE")->pathForResource("TavricPress", "ppd"));
    auto made = std::make_unique<PrinterSession>(printer, openHost(printer, &error));
    made->setPanels(press.panelsForType(kPrinterModuleDialogType, &made->host()));
    made->restorePanels();
    // The panel offers its options through a second interface. The pointer stays good after the
    // session moves into the dialog, since moving the session's unique_ptr leaves the panel object
    // where it is.
    auto* options = dynamic_cast<PDEPanelOptions*>(made->panels().front().get());
    ASSERT_TRUE(options);
    // Taken although no password is given yet: the missing part is only noticed when the dialog
    // prints.
    ASSERT_EQ(options->setOptionAsUser("SecurityPrint", "True").outcome, PDEPanelOptions::Outcome::Taken);
    int printed = 0;
    PrintDialog dialog(std::move(made), "doc.pdf", {}, [&](PrinterSession&) {
        ++printed;
        return true;
    });
    dialog.print();
    EXPECT_EQ(printed, 0);
    ASSERT_EQ(alerts->requests().size(), 1u);
    EXPECT_EQ(alerts->requests()[0].title, BSLocalizedString("Alert_ChkMsg"));
    // The text of the missing item, closed by a carriage return; with a single item missing that
    // is the whole message.
    EXPECT_EQ(alerts->requests()[0].message, BSLocalizedString("Alert_SecurityPrintPassword") + "\r");

    // Set on the panel while the dialog is open, as a user would do after reading the alert.
    ASSERT_EQ(
        options->setOptionAsUser("SecurityPrintPassword", "1234").outcome, PDEPanelOptions::Outcome::Taken);
    dialog.print();
    EXPECT_EQ(printed, 1);
    // Still the one from the first attempt, so the second print() asked nothing.
    EXPECT_EQ(alerts->requests().size(), 1u);
}

// The whole dialog with the press's panel, drawn offscreen in both
// languages for a person to look at; the standard controls' texts fit them.
TEST_F(PrintDialogTest, ScreenshotsWithThePressPanel)
{
    std::string error;
    ExtensionLoader press;
    ASSERT_TRUE(press.loadBundle(VORN_BINARY_DIR "/lib/vorn/VornPDE.plugin", &error)) << error;
    const fs::path ppd
        = press.bundleWithIdentifier("com.tavric.print.VornPDE")->pathForResource("TavricPress", "ppd");
    ASSERT_FALSE(ppd.empty());
    fs::create_directories(VORN_SCREENSHOT_DIR);
    struct Language {
        const char* code;
        const char* print;
        const char* paperSize;
    };
    for (const Language& language :
        { Language { "en", "Print", "Paper Size:" }, Language { "ja", "プリント", "用紙サイズ:" } }) {
        SCOPED_TRACE(language.code);
        // Has to be there before the panels and the dialog are made, because their texts are
        // looked up as they are built. It ends with the pass, so each language starts from the
        // same state.
        const test::ScopedLanguage scoped(language.code);
        const PrinterChoice printer = ppdPrinter(ppd);
        auto made = std::make_unique<PrinterSession>(printer, openHost(printer, &error));
        made->setPanels(press.panelsForType(kPrinterModuleDialogType, &made->host()));
        made->restorePanels();
        PrintDialog::PrinterSwitching printers;
        // Two entries fill the pop-up for the picture; the functions for switching stay unset, as
        // this test never changes the printer.
        printers.printers = { printer, ppdPrinter(kMiniPpd) };
        PrintDialog dialog(std::move(made), "/home/someone/Quarterly report.pdf", printers,
            [](PrinterSession&) { return true; });
        EXPECT_EQ(dialog.windowTitle().toStdString(), language.print);
        dialog.show();
        // The sizes are only worth measuring once the dialog is shown, fitted to its contents and
        // its pending layout events are handled.
        dialog.adjustSize();
        QApplication::processEvents();
        const auto labels = dialog.findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
            [&](const QLabel* label) { return label->text().toStdString() == language.paperSize; }));
        for (QWidget* control : dialog.findChild<QWidget*>("copiesAndPages")->findChildren<QWidget*>()) {
            if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                // The size hint is the width the text needs in this language; a control narrower
                // than that would cut it off.
                EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString();
            }
            if (auto* label = qobject_cast<QLabel*>(control)) {
                EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
            }
        }
        const QString png = QString(VORN_SCREENSHOT_DIR "/PrintDialog-%1.png").arg(language.code);
        EXPECT_TRUE(dialog.grab().save(png)) << png.toStdString();
    }
}

// The tests need a main of their own: Qt wants a QApplication before the first widget, and it has
// to live until the last test is done.
int main(int argc, char** argv)
{
    // Read when QApplication is built, so it must be set before that; offscreen lets the tests run
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
