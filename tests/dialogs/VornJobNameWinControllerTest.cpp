// The job name dialog: its modes, the length check on OK, the escaped and
// shown name, and the field's enabled state.
#include "dialogs/VornJobNameWinController.h"

#include "DialogTestSupport.h"

#include <QRadioButton>

using vorn::VornJobNameWinController;
using vorn::test::button;
using vorn::test::script;

namespace {

VornJobNameWinController& dialog()
{
    static vorn::test::DialogEnvironment environment;
    auto& controller = VornJobNameWinController::sharedInstance();
    EXPECT_TRUE(controller.window());
    return controller;
}

} // namespace

TEST(VornJobNameWinController, OkChecksTheTypedNameOnlyForInput)
{
    struct Case {
        const char* mode;
        QString typed;
        bool closes;
    };
    const Case cases[] = {
        { "Auto", QString(), true }, // Auto ignores the field
        { "Auto", QString(300, QLatin1Char('x')), true },
        { "Input", QString(), false },
        { "Input", QString(256, QLatin1Char('x')), false },
        { "Input", QString(255, QLatin1Char('x')), true },
        { "Input", QString(255, QChar(0x6F22)), true }, // characters, not bytes
        { "Input", QString("x"), true },
    };
    VornJobNameWinController& controller = dialog();
    for (const Case& c : cases) {
        vorn::test::ScopedAlerts alerts;
        controller.restoreValues(std::string(c.mode), std::string());
        // The formatter refuses typing beyond the limit; the text comes in as a paste would not.
        controller.jobNameEdit()->setText(c.typed);
        script(controller.window(), { [&] { button(controller.window(), "_okButton")->click(); },
                                        [&] { button(controller.window(), "_cancelButton")->click(); } });
        const int code = controller.showAsModalDialog();
        EXPECT_EQ(code, c.closes ? vorn::kModalOK : vorn::kModalCancel) << c.mode << " " << c.typed.size();
        if (c.closes) {
            EXPECT_TRUE(alerts.seam->requests().empty());
            EXPECT_EQ(controller.specificJobName(), c.mode);
        } else {
            ASSERT_EQ(alerts.seam->requests().size(), 1u);
            EXPECT_EQ(alerts.seam->requests()[0].message, BSLocalizedString("1 to 255 byte alart"));
            EXPECT_EQ(alerts.seam->requests()[0].title, "");
            // Cancel puts the mode back to Auto.
            EXPECT_EQ(controller.specificJobName(), "Auto");
        }
    }
}

TEST(VornJobNameWinController, NameIsKeptEscapedAndShownAsTyped)
{
    VornJobNameWinController& controller = dialog();
    controller.restoreValues(std::string("Input"), std::string());
    controller.jobNameEdit()->setText(QString::fromUtf8("say \"hi\"\\now"));
    EXPECT_EQ(controller.jobName(), "say \"hi\"\\now");
    EXPECT_EQ(controller.escapedJobName(), "say \\\"hi\\\"\\\\now");

    // Restoring takes the escaped form and shows it plain.
    controller.restoreValues(std::string("Input"), std::string("a\\\"b"));
    EXPECT_EQ(controller.jobNameEdit()->text().toStdString(), "a\"b");
    EXPECT_EQ(controller.escapedJobName(), "a\\\"b");
}

TEST(VornJobNameWinController, FieldFollowsTheSelectedRow)
{
    VornJobNameWinController& controller = dialog();
    struct Case {
        std::optional<std::string> mode;
        const char* expected;
        bool enabled;
    };
    const Case cases[] = {
        { std::string("Input"), "Input", true },
        { std::string("Auto"), "Auto", false },
        { std::nullopt, "Auto", false }, // no mode leaves the selection
        { std::string("Unknown"), "Auto", false },
    };
    for (const Case& c : cases) {
        controller.restoreValues(c.mode, std::nullopt);
        EXPECT_EQ(controller.specificJobName(), c.expected);
        EXPECT_EQ(controller.jobNameEdit()->isEnabled(), c.enabled) << c.expected;
    }
    // Clicking the radio button enables the field as restoring does.
    controller.window()->findChild<QRadioButton*>("_inputRadio")->click();
    EXPECT_TRUE(controller.jobNameEdit()->isEnabled());
    controller.window()->findChild<QRadioButton*>("_autoRadio")->click();
    EXPECT_FALSE(controller.jobNameEdit()->isEnabled());
}
