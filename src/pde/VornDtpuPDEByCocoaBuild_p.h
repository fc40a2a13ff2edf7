// The main panel's values between its controls and a print option: the
// controller hands in where values come from and go to.
#pragma once

#include "platform/PlistValue.h"

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace vorn {

class VornKRMQUI;
class VornPdeAutomaticPaperTraySelection;

// A print option entry as the controls take it: strings as they are,
// booleans as "True"/"False", integers as decimal text; none otherwise.
std::optional<std::string> printOptionString(const PlistDict& printOption, std::string_view key);
// A flag entry: a boolean, "True", or a non-zero integer (favourite files
// store 1/0); false when absent.
bool printOptionFlag(const PlistDict& printOption, std::string_view key);

// How many main keywords the panel gathers (slots 0 to this, exclusive).
extern const std::size_t kGatheredKeywordCount;
// The place after them, kept for the sample print mode that a change copies.
extern const std::size_t kSamplePrintModeSlot;

struct PanelValueSource {
    // The text need last only until the next call.
    using Lookup = std::function<const std::string*(const std::string&)>;
    // The rule engine's values for the main keywords the panel gathers, all
    // at once: values[slot] for names[slot], null for one it has none for.
    // A source may keep what it looked up for a keyword by its slot. The
    // texts need last only until the next call.
    std::function<void(const std::vector<std::string>& names, std::span<const std::string*> values)> values;
    // The tray dialogs' free-text and numeric fields by control name; none
    // for a field the dialog lacks (or no dialog).
    Lookup automaticField;
    Lookup bypassField;
    // The standard Copies & Pages controls.
    std::optional<std::string> copies;
    std::optional<std::string> collate;
    // Where each gathered entry was in the print option, kept up to date by
    // gathering: a hint that spares most look-ups. May be null.
    std::vector<std::size_t>* entryPositions = nullptr;
};

// Gathers the panel's own entries, the tray dialogs' attributes and the
// standard controls into printOption; a keyword without a value is left out.
void gatherPanelValues(const PanelValueSource& source, PlistDict& printOption);

struct PanelValueSink {
    std::function<void(const std::string& key, const std::optional<std::string>& value)> setValue;
    std::function<void(const std::string& key)> updateOldValue;
};

// Shows printOption on the panel's controls and the tray dialogs (the
// standard controls excepted), in the order the rules expect.
void restorePanelValues(const PlistDict& printOption, const PanelValueSink& sink);

// The option controls that building the panel configured: its own and the
// tray dialogs'.
std::vector<VornKRMQUI*> panelControls(QWidget* view, const VornPdeAutomaticPaperTraySelection* automatic,
    const VornPdeAutomaticPaperTraySelection* bypass);

// The panes of the panes tree need not carry the panel's options, so the
// manager's defaults, taken before the panel is built, may lack them: each
// control's description default fills a main keyword that printOption lacks.
void addMissingDefaults(PlistDict& printOption, const std::vector<VornKRMQUI*>& controls);

// Enables or disables a button of the panel as it is told; one already so is
// left alone: every change re-applies these, and Qt redoes the whole
// enabling walk of a widget even when its state stays.
void setButtonEnabled(QWidget* button, bool enabled);

} // namespace vorn
