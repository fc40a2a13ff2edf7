/*
 * Builds the fixtures the dialog tests share. DialogBundle lays out a bundle folder from the
 * source tree's interface and strings files and opens it, ScriptedAlerts swaps the alert seam for
 * its own lifetime, and runModalWhile lets a test act while a modal call blocks. The list helpers
 * supply the PlistValue arrays that stand for the press's answers.
 */
#include "DialogTestSupport.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <filesystem>

namespace fs = std::filesystem;

namespace vorn::test {

DialogBundle::DialogBundle()
{
    const fs::path contents = m_folder / "SpecialTonerPane.bundle/Contents";
    const fs::path resources = contents / "Resources";
    fs::create_directories(resources);
    PlistDict info;
    info.set("CFBundleIdentifier", PlistValue("com.tavric.print.test.specialtoner"));
    EXPECT_TRUE(PlistValue(info).writeToFile(contents / "Info.plist"));
    const fs::path source = VORN_SOURCE_DIR "/resources/panes/SpecialTonerPane";
    for (const char* nib : { "SelectWindow", "SelectSpotColorWindow", "EditSpotColorPlateWindow" })
        fs::copy_file(source / (std::string(nib) + ".ui"), resources / (std::string(nib) + ".ui"));
    for (const char* language : { "en.lproj", "ja.lproj" }) {
        fs::create_directories(resources / language);
        fs::copy_file(
            source / language / "Localizable.strings", resources / language / "Localizable.strings");
    }
    std::string error;
    // Opens the folder above Contents, so the plist and resources have to be on disk by now.
    m_bundle = Bundle::open(contents.parent_path(), &error);
    EXPECT_TRUE(m_bundle) << error;
}

ScriptedAlerts::ScriptedAlerts()
    : m_seam(std::make_shared<ScriptedAlertSeam>())
    , m_previous(AlertSeam::install(m_seam))
{
}

ScriptedAlerts::~ScriptedAlerts()
{
    AlertSeam::install(m_previous);
}

PlistValue sampleList(const std::string& name)
{
    std::optional<PlistValue> list
        = PlistValue::fromFile(fs::path(VORN_SOURCE_DIR "/resources/ppd/lists") / (name + ".plist"));
    EXPECT_TRUE(list && list->isArray()) << name;
    // A list that cannot be loaded becomes an empty array, so callers get a value to work on after
    // the failure is recorded.
    return list ? *list : PlistValue(PlistArray());
}

PlistValue listOf(const std::vector<std::vector<std::string>>& rows)
{
    PlistArray list;
    for (const auto& row : rows) {
        PlistArray fields;
        for (const std::string& field : row)
            fields.push_back(PlistValue(field));
        list.push_back(PlistValue(std::move(fields)));
    }
    return PlistValue(std::move(list));
}

int runModalWhile(QWidget* window, const std::function<int()>& run, const std::function<void()>& during)
{
    // Queued before run() because run() blocks: the timer can fire only once an event loop turns,
    // which is the one run() starts.
    QTimer::singleShot(0, window, during);
    QPointer<QDialog> dialog = qobject_cast<QDialog*>(window);
    // With window as context the timer dies with it, and the visibility check leaves a dialog that
    // has already finished alone.
    QTimer::singleShot(10000, window, [dialog] {
        if (dialog && dialog->isVisible()) {
            ADD_FAILURE() << "the modal run did not end";
            dialog->done(-1);
        }
    });
    return run();
}

bool saveScreenshot(QWidget* window, const std::string& name)
{
    const QString folder = QStringLiteral(VORN_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    return window->grab().save(folder + "/" + QString::fromStdString(name) + ".png");
}

} // namespace vorn::test
