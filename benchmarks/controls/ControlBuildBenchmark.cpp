// Building option controls from descriptions against building the same plain
// Qt widgets by hand: the shipped description file and a synthetic one of 500
// controls of mixed types. Prints the ratio of each pair (target: at most 2).
#include "controls/VornKRMQUI.h"
#include "controls/core/ControlDescription.h"
#include "controls/core/UIDescriptionFile.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimeEdit>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

using vorn::VornKRMQUI;

namespace {

using vorn::PlistArray;
using vorn::PlistDict;
using vorn::PlistValue;

// Both builders size each control by these two values, so neither side gets a geometry advantage
// from a smaller or larger box.
constexpr int kWidth = 400;
constexpr int kHeight = 120;

struct Description {
    std::string key;
    PlistDict dict;
};

// An empty result stands for a file that did not load or held no dictionaries; main checks for it
// and exits with 1 before any benchmark is registered.
std::vector<Description> shipped()
{
    auto file = vorn::UIDescriptionFile::load(VORN_SOURCE_DIR "/resources/ui/QVPOD_UI.plist");
    std::vector<Description> out;
    if (!file)
        return out;
    for (const auto& [key, value] : *file) {
        // Top-level values that are not dictionaries describe no control and are passed over, so
        // the count reported as "controls" can be lower than the number of entries in the file.
        if (value.asDictionary())
            out.push_back({ key, *value.asDictionary() });
    }
    return out;
}

// Keys run from Choice0 to Choice(n-1), so a default named by a caller must have an index below
// its n: Choice3 suits the 12 choices of a popup, Choice2 is the middle one of a slider's five.
PlistArray choices(int n)
{
    PlistArray list;
    for (int i = 0; i < n; ++i) {
        PlistDict choice;
        choice.set("choice", "Choice" + std::to_string(i));
        choice.set("text", "Choice text " + std::to_string(i));
        list.push_back(choice);
    }
    return list;
}

// The types follow each other in a fixed cycle of eight, so every run builds the same mix. With
// 500 controls there are 62 full cycles and four more: 63 each of the first four entries and 62
// each of the last four. PopupButton stands in the cycle twice and so comes to 125.
std::vector<Description> synthetic(int count)
{
    static const char* const kTypes[] = { "PopupButton", "CheckBox", "RadioButton", "Slider",
        "TextField_text", "TextField_number", "PopupButton", "DatePicker" };
    std::vector<Description> out;
    for (int i = 0; i < count; ++i) {
        // A std::string rather than the array's pointer, because the comparisons below have to
        // compare characters and not addresses.
        const std::string type = kTypes[i % 8];
        PlistDict d;
        d.set("mainKeyword", "Synthetic" + std::to_string(i));
        d.set("control_type", type);
        d.set("text", "Control " + std::to_string(i));
        if (type == "PopupButton") {
            d.set("choices", choices(12));
            d.set("default", "Choice3");
        } else if (type == "CheckBox") {
            PlistArray yn = choices(2);
            d.set("choices", yn);
            d.set("default", "Choice0");
        } else if (type == "RadioButton") {
            d.set("choices", choices(3));
            d.set("default", "Choice1");
        } else if (type == "Slider") {
            d.set("choices", choices(5));
            d.set("default", "Choice2");
        } else if (type == "TextField_number") {
            d.set("min", "0.0");
            d.set("max", "999.9");
            d.set("default", "10.0");
            d.set("desc_text", "mm (%@ - %@)");
        } else if (type == "TextField_text") {
            d.set("max_digit", 63);
            d.set("default", "Name");
        } else if (type == "DatePicker") {
            d.set("default", "now");
        }
        out.push_back({ "Synthetic" + std::to_string(i), d });
    }
    return out;
}

// The controls are handed to the parent and never deleted here; destroying the parent in run()
// frees them. The size is given before the dictionary, and updateControl() comes last, when both
// are in place.
void buildControls(const std::vector<Description>& descriptions, QWidget* parent)
{
    for (const Description& d : descriptions) {
        auto* control = new VornKRMQUI(parent);
        control->resize(kWidth, kHeight);
        control->setControlDictionary(d.dict);
        control->updateControl();
    }
}

// The same widgets built by hand, with their texts, items and ranges.
void buildPlain(const std::vector<Description>& descriptions, QWidget* parent)
{
    for (const Description& d : descriptions) {
        // The dictionary is read inside the timed loop, so the plain side's figure holds the cost
        // of reading the description as well as that of making the widgets.
        const vorn::ControlDescription desc = vorn::ControlDescription::read(d.dict);
        auto* box = new QWidget(parent);
        box->resize(kWidth, kHeight);
        const vorn::ControlType type = desc.controlType;
        // A check box carries its title itself, in the branch below, so a label here would make
        // one widget too many. An empty title gets no label.
        if (!desc.title.empty() && type != vorn::ControlType::CheckBox)
            (new QLabel(QString::fromStdString(desc.title), box))->setGeometry(24, 0, kWidth - 24, 20);
        if (type == vorn::ControlType::PopupButton) {
            auto* combo = new QComboBox(box);
            for (const auto& choice : desc.choices) {
                // A choice without text is a dividing line in the list, not an item; inserting at
                // count() puts it after the entries added so far.
                if (choice.text.empty())
                    combo->insertSeparator(combo->count());
                else
                    combo->addItem(
                        QString::fromStdString(choice.text), QString::fromStdString(choice.choice));
            }
            combo->setGeometry(24, 24, kWidth - 24, 24);
        } else if (type == vorn::ControlType::CheckBox) {
            (new QCheckBox(QString::fromStdString(desc.title), box))->setGeometry(24, 0, kWidth - 24, 24);
        } else if (type == vorn::ControlType::RadioButton || type == vorn::ControlType::HRadioButton) {
            // Radio buttons exclude each other among siblings of one parent, so each set gets a
            // widget of its own. Rows are 24 high: three choices sit at 0, 24 and 48 and fill the
            // height of 72.
            auto* matrix = new QWidget(box);
            for (std::size_t k = 0; k < desc.choices.size(); ++k)
                (new QRadioButton(QString::fromStdString(desc.choices[k].text), matrix))
                    ->setGeometry(0, int(k) * 24, kWidth - 24, 24);
            matrix->setGeometry(24, 24, kWidth - 24, 72);
        } else if (type == vorn::ControlType::Slider) {
            auto* slider = new QSlider(Qt::Horizontal, box);
            // Positions are choice indices, so five choices give the range 0 to 4. With no choices
            // the maximum would be -1, which Qt turns into a range holding only 0.
            slider->setRange(0, int(desc.choices.size()) - 1);
            slider->setTickPosition(QSlider::TicksBelow);
            slider->setGeometry(48, 24, kWidth - 92, 30);
            // Labels stand 60 apart from the slider's left edge: for five choices at 48, 108, 168,
            // 228 and 288.
            for (std::size_t k = 0; k < desc.choices.size(); ++k)
                (new QLabel(QString::fromStdString(desc.choices[k].text), box))
                    ->setGeometry(48 + int(k) * 60, 60, 40, 20);
            new QLabel(box);
            new QLabel(box);
        } else if (vorn::isTextFieldControl(type)) {
            auto* field = new QLineEdit(box);
            field->setText(QString::fromStdString(desc.defaultValue.value_or(std::string())));
            field->setGeometry(24, 24, 120, 24);
            // Only the number field has a stepper with two buttons and a description label beside
            // it; a text field ends with the line edit.
            if (type == vorn::ControlType::TextFieldNumber) {
                auto* stepper = new QWidget(box);
                new QToolButton(stepper);
                new QToolButton(stepper);
                stepper->setGeometry(144, 24, 24, 24);
                (new QLabel(QString::fromStdString(desc.descText), box))->setGeometry(168, 24, 200, 24);
            }
        } else if (type == vorn::ControlType::DatePicker) {
            new QDateEdit(box);
            new QTimeEdit(box);
            new QCalendarWidget(box);
            new QWidget(box);
        }
    }
}

// The builder is a template argument, so both sides of a pair go through the same loop and differ
// only in the function called. The parent is made and destroyed within each iteration, so the time
// covers tearing the widgets down as well as building them. It is never shown, so no painting is
// measured.
template <void (*Build)(const std::vector<Description>&, QWidget*)>
void run(benchmark::State& state, const std::vector<Description>& descriptions)
{
    for (auto _ : state) {
        QWidget parent;
        Build(descriptions, &parent);
        benchmark::DoNotOptimize(parent.children().size());
    }
    state.counters["controls"] = double(descriptions.size());
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // Aggregates such as mean or median are left out. If a benchmark is repeated, the last
            // repetition's time replaces the earlier ones. Times are in the benchmark's own unit,
            // which is why both sides of a pair must be registered with the same one.
            if (r.run_type == Run::RT_Iteration)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is constructed, as that is when Qt chooses its platform. A platform
    // already named in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // Static, so that the lambdas below can use both lists without capturing them.
    static const std::vector<Description> kShipped = shipped();
    static const std::vector<Description> kSynthetic = synthetic(500);
    if (kShipped.empty()) {
        std::fprintf(stderr, "cannot read the shipped UI description file\n");
        return 1;
    }
    // The part before the slash must match a set name in the loop at the end, and the part after
    // it the two suffixes looked up there; otherwise no ratio is found.
    benchmark::RegisterBenchmark(
        "Shipped/VornKRMQUI", [](benchmark::State& s) { run<buildControls>(s, kShipped); });
    benchmark::RegisterBenchmark(
        "Shipped/PlainQt", [](benchmark::State& s) { run<buildPlain>(s, kShipped); });
    benchmark::RegisterBenchmark("Synthetic500/VornKRMQUI", [](benchmark::State& s) {
        run<buildControls>(s, kSynthetic);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Synthetic500/PlainQt", [](benchmark::State& s) {
        run<buildPlain>(s, kSynthetic);
    })->Unit(benchmark::kMillisecond);
    // QApplication has already taken its own options out of argv, so the benchmark library parses
    // what is left.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* set : { "Shipped", "Synthetic500" }) {
        // Looking up a name that did not run yields 0, so a set whose plain side was filtered out
        // prints nothing. With 3 ms against 2 ms the line shows 1.50.
        const double ours = reporter.times[std::string(set) + "/VornKRMQUI"];
        const double plain = reporter.times[std::string(set) + "/PlainQt"];
        if (plain > 0)
            std::printf("ratio %s: %.2f (target <= 2)\n", set, ours / plain);
    }
    benchmark::Shutdown();
    return 0;
}
