// Building the main panel from the UI description, moving its values between
// the controls and the print option, and the panel's buttons.
#include "pde/VornDtpuPDEByCocoa.h"

#include "controls/VornKRMQMgr.h"
#include "controls/VornKRMQUI.h"
#include "controls/core/UIDescriptionFile.h"
#include "dialogs/VornDetailedSettingsWinController.h"
#include "dialogs/VornPdeAutomaticPaperTraySelection.h"
#include "favorites/qt/VornFavoritePopup.h"
#include "pde/VornDtpuPDEByCocoaBuild_p.h"
#include "platform/AlertSeam.h"
#include "platform/LocalizedStrings.h"
#include "platform/Log.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <array>
#include <exception>
#include <initializer_list>
#include <memory>
#include <vector>

namespace vorn {

namespace {

// When this key has a value in gathering, or an entry in restoring, it is taken instead of the
// combined paper type key below.
constexpr const char* kPaperType = "PaperType_MediaTypeTabbed";
constexpr const char* kCombinedPaperType = "PaperType_MediaTypeTabbed_MediaTypeCoatingMaterial_"
                                           "MediaTypePreprinted_MediaTypeDrilled_PaperTypeCustomNumber";
constexpr const char* kCombinedPaperTypeBypass = "PaperTypeBypass_MediaTypeTabbedBypass_"
                                                 "MediaTypeCoatingMaterialBypass_MediaTypePreprintedBypass_"
                                                 "MediaTypeDrilledBypass_PaperTypeCustomNumberBypass";
constexpr const char* kAutoTraySettingToBypass = "AutoTraySettingToBypass";
// The order here fixes the slots from kMediaAttributesSlot on. With four names they take slots 13
// to 16, and another name moves the finishing slots and those after them up by itself.
constexpr const char* kMediaAttributes[]
    = { "MediaTypeCoatingMaterial", "MediaTypeDrilled", "MediaTypeGlossFine", "MediaTypePreprinted" };

// QString::fromStdString decodes UTF-8, so the localized text has to be UTF-8 for non-ASCII
// characters to come out right.
QString localizedText(const char* key)
{
    return QString::fromStdString(BSLocalizedString(key));
}

} // namespace

// ---- Values between the controls and a print option ------------------------

std::optional<std::string> printOptionString(const PlistDict& printOption, std::string_view key)
{
    // The type is found by trying each accessor in turn. An integer becomes its digits, so a flag
    // stored as 1 comes back as "1" and not as "True"; callers that need a flag go through
    // printOptionFlag instead.
    const PlistValue* value = printOption.find(key);
    if (!value)
        return std::nullopt;
    if (const PlistString* text = value->asString())
        return std::string(text->view());
    if (const bool* flag = value->asBoolean())
        return std::string(*flag ? "True" : "False");
    if (const std::int64_t* number = value->asInteger())
        return std::to_string(*number);
    return std::nullopt;
}

namespace {

// Text counts as set only when it is exactly "True": the strings "true" and "1" give false, while
// the integer 1 gives true. Other types give false as well.
bool flagOf(const PlistValue& value)
{
    if (const bool* flag = value.asBoolean())
        return *flag;
    if (const PlistString* text = value.asString())
        return *text == "True";
    if (const std::int64_t* number = value.asInteger())
        return *number != 0;
    return false;
}

} // namespace

bool printOptionFlag(const PlistDict& printOption, std::string_view key)
{
    const PlistValue* value = printOption.find(key);
    return value && flagOf(*value);
}

namespace {

// Where key's entry is, for a hint that missed; the entry is added at the
// end when missing. Kept apart so that a hit stays small.
[[gnu::noinline]] PlistValue& entryOfLookedUp(PlistDict& printOption, std::string_view key, std::size_t* hint)
{
    // valueFor may add the entry, so its place is known only afterwards. It is found by comparing
    // addresses rather than keys, and the distance from begin() becomes the new hint.
    PlistValue& value = printOption.valueFor(key);
    if (hint) {
        const auto found = std::find_if(printOption.begin(), printOption.end(),
            [&value](const PlistDict::Entry& entry) { return &entry.second == &value; });
        *hint = static_cast<std::size_t>(found - printOption.begin());
    }
    return value;
}

// Whether the entry at the hint is still key's: a change gathers every entry
// again, and a key found where it was needs no look-up.
bool hintHolds(const PlistDict& printOption, std::string_view key, const std::size_t* hint)
{
    // The bounds check has to come before the indexing: the dictionary may be shorter than last
    // time, and a place not yet known holds std::size_t(-1), which fails this test. Comparing the
    // key as well keeps a stale hint, or one learned from another print option, from reaching a
    // wrong entry.
    return hint && *hint < printOption.size()
        && printOption.begin()[static_cast<std::ptrdiff_t>(*hint)].first == key;
}

// The entry of key, added at the end when missing. hint, when given, is where
// the entry was last time, and is kept up to date.
inline PlistValue& entryOf(PlistDict& printOption, std::string_view key, std::size_t* hint)
{
    // A hit costs one key comparison. A miss, or a null hint, takes the slow path, which also
    // corrects the hint for the next change.
    if (hintHolds(printOption, key, hint))
        return printOption.begin()[static_cast<std::ptrdiff_t>(*hint)].second;
    return entryOfLookedUp(printOption, key, hint);
}

// The entry of key when the print option has one, found where the hint says
// if it is still there.
const PlistValue* hintedEntry(const PlistDict& printOption, std::string_view key, const std::size_t* hint)
{
    // Unlike entryOf this adds nothing and leaves the hint alone, so it can be used to ask whether
    // the print option has the key at all.
    if (hintHolds(printOption, key, hint))
        return &printOption.begin()[static_cast<std::ptrdiff_t>(*hint)].second;
    return printOption.find(key);
}

// Most entries hold what they held: such an entry is left as it is, with
// nothing copied.
void setText(
    PlistDict& printOption, std::string_view key, const std::string& text, std::size_t* hint = nullptr)
{
    PlistValue& value = entryOf(printOption, key, hint);
    // An entry of another type is replaced even if it reads the same: a boolean true becomes the
    // string "True".
    if (const PlistString* current = value.asString(); !current || *current != text)
        value.setString(text);
}

// The counterpart of setText for entries kept as booleans. A string "True" or an integer 1 read
// from elsewhere is turned into a real boolean here, even when its meaning does not change.
void setFlag(PlistDict& printOption, std::string_view key, bool flag, std::size_t* hint)
{
    PlistValue& value = entryOf(printOption, key, hint);
    if (const bool* current = value.asBoolean(); !current || *current != flag)
        value = PlistValue(flag);
}

// The main keywords the panel gathers, by slot.
enum GatheredSlot : std::size_t {
    // The values are indexes into gatheredNames(), so the order here must match the order of the
    // names there. A slot added in one place only would file values under the wrong keyword.
    kPaperTypeSlot,
    kCombinedPaperTypeSlot,
    kCombinedPaperTypeBypassSlot,
    kAutoTraySettingToBypassSlot,
    kPaperColorSlot,
    kPaperColorBypassSlot,
    kMediaTypeWeightSlot,
    kMediaTypeWeightBypassSlot,
    kPagePrintOnCenterSlot,
    kColorModeSlot,
    kSpotColorCorrectionSlot,
    kCmykAdjustmentSpotColorSlot,
    kDuplexModeSlot,
    kMediaAttributesSlot, // one slot per media attribute
    // With four media attributes this is 13 + 4 = 17.
    kFinishingSlot = kMediaAttributesSlot + std::size(kMediaAttributes), // one per finishing keyword
    // The 6 is the length of the finishing list in gatheredNames() and has to change with it; the
    // total is then 17 + 6 = 23.
    kGatheredSlotCount = kFinishingSlot + 6,
};

// The names as the value source takes them, made once rather than per change.
const std::vector<std::string>& gatheredNames()
{
    // A function-local static is built on the first call only, and callers may hold the reference
    // for the life of the program.
    static const std::vector<std::string> names = [] {
        // These thirteen names fill slots 0 to 12, in the order of GatheredSlot up to
        // kDuplexModeSlot.
        std::vector<std::string> all = { kPaperType, kCombinedPaperType, kCombinedPaperTypeBypass,
            kAutoTraySettingToBypass, "PaperColor", "PaperColorBypass", "MediaTypeWeight",
            "MediaTypeWeightBypass", "PagePrintOnCenter", "ColorMode", "SpotColorCorrection",
            "CmykAdjustmentSpotColor", "DuplexMode" };
        all.insert(all.end(), std::begin(kMediaAttributes), std::end(kMediaAttributes));
        // These land in slots 17 to 22. gatherPanelValues copies them as a plain range, so their
        // order matters only for the slots that callers cache.
        for (const char* finishing :
            { "StapleMode", "Punch_PunchHoles", "Fold", "OutputTray", "OffsetMode", "QVInputSlot" })
            all.emplace_back(finishing);
        return all;
    }();
    return names;
}

// The tray dialogs' fields.
const std::string kFieldNames[] = { "PaperTypeCustomName", "MediaTypeSequence", "PaperColorCustomName",
    "MediaTypeWeightValue", "MediaTypeSequenceBypass" };
// Indexes into kFieldNames, in the same order. They also give each field its place among the entry
// positions, counted from kFieldEntrySlot.
enum FieldIndex : std::size_t {
    kPaperTypeCustomName,
    kMediaTypeSequence,
    kPaperColorCustomName,
    kMediaTypeWeightValue,
    kMediaTypeSequenceBypass,
    kFieldCount
};

// Places of the entries that are no main keyword, after those of the keywords.
constexpr std::size_t kFieldEntrySlot = kGatheredSlotCount;
// With 23 keywords and 5 fields the fields take places 23 to 27, the number of copies 28 and
// collate 29.
constexpr std::size_t kNumCopiesEntrySlot = kFieldEntrySlot + kFieldCount;
constexpr std::size_t kCollateEntrySlot = kNumCopiesEntrySlot + 1;
// The size of the position table, 30. A new kind of entry needs a place before this one, or its
// hint would index past the end of the vector.
constexpr std::size_t kEntrySlotCount = kCollateEntrySlot + 1;

} // namespace

const std::size_t kGatheredKeywordCount = kGatheredSlotCount;
// Equal to the keyword count, 23, so it is one past the last gathered slot. It indexes the
// controller's table of controls, which therefore has 24 places; in the entry positions the same
// number belongs to PaperTypeCustomName.
const std::size_t kSamplePrintModeSlot = kGatheredSlotCount;

// Works in two steps: the engine's values are read into an array by slot, then written entry by
// entry under the rules for each keyword. An entry without a new value keeps what it held, since
// nothing is removed here.
void gatherPanelValues(const PanelValueSource& source, PlistDict& printOption)
{
    const std::vector<std::string>& names = gatheredNames();
    // Resizing fills only new places with the "unknown" mark, so hints from earlier calls survive.
    // It has to happen before hint() hands out pointers into the vector, which a later resize
    // could invalidate.
    if (source.entryPositions)
        source.entryPositions->resize(kEntrySlotCount, std::size_t(-1));
    auto hint
        = [&](std::size_t slot) { return source.entryPositions ? &(*source.entryPositions)[slot] : nullptr; };
    // Read all at once: one call into the source rather than one per keyword.
    std::array<const std::string*, kGatheredSlotCount> read {};
    // Without a source for the values the array stays null throughout, and only the dialog fields,
    // the copies and the collate setting are written.
    if (source.values)
        source.values(names, read);
    auto value = [&](std::size_t slot) { return read[slot]; };
    // Writes the text as it is, an empty one included. A null value leaves the entry untouched,
    // which is different from clearing it.
    auto copy = [&](std::size_t slot) {
        if (const std::string* text = value(slot))
            setText(printOption, names[slot], *text, hint(slot));
    };
    // For keywords the print option keeps as booleans: the control's "True" becomes true and other
    // text, even an empty one, becomes false.
    auto copyFlag = [&](std::size_t slot) {
        if (const std::string* text = value(slot))
            setFlag(printOption, names[slot], *text == "True", hint(slot));
    };
    // The returned text may last only until the next look-up, so each use below stores it before
    // asking for another field.
    auto field = [](const PanelValueSource::Lookup& lookup, FieldIndex index) {
        return lookup ? lookup(kFieldNames[index]) : nullptr;
    };
    auto setField = [&](FieldIndex index, const std::string& text) {
        setText(printOption, kFieldNames[index], text, hint(kFieldEntrySlot + index));
    };

    // The automatic tray dialog's attributes.
    if (const std::string* paperType = value(kPaperTypeSlot))
        setText(printOption, kPaperType, *paperType, hint(kPaperTypeSlot));
    else
        copy(kCombinedPaperTypeSlot);
    // An empty custom name is not written, so an earlier name stays. The media sequence after it
    // is written even when empty.
    if (const std::string* name = field(source.automaticField, kPaperTypeCustomName); name && !name->empty())
        setField(kPaperTypeCustomName, *name);
    if (const std::string* sequence = field(source.automaticField, kMediaTypeSequence))
        setField(kMediaTypeSequence, *sequence);
    copy(kPaperColorSlot);
    if (const std::string* colorName = field(source.automaticField, kPaperColorCustomName))
        setField(kPaperColorCustomName, *colorName);
    // Either the typed weight or the chosen weight class is written in one pass, not both. With
    // "120" in the field MediaTypeWeightValue gets "120" and MediaTypeWeight is not touched; with
    // an empty field or no dialog MediaTypeWeight is copied instead.
    if (const std::string* weight = field(source.automaticField, kMediaTypeWeightValue);
        weight && !weight->empty())
        setField(kMediaTypeWeightValue, *weight);
    else
        copy(kMediaTypeWeightSlot);
    // Runs over slots 13 to 16. Unlike copy(), an empty text is skipped here and does not
    // overwrite an attribute already in the print option.
    for (std::size_t slot = kMediaAttributesSlot; slot < kFinishingSlot; ++slot) {
        if (const std::string* text = value(slot); text && !text->empty())
            setText(printOption, names[slot], *text, hint(slot));
    }

    // The bypass tray's, only where the print option has the switch.
    if (hintedEntry(printOption, kAutoTraySettingToBypass, hint(kAutoTraySettingToBypassSlot))) {
        // Reached only if the switch already has an entry, so a print option for a device without
        // a bypass tray gains no bypass keywords. The switch itself is written last, as a boolean.
        copy(kCombinedPaperTypeBypassSlot);
        if (const std::string* sequence = field(source.bypassField, kMediaTypeSequenceBypass))
            setField(kMediaTypeSequenceBypass, *sequence);
        copy(kPaperColorBypassSlot);
        copy(kMediaTypeWeightBypassSlot);
        copyFlag(kAutoTraySettingToBypassSlot);
    }

    copyFlag(kPagePrintOnCenterSlot);
    copy(kColorModeSlot);
    copyFlag(kSpotColorCorrectionSlot);
    copyFlag(kCmykAdjustmentSpotColorSlot);
    // The finishing keywords follow one another up to the end of the gathered slots, so one added
    // to the end of the list is picked up here without further change.
    for (std::size_t slot = kFinishingSlot; slot < kGatheredSlotCount; ++slot)
        copy(slot);
    if (source.copies)
        setText(printOption, "NumCopies", *source.copies, hint(kNumCopiesEntrySlot));
    // Collate is stored as text, not as a boolean. Readers go through printOptionString, which
    // yields "True" or "False" for either form.
    if (source.collate)
        setText(printOption, "Collate", *source.collate, hint(kCollateEntrySlot));
    copy(kDuplexModeSlot);
}

// The reverse of gatherPanelValues. The order of the calls is part of the contract, because
// setting one control can make the rules change others.
void restorePanelValues(const PlistDict& printOption, const PanelValueSink& sink)
{
    // A key the print option lacks is still handed on, with no value. Where a control should be
    // left alone instead, the code below tests the entry first.
    auto show = [&](const std::string& key) { sink.setValue(key, printOptionString(printOption, key)); };
    auto notEmpty = [&](const char* key) {
        const std::optional<std::string> value = printOptionString(printOption, key);
        return value && !value->empty();
    };

    // Presence decides here, not content: an empty entry under the first key still wins over the
    // combined one.
    if (printOption.contains(kPaperType))
        show(kPaperType);
    else
        show(kCombinedPaperType);
    // A non-empty custom number takes the place of the custom name, so one of the two is handed
    // over, not both.
    if (notEmpty("PaperTypeCustomNumber"))
        show("PaperTypeCustomNumber");
    else
        show("PaperTypeCustomName");
    show("MediaTypeSequence");
    show("PaperColor");
    // Without this entry the control keeps its text, whereas PaperColor above is passed on even
    // when absent.
    if (printOption.contains("PaperColorCustomName"))
        show("PaperColorCustomName");
    if (notEmpty("MediaTypeWeightValue"))
        show("MediaTypeWeightValue");
    else
        show("MediaTypeWeight");
    // An attribute that is missing or empty is not passed on, matching gathering, which does not
    // write empty attributes either.
    for (const char* key : kMediaAttributes) {
        if (notEmpty(key))
            show(key);
    }

    if (printOption.contains(kAutoTraySettingToBypass)) {
        for (const char* key : { kCombinedPaperTypeBypass, "MediaTypeSequenceBypass", "PaperColorBypass",
                 "MediaTypeWeightBypass" })
            show(key);
        // The flag is normalized first: a favourite that stores 1 has to reach the control as
        // "True", while show() would pass "1".
        sink.setValue(kAutoTraySettingToBypass,
            std::string(printOptionFlag(printOption, kAutoTraySettingToBypass) ? "True" : "False"));
    }

    // A missing entry is shown as "False" rather than handed over without a value.
    sink.setValue("PagePrintOnCenter",
        std::string(printOptionFlag(printOption, "PagePrintOnCenter") ? "True" : "False"));
    for (const char* key : { "ColorMode", "StapleMode", "Punch_PunchHoles", "Fold", "OutputTray" })
        show(key);
    // The output tray's rules compare later changes against the restored tray.
    sink.updateOldValue("OutputTray");
    for (const char* key : { "OffsetMode", "QVInputSlot", "DuplexMode" })
        show(key);
}

// The panel's own controls come first, then the automatic dialog's, then the bypass dialog's.
// addMissingDefaults depends on that order when two controls share a keyword: the first one with a
// default fills the entry and later ones find it present.
std::vector<VornKRMQUI*> panelControls(QWidget* view, const VornPdeAutomaticPaperTraySelection* automatic,
    const VornPdeAutomaticPaperTraySelection* bypass)
{
    std::vector<VornKRMQUI*> controls;
    if (view) {
        // Only direct children are taken, so option controls nested deeper in the view are not
        // listed.
        for (VornKRMQUI* control : view->findChildren<VornKRMQUI*>(QString(), Qt::FindDirectChildrenOnly))
            controls.push_back(control);
    }
    // A dialog that was not made is null and is skipped; the bypass one is made only when the
    // description has the switch.
    for (const VornPdeAutomaticPaperTraySelection* dialog : { automatic, bypass }) {
        if (!dialog)
            continue;
        for (const auto& [name, control] : dialog->getListKRMQUI())
            if (control)
                controls.push_back(control);
    }
    return controls;
}

void addMissingDefaults(PlistDict& printOption, const std::vector<VornKRMQUI*>& controls)
{
    for (VornKRMQUI* control : controls) {
        // A null control is treated like one without a keyword and skipped. An entry that exists
        // is kept even if it is empty, because only presence is tested.
        const std::string keyword = control ? control->mainKeyword() : std::string();
        if (keyword.empty() || printOption.contains(keyword))
            continue;
        if (std::optional<std::string> value = control->getDefault())
            printOption.set(keyword, PlistValue(*value));
    }
}

// ---- Building ---------------------------------------------------------------

namespace {

// Shared with the panes, which read the same file: never copied.
std::shared_ptr<const PlistDict> loadUIDescription(const VornPanePlugInMgr& manager)
{
    // Returned on each failure, so callers can dereference the result without a null check; a
    // failed load behaves like a description without any entries.
    static const auto none = std::make_shared<const PlistDict>();
    const std::optional<std::filesystem::path> path = manager.getUIFilePath();
    if (!path) {
        Log::write("###Error:UISetting Plist file not found!");
        return none;
    }
    std::string reason;
    std::shared_ptr<const PlistDict> description = UIDescriptionFile::load(*path, &reason);
    if (!description) {
        Log::writef("###Error:%s", reason.c_str());
        return none;
    }
    return description;
}

// A control with its description entry (nothing when the entry is missing),
// registered with the rule engine.
void configureControl(VornKRMQUI* control, const std::shared_ptr<const PlistDict>& description,
    const char* key, const std::shared_ptr<Bundle>& bundle, VornPanePlugInMgr& manager)
{
    if (!control)
        return;
    // A missing entry and one that is not a dictionary are handled alike: the control is given an
    // empty pointer.
    const PlistValue* entry = description->find(key);
    const PlistDict* controlDictionary = entry ? entry->asDictionary() : nullptr;
    // The control keeps its part of the shared description, not a copy.
    control->setControlDictionary(controlDictionary
            ? std::shared_ptr<const PlistDict>(description, controlDictionary)
            : std::shared_ptr<const PlistDict>(),
        bundle);
    // The control is updated from its new dictionary before it is registered, so the engine does
    // not receive it with the old state.
    control->updateControl();
    manager.setKrmqUiToKrmqMgr(control);
}

// Registers the dialog's controls with the same engine as the panel's, which lets rules reach
// across both. The caller owns the dialog, and the list is read only after initializePanel has
// run.
std::unique_ptr<VornPdeAutomaticPaperTraySelection> makeTraySelection(
    bool bypass, const std::shared_ptr<Bundle>& bundle, VornPanePlugInMgr& manager)
{
    auto dialog = std::make_unique<VornPdeAutomaticPaperTraySelection>();
    dialog->initializePanel(bundle, bypass, &manager);
    for (const auto& [name, control] : dialog->getListKRMQUI()) {
        if (control)
            manager.setKrmqUiToKrmqMgr(control);
    }
    return dialog;
}

// The bypass dialog is for a bypass tray that keeps settings of its own: its
// button is off while the switch says the bypass tray takes the automatic
// tray's, and left alone without the switch. hint as for entryOf.
void enableBypassButton(QPushButton* button, const PlistDict& printOption, const std::size_t* hint = nullptr)
{
    if (!button)
        return;
    // Restoring passes no hint and takes the ordinary look-up; gathering passes the one it has
    // just brought up to date.
    const PlistValue* value = hintedEntry(printOption, kAutoTraySettingToBypass, hint);
    if (!value)
        return;
    setButtonEnabled(button, !flagOf(*value));
}

// The input elements an option control built, in the order it built them.
void appendFocusable(QWidget* widget, std::vector<QWidget*>& chain)
{
    if (!widget)
        return;
    // Only option controls are opened up. Another widget is a leaf: it joins the chain itself if
    // the Tab key can reach it, and its children are not examined.
    if (!qobject_cast<VornKRMQUI*>(widget)) {
        // focusPolicy is a set of bits. Qt::StrongFocus contains the TabFocus bit and passes,
        // while ClickFocus and NoFocus do not, so labels inside an option control stay out of the
        // chain.
        if (widget->focusPolicy() & Qt::TabFocus)
            chain.push_back(widget);
        return;
    }
    for (QWidget* child : widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        appendFocusable(child, chain);
}

// Without the bypass switch its row goes, so the panel keeps no empty band;
// the tab order follows the two columns, as a reader scans them.
void arrangePanelView(QWidget* view, QWidget* bypassSwitch, std::initializer_list<QWidget*> tabOrder)
{
    if (!view)
        return;
    const auto children = view->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // isHidden() is true only for a widget hidden itself. isVisible() would not do here, as it is
    // also false for children of a panel that is not on screen yet.
    if (bypassSwitch && bypassSwitch->isHidden()) {
        const int top = bypassSwitch->y();
        const int below = top + bypassSwitch->height();
        // Finds the top of the nearest shown row below the switch; -1 means none was found, and
        // then nothing moves.
        int next = -1;
        for (QWidget* child : children)
            if (!child->isHidden() && child->y() >= below && (next < 0 || child->y() < next))
                next = child->y();
        if (next > top) {
            // With the switch at y 200 and 24 high, and the next row at 232, the shift is 32: that
            // row lands at 200, where the switch was, and a view 500 high becomes 468.
            const int shift = next - top;
            // Hidden children below the gap move too, so they still line up with their row if they
            // are shown later.
            for (QWidget* child : children)
                if (child->y() >= below)
                    child->move(child->x(), child->y() - shift);
            const int height = view->height() - shift;
            // The minimum has to come down before the resize, because Qt does not make a widget
            // smaller than its minimum. Taking the smaller of the two keeps a lower minimum as it
            // is.
            view->setMinimumHeight(std::min(view->minimumHeight(), height));
            view->resize(view->width(), height);
        }
    }
    std::vector<QWidget*> chain;
    for (QWidget* widget : tabOrder)
        appendFocusable(widget, chain);
    // Qt sets the tab order in pairs, so each call must continue from the widget that ended the
    // one before. A chain of fewer than two widgets needs no call.
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

} // namespace

// Does its work once. If a step throws before m_isInitializedUi is set, the error is logged and a
// later call tries again, reusing the view and the dialogs already made.
void VornDtpuPDEByCocoa::_buildUi()
{
    if (m_isInitializedUi)
        return;
    try {
        if (!m_view && !_loadPanelView())
            return;

        if (m_jobName)
            m_jobName->setText(localizedText("Auto"));
        // The popup is filled first because the state of the delete button depends on the
        // favourite selected in it.
        if (m_favorite) {
            VornFavoritePopup::buildFavoritePopup(m_favorite);
            // The default item stands for no favourite file: nothing to delete.
            if (m_deleteFavoriteButton)
                m_deleteFavoriteButton->setEnabled(!_currentFavoritePath().value_or("").empty());
        }

        m_isHiddenNumCopies = m_panePlugInMgr->isHiddenNumCopies();
        m_isHiddenDuplex = m_panePlugInMgr->isHiddenDuplex();
        m_isHiddenCollate = m_panePlugInMgr->isHiddenCollate();

        const std::shared_ptr<const PlistDict> shared = loadUIDescription(*m_panePlugInMgr);
        const PlistDict& description = *shared;
        // The description decides whether there is a bypass tray. This one answer governs the
        // button, the switch and the second dialog, so they appear or stay away together.
        const bool hasBypass = description.contains(kAutoTraySettingToBypass);
        if (m_bypassPaperTraySelectionButton) {
            m_bypassPaperTraySelectionButton->setText(localizedText("Bypass Tray..."));
            m_bypassPaperTraySelectionButton->setHidden(!hasBypass);
        }
        // Without a bypass tray the switch is neither configured nor registered; it is only
        // hidden, which is what arrangePanelView looks for later.
        if (m_krmq_AutoTraySettingToBypass) {
            m_krmq_AutoTraySettingToBypass->setHidden(!hasBypass);
            if (hasBypass)
                configureControl(m_krmq_AutoTraySettingToBypass, shared, kAutoTraySettingToBypass,
                    m_plugInBundle, *m_panePlugInMgr);
        }
        const std::pair<VornKRMQUI*, const char*> controls[] = {
            { m_krmq_DuplexMode, "DuplexMode" },
            { m_krmq_PagePrintOnCenter, "PagePrintOnCenter" },
            { m_krmq_ColorMode, "ColorMode" },
            { m_krmq_StapleMode, "StapleMode" },
            { m_krmq_Punch_PunchHoles, "Punch_PunchHoles" },
            { m_krmq_Fold, "Fold" },
            { m_krmq_OutputTray, "OutputTray" },
            { m_krmq_OffsetMode, "OffsetMode" },
            { m_krmq_QVInputSlot, "QVInputSlot" },
        };
        // A control that the loaded view does not have is null here, and configureControl passes
        // over it.
        for (const auto& [control, key] : controls)
            configureControl(control, shared, key, m_plugInBundle, *m_panePlugInMgr);

        // The check keeps a second attempt after a failed build from making the dialog, and
        // registering its controls, again.
        if (!m_AutomaticPaperTraySelection)
            m_AutomaticPaperTraySelection = makeTraySelection(false, m_plugInBundle, *m_panePlugInMgr);
        if (hasBypass && !m_BypassPaperTraySelection)
            m_BypassPaperTraySelection = makeTraySelection(true, m_plugInBundle, *m_panePlugInMgr);

        // These three run once the controls of the panel and the dialogs are registered, and
        // before any defaults are collected.
        checkDevice();
        updateOutputTrayList();
        updateInputSlotList();

        // Needs the hidden state of the switch, set above. Null widgets in the list are allowed,
        // since appendFocusable skips them.
        arrangePanelView(m_view, m_krmq_AutoTraySettingToBypass,
            { m_favorite, m_saveFavoriteButton, m_deleteFavoriteButton, m_jobNameButton, m_krmq_QVInputSlot,
                m_automaticPaperTraySelectionButton, m_bypassPaperTraySelectionButton, m_krmq_DuplexMode,
                m_krmq_ColorMode, m_krmq_PagePrintOnCenter, m_krmq_StapleMode, m_krmq_Punch_PunchHoles,
                m_krmq_Fold, m_krmq_OutputTray, m_krmq_OffsetMode, m_krmq_AutoTraySettingToBypass,
                m_showDetailedSettingsButton, m_revertToDefaultSettingsButton });
        // Set before the settings are read again below: _restoreValuesToPane and
        // _gatherValuesFromPane return at once while it is false.
        m_isInitializedUi = true;
        const std::vector<VornKRMQUI*> built
            = panelControls(m_view, m_AutomaticPaperTraySelection.get(), m_BypassPaperTraySelection.get());
        // Both print options are completed, the defaults and the current one; entries they already
        // have are not changed.
        if (m_defaultPrintOption)
            addMissingDefaults(*m_defaultPrintOption, built);
        if (m_printOption)
            addMissingDefaults(*m_printOption, built);
    } catch (const std::exception& e) {
        Log::writef("###Exception:%s while building the panel", e.what());
    } catch (...) {
        Log::write("###Exception while building the panel");
    }
    // Settings restored before the panel existed could not hold its own
    // options, which join the defaults only now: read them again.
    if (m_isInitializedUi && m_restoredBeforeBuilt) {
        // Cleared before the attempt, so a failed restore is logged once and not repeated.
        m_restoredBeforeBuilt = false;
        std::string error;
        if (!restoreValues(&error))
            Log::write("###Error:settings not restored once the panel was built: " + error);
    }
}

// The forced flag is compared instead of isEnabled(), because a button inside a disabled parent
// reports itself disabled without having been told so. If the flag is set and enabled is true, or
// neither holds, the state has to change; otherwise the call ends here.
void setButtonEnabled(QWidget* button, bool enabled)
{
    // Explicitly disabled is what setEnabled(false) leaves behind.
    if (button && button->testAttribute(Qt::WA_ForceDisabled) == enabled)
        button->setEnabled(enabled);
}

// ---- Gathering and restoring ------------------------------------------------

void VornDtpuPDEByCocoa::_gatherValuesFromPane(vorn::PlistDict& printOption)
{
    // Before the panel is built its controls hold no settings, and gathering them would overwrite
    // good entries.
    if (!m_isInitializedUi)
        return;
    // The engine's registrations are checked once, not for every keyword.
    const bool engine = _refreshGatheredControls();
    PanelValueSource source;
    // Without an engine the keyword values are left out, but the dialog fields and the standard
    // controls are still gathered.
    if (engine) {
        source.values = [this](const std::vector<std::string>& names, std::span<const std::string*> values) {
            for (std::size_t slot = 0; slot < values.size(); ++slot)
                values[slot] = _gatheredValue(slot, names[slot]);
        };
    }
    if (VornPdeAutomaticPaperTraySelection* dialog = m_AutomaticPaperTraySelection.get())
        source.automaticField = [dialog](const std::string& name) { return dialog->textFieldString(name); };
    if (VornPdeAutomaticPaperTraySelection* dialog = m_BypassPaperTraySelection.get())
        source.bypassField = [dialog](const std::string& name) { return dialog->textFieldString(name); };
    source.entryPositions = &m_gatheredPositions;
    source.copies = getCopies();
    source.collate = getCollate();
    gatherPanelValues(source, printOption);
    // Runs after gathering so that the button follows the switch's new value. The size test guards
    // the index in case the positions have not been set up.
    enableBypassButton(m_bypassPaperTraySelectionButton, printOption,
        kAutoTraySettingToBypassSlot < m_gatheredPositions.size()
            ? &m_gatheredPositions[kAutoTraySettingToBypassSlot]
            : nullptr);
}

// Must run before _gatheredValue. The cached pointers refer to the engine's lists of controls, so
// a changed registration stamp drops them all; the size test covers the first use. Returns false
// when there is no engine to ask.
bool VornDtpuPDEByCocoa::_refreshGatheredControls()
{
    const VornKRMQMgr* engine = m_panePlugInMgr->krmqMgr();
    if (!engine)
        return false;
    if (m_gatheredStamp != engine->registrationStamp()
        || m_gatheredControls.size() != kSamplePrintModeSlot + 1) {
        m_gatheredControls.assign(kSamplePrintModeSlot + 1, nullptr);
        m_gatheredStamp = engine->registrationStamp();
    }
    return true;
}

const std::string* VornDtpuPDEByCocoa::_gatheredValue(std::size_t slot, const std::string& name)
{
    // Null: not looked up yet; a keyword without controls gets an empty list.
    static const VornKRMQMgr::Controls none;
    // A reference to the cached pointer, so the assignment below fills the cache for the next
    // change.
    const VornKRMQMgr::Controls*& controls = m_gatheredControls[slot];
    if (!controls) {
        const VornKRMQMgr::Controls* found = m_panePlugInMgr->krmqMgr()->controlsFor(name);
        // Pointing at the shared empty list marks the keyword as looked up without result. Storing
        // null would repeat the look-up on each change.
        controls = found ? found : &none;
    }
    // Mostly the first control answers (often the only one): read it
    // without the general walk.
    if (controls->empty())
        return nullptr;
    if (VornKRMQUI* first = controls->front()) {
        if (const std::optional<std::string>& value = first->getStringValue())
            return &*value;
        // A single control without a value settles the matter. With several, or with a null first
        // entry, the general walk decides.
        if (controls->size() == 1)
            return nullptr;
    }
    return VornKRMQMgr::firstValue(*controls);
}

// Does nothing without a print option. The values go through the manager by keyword, not straight
// to the controls, so both the panel and the dialogs are reached.
void VornDtpuPDEByCocoa::_restoreValuesToPane(const std::optional<vorn::PlistDict>& printOption)
{
    if (!m_isInitializedUi || !printOption)
        return;
    const PlistDict& option = *printOption;
    PanelValueSink sink;
    sink.setValue = [this](const std::string& key, const std::optional<std::string>& value) {
        m_panePlugInMgr->setStringValue(value, key);
    };
    sink.updateOldValue = [this](const std::string& key) { m_panePlugInMgr->updateOldValue(key); };
    restorePanelValues(option, sink);
    enableBypassButton(m_bypassPaperTraySelectionButton, option);

    // The standard controls and settings belong to the dialog the panel is shown in.
    if (!m_isMyPluginPDE)
        return;
    setCopies(printOptionString(option, "NumCopies"));
    setQVInputSlot(printOptionString(option, "QVInputSlot"));
    sink.setValue("NumCopies", printOptionString(option, "NumCopies"));
    sink.setValue("QVInputSlot", printOptionString(option, "QVInputSlot"));
    if (!m_printOption)
        return;
    // These are read from m_printOption, not from the option being shown. While the defaults are
    // shown, the current settings' own copies and input slot are the ones stored.
    for (const char* key : { "NumCopies", "InputSlot" }) {
        if (std::optional<std::string> value = printOptionString(*m_printOption, key))
            _storePrintOptionEntry(key, *value);
    }
}

void VornDtpuPDEByCocoa::_updateJobNameUI()
{
    if (!m_jobName)
        return;
    // Both conditions are needed: a specific name that is still empty shows the localized "Auto"
    // instead of a blank label.
    if (m_specificJobNameValue != "Auto" && !m_jobNameValue.empty())
        m_jobName->setText(QString::fromStdString(m_jobNameValue));
    else
        m_jobName->setText(localizedText("Auto"));
}

// ---- Buttons ----------------------------------------------------------------

void VornDtpuPDEByCocoa::clickedSelectPaperTraySelectionButton(int tag)
{
    // Tag 0 means the automatic tray, any other value the bypass tray. Without a bypass tray in
    // the description that dialog is null and the click has no effect.
    VornPdeAutomaticPaperTraySelection* dialog
        = tag == 0 ? m_AutomaticPaperTraySelection.get() : m_BypassPaperTraySelection.get();
    if (!dialog)
        return;
    dialog->modalWindow([this] { automaticPapaerTraySelectionDidEnd(); });
}

// Passed to the dialog as its end callback. The dialog's fields are gathered before the comparison
// with the favourite, which would otherwise see the old settings.
void VornDtpuPDEByCocoa::automaticPapaerTraySelectionDidEnd()
{
    if (m_printOption)
        _gatherValuesFromPane(*m_printOption);
    _checkDifferenceFromCurrentFavorite(false);
}

void VornDtpuPDEByCocoa::clickedShowDetailedSettingsButton()
{
    // Paired with the call at the end of this method, so an early return added in between has to
    // restore the notification too.
    configuringNotification(false);
    std::string error;
    // The restore is tried only if the save succeeded. A failure is logged and the dialog is still
    // opened, with what the panel shows.
    if (!saveValues(&error) || !restoreValues(&error))
        Log::writef("###Error:before the detailed settings: %s", error.c_str());
    if (!m_printOption)
        m_printOption = PlistDict();
    // The print option is created above if needed, because it is dereferenced here and for the
    // dialog.
    _gatherValuesFromPane(*m_printOption);
    m_panePlugInMgr->restorePrintOptionValues(m_printOption);
    sendCommand("DeviceLinkFile");

    // Taken before the dialog is handed the print option, so that leaving it without OK can put
    // the settings back.
    const PlistDict kept = *m_printOption;
    m_panePlugInMgr->willShowAllBundle();
    if (!m_detailedSettingsWinController)
        m_detailedSettingsWinController = VornDetailedSettingsWinController::sharedInstance();
    if (m_detailedSettingsWinController->showAsModalDialog(*m_printOption) == kModalOK) {
        _restoreValuesToPane(m_printOption);
        // Comparing the optional directly makes a missing Collate entry count as false.
        setCollate(printOptionString(*m_printOption, "Collate") == "True");
        _checkDifferenceFromCurrentFavorite(false);
        if (!saveValues(&error))
            Log::writef("###Error:after the detailed settings: %s", error.c_str());
    } else {
        // The controls are first set to the defaults, then the kept settings are put back and
        // handed to the manager. In this order the assignment also undoes anything the restore
        // stored in m_printOption.
        _restoreValuesToPane(m_defaultPrintOption);
        *m_printOption = kept;
        m_panePlugInMgr->restorePrintOptionValues(m_printOption);
    }
    configuringNotification(true);
}

void VornDtpuPDEByCocoa::clickedRevertToDefaultSettings()
{
    const std::optional<std::string> defaultTray
        = m_defaultPrintOption ? printOptionString(*m_defaultPrintOption, "OutputTray") : std::nullopt;
    std::vector<std::string> touched;
    // Remembers which keywords this call reports, for use after gathering; no result counts as an
    // empty list.
    if (defaultTray)
        touched = m_panePlugInMgr->setStringValueWithRestoreConfliction(*defaultTray, "OutputTray")
                      .value_or(std::vector<std::string>());
    _restoreValuesToPane(m_defaultPrintOption);
    // Comes after the defaults are shown, so one-sided printing and collation win over whatever
    // the defaults say about them.
    m_panePlugInMgr->setStringValue(std::string("None"), "DuplexMode");
    setCollate(true);
    if (!m_printOption)
        m_printOption = PlistDict();
    _gatherValuesFromPane(*m_printOption);
    // Gathering covers only the panel's fixed keywords. A reported keyword outside them would keep
    // its old entry, so each one's present value is read back from the manager; one without a
    // value is left as it is.
    for (const std::string& keyword : touched) {
        if (std::optional<std::string> value = m_panePlugInMgr->getStringValueFromKey(keyword))
            m_printOption->set(keyword, PlistValue(*value));
    }
    _checkDifferenceFromCurrentFavorite(true);
}

} // namespace vorn
