#include "pde/VornDtpuPDEByCocoa.h"

#include "controls/VornKRMQUI.h"
#include "dialogs/VornDetailedSettingsWinController.h"
#include "formatters/VornTicketEscaping.h"
#include "platform/Log.h"
#include "ppd/VornPpdFile.h"
#include "ppd/conversion/VornPrintOptionConverter.h"

#include <cups/ppd.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <array>
#include <cmath>
#include <exception>
#include <functional>
#include <string_view>

namespace vorn {

namespace {

constexpr const char* kInputSlotKey = "QVInputSlot";
constexpr const char* kCollateAction = "collatedSelected:";
constexpr const char* kTwoSidedAction = "twoSidedSelected:";

struct Frame {
    int x, y, width, height;
    bool operator==(const Frame&) const = default;
};

// The copies field's frame in the versions of the print dialog that place it
// differently.
constexpr std::array<Frame, 4> kCopiesFieldFrames { {
    { 95, 4, 70, 22 },
    { 95, 4, 50, 22 },
    { 101, 4, 60, 22 },
    { 92, 4, 60, 22 },
} };

// Frame in points with the origin at the bottom left of the parent.
Frame cocoaFrame(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    const int parentHeight = parent ? parent->height() : 0;
    return { widget->x(), parentHeight - (widget->y() + widget->height()), widget->width(),
        widget->height() };
}

// The exact classes that stand for a plain button, a text field, a view and a
// box; subclasses (the option controls among them) are not the dialog's own.
bool isButtonClass(std::string_view name)
{
    return name == "QPushButton" || name == "QCheckBox" || name == "QRadioButton";
}

// Settings are read and written only on a host with constraint handling.
PrintSettings* hostPrintSettings(PrintHostCallback* callback, bool useConstraintHandling)
{
    return useConstraintHandling && callback ? callback->printSettings() : nullptr;
}

// The text stored for a print-option value; nullopt for a value that has no
// text form (an array, a dictionary, ...).
std::optional<std::string> ticketText(const PlistValue& value)
{
    if (const PlistString* text = value.asString())
        return text->str();
    if (const bool* flag = value.asBoolean())
        return std::string(*flag ? "True" : "False");
    if (const std::int64_t* number = value.asInteger())
        return std::to_string(*number);
    return std::nullopt;
}

std::string joined(const std::vector<std::string>& keys)
{
    std::string text;
    for (const std::string& key : keys)
        text += (text.empty() ? "" : ", ") + key;
    return text;
}

// Reads every keyword of a canonical print option from its custom entry, or
// else from the marked choice of the printer's PPD, counting each value read
// as it comes, so that a stop part-way still counts them. Keywords the panel's PPD knows but the printer's
// lacks keep their defaults, and are named in one log line.
void readSettingsOfDefaults(PlistDict& printOption, const VornPpdFile* ppd, VornPanePlugInMgr& manager,
    const std::function<bool(const std::string&, std::string*)>& customEntry, std::size_t& valuesRead)
{
    std::vector<std::string> notInPrinterPpd;
    for (const std::string& mainKeyword : printOption.keys()) {
        std::string value;
        if (customEntry(mainKeyword, &value)) {
            printOption.set(mainKeyword, PlistValue(value));
            ++valuesRead;
            continue;
        }
        PlistValue marked = ppd ? ppd->findMarkedChoice(mainKeyword) : PlistValue();
        if (!marked.isNone()) {
            printOption.set(mainKeyword, std::move(marked));
            ++valuesRead;
        } else if (ppd && !ppd->isExists(mainKeyword) && manager.isExistsInPpd(mainKeyword, std::nullopt)) {
            notInPrinterPpd.push_back(mainKeyword);
        }
    }
    if (!notInPrinterPpd.empty())
        Log::write("###Warning:the printer's PPD has no option " + joined(notInPrinterPpd)
            + "; their defaults are kept");
}

constexpr const char* kPrintPaperSizeType = "ChgPrintPaperSizeType";
constexpr const char* kPrintPaperLength = "ChgPrintPaperSizeLength";
constexpr const char* kPrintPaperWidth = "ChgPrintPaperSizeWidth";

// The print paper's lengths describe the sheet only while its size is
// changed; otherwise the job is printed on its own paper.
bool changesPrintPaperSize(const PlistDict& printOption)
{
    const PlistValue* type = printOption.find(kPrintPaperSizeType);
    const std::optional<std::string> text = type ? ticketText(*type) : std::nullopt;
    return text && !text->empty() && *text != "NoChange";
}

std::optional<PlistValue> copyOf(const PlistDict& printOption, const char* mainKeyword)
{
    const PlistValue* value = printOption.find(mainKeyword);
    return value ? std::optional<PlistValue>(*value) : std::nullopt;
}

void setOrRemove(PlistDict& printOption, const char* mainKeyword, const std::optional<PlistValue>& value)
{
    if (value)
        printOption.set(mainKeyword, *value);
    else
        printOption.remove(mainKeyword);
}

struct PrintPaperLengths {
    std::optional<PlistValue> length, width;
};

PrintPaperLengths printPaperLengthsOf(const PlistDict& printOption)
{
    return { copyOf(printOption, kPrintPaperLength), copyOf(printOption, kPrintPaperWidth) };
}

void putPrintPaperLengths(PlistDict& printOption, const PrintPaperLengths& lengths)
{
    setOrRemove(printOption, kPrintPaperLength, lengths.length);
    setOrRemove(printOption, kPrintPaperWidth, lengths.width);
}

// The crease positions are mirrored against the print paper's length: with
// its size unchanged that is the length of the job's paper (nullopt when the
// printer's PPD marks no size it describes: the creases are not mirrored).
void mirrorCreasesOnJobPaper(PlistDict& printOption, const std::optional<std::string>& length)
{
    setOrRemove(printOption, kPrintPaperLength,
        length ? std::optional<PlistValue>(PlistValue(*length)) : std::nullopt);
}

// Length (feed direction) of a page size of the PPD in points, of the one
// marked now for an empty name; nullopt for a size the PPD does not describe.
std::optional<double> paperLengthOf(ppd_file_t* ppd, const std::string& pageSize)
{
    if (!ppd)
        return std::nullopt;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const ppd_size_t* size = ppdPageSize(ppd, pageSize.empty() ? nullptr : pageSize.c_str());
#pragma GCC diagnostic pop
    if (!size || !(size->length > 0))
        return std::nullopt;
    return double(size->length);
}

// The length of the job's paper (the print option's page size, else the one
// the printer's PPD marks), in millimetres as the print option holds
// lengths; points are 200 CEP units.
std::optional<std::string> jobPaperLength(const VornPpdFile* ppd, const PlistDict& printOption)
{
    ppd_file_t* record = ppd ? ppd->ppdFile() : nullptr;
    const PlistValue* pageSize = printOption.find("PageSize");
    const std::optional<std::string> name = pageSize ? ticketText(*pageSize) : std::nullopt;
    std::optional<double> points = name ? paperLengthOf(record, *name) : std::nullopt;
    if (!points)
        points = paperLengthOf(record, std::string());
    if (!points)
        return std::nullopt;
    return VornPrintOptionConverter::convertCepToMm(std::to_string(std::llround(*points * 200.0)));
}

const char* reasonOf(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

} // namespace

int VornDtpuPDEByCocoa::_customTicketSetString(
    const std::string& key, const std::optional<std::string>& value)
{
    if (key.empty())
        return kStatusParamErr;
    PrintSettings* settings = hostPrintSettings(m_pdePluginCallbackObject, m_useConstraintHandling);
    if (!settings)
        return kStatusParamErr;
    settings->setValue(kCustomTicketPrefix + key,
        value ? std::optional<std::string>(escapeTicketValue(*value)) : std::nullopt);
    return kStatusNoErr;
}

int VornDtpuPDEByCocoa::_customTicketGetString(const std::string& key, std::string* value)
{
    if (key.empty())
        return kStatusParamErr;
    PrintSettings* settings = hostPrintSettings(m_pdePluginCallbackObject, m_useConstraintHandling);
    if (!settings)
        return kStatusParamErr;
    const std::optional<std::string> stored = settings->value(kCustomTicketPrefix + key);
    if (!stored)
        return kStatusKeyNotFound;
    if (const std::optional<std::size_t> at = findBrokenTicketEscape(*stored))
        Log::writef("###Warning:print setting %s has a broken escape at byte %zu; read as it stands",
            key.c_str(), *at);
    if (value)
        *value = unEscapeTicketValue(*stored);
    return kStatusNoErr;
}

void VornDtpuPDEByCocoa::_storePrintOptionEntry(const std::string& mainKeyword, const std::string& value)
{
    if (!m_useConstraintHandling || !m_pdePluginCallbackObject)
        return;
    if (m_panePlugInMgr->isExistsInPpd(mainKeyword, value)) {
        m_pdePluginCallbackObject->willChangePPDOptionKeyValue(mainKeyword, value);
        PrintSettings* settings = hostPrintSettings(m_pdePluginCallbackObject, true);
        if (settings && settings->value(kCustomTicketPrefix + mainKeyword))
            _customTicketSetString(mainKeyword, std::nullopt);
        return;
    }
    _customTicketSetString(mainKeyword, value);
    if (!m_panePlugInMgr->isExistsInPpd(mainKeyword, std::nullopt) || !m_defaultPrintOption)
        return;
    // The PPD choice must not contradict the custom value: the default stands in.
    const PlistValue* fallback = m_defaultPrintOption->find(mainKeyword);
    const std::optional<std::string> choice = fallback ? ticketText(*fallback) : std::nullopt;
    if (choice && m_panePlugInMgr->isExistsInPpd(mainKeyword, *choice))
        m_pdePluginCallbackObject->willChangePPDOptionKeyValue(mainKeyword, *choice);
}

bool VornDtpuPDEByCocoa::saveValues(std::string* error)
{
    std::exception_ptr failure;
    std::vector<std::string> unencoded;
    std::optional<PlistDict> internal;
    bool settingsMissing = false;
    try {
        settingsMissing = m_useConstraintHandling && !hostPrintSettings(m_pdePluginCallbackObject, true);
        _customTicketSetString("QVSpecificJobName", m_specificJobNameValue);
        _customTicketSetString("JobName", m_escapedJobNameValue);
        // The default item has no path: an earlier favourite name stays.
        if (m_favorite && m_favorite->currentIndex() >= 0) {
            const std::string path = m_favorite->currentData().toString().toStdString();
            if (!path.empty())
                _customTicketSetString("FavoriteName", path);
        }
        _customTicketSetString("ProfilePath", m_selectedProfilePath);

        if (m_printOption) {
            PlistDict& printOption = *m_printOption;
            if (m_detailedSettingsWinController)
                m_detailedSettingsWinController->reformatPrintOption(printOption);
            _gatherValuesFromPane(printOption);
            internal = printOption;
            // The print paper's lengths reach the filter only while its size
            // is changed.
            const bool onJobPaper = !changesPrintPaperSize(printOption);
            const PrintPaperLengths internalLengths = printPaperLengthsOf(printOption);
            if (onJobPaper) {
                mirrorCreasesOnJobPaper(printOption, jobPaperLength(_PPD(), printOption));
                printOption.remove(kPrintPaperWidth);
            }
            unencoded = VornPrintOptionConverter::convertToCanonicalPpdKeyword(printOption, true);
            std::optional<PlistValue> canonicalLength;
            if (onJobPaper) {
                canonicalLength = copyOf(printOption, kPrintPaperLength);
                printOption.remove(kPrintPaperLength);
                _customTicketSetString(kPrintPaperLength, std::nullopt);
                _customTicketSetString(kPrintPaperWidth, std::nullopt);
            }
            for (const auto& [mainKeyword, value] : printOption) {
                const std::optional<std::string> text = ticketText(value);
                if (!text) {
                    Log::writef("###Error:print option %s holds no text; not saved", mainKeyword.c_str());
                    continue;
                }
                _storePrintOptionEntry(mainKeyword, *text);
            }
            // Back to the internal form with the length the creases were
            // mirrored against; a changed size kept its own throughout.
            if (onJobPaper)
                setOrRemove(printOption, kPrintPaperLength, canonicalLength);
            VornPrintOptionConverter::convertToInternalPpdKeyword(printOption);
            if (onJobPaper)
                putPrintPaperLengths(printOption, internalLengths);
            internal.reset();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // A stop between the two conversions must not leave the canonical form behind.
    if (internal && m_printOption)
        *m_printOption = std::move(*internal);

    std::string reason;
    if (failure)
        reason = std::string("saving the print settings stopped: ") + reasonOf(failure);
    else if (settingsMissing)
        reason = "the print dialog gave no print settings to save the options in";
    else if (!unencoded.empty() && m_useConstraintHandling) // only a job that carries settings misses it
        reason = "the password of " + joined(unencoded) + " could not be encoded";
    if (reason.empty())
        return true;
    Log::write("###Error:" + reason);
    if (error)
        *error = reason;
    return false;
}

bool VornDtpuPDEByCocoa::restoreValues(std::string* error)
{
    m_restoredBeforeBuilt = !m_isInitializedUi;
    std::size_t valuesRead = 0;
    std::vector<std::string> reasons;
    try {
        _setDefaults();
        _restoreValuesToPane(m_defaultPrintOption);
        if (m_useConstraintHandling && !hostPrintSettings(m_pdePluginCallbackObject, true))
            reasons.emplace_back("the print dialog gave no print settings to restore from");

        if (m_printOption) {
            PlistDict& printOption = *m_printOption;
            bool canonical = false;
            try {
                if (!changesPrintPaperSize(printOption))
                    mirrorCreasesOnJobPaper(printOption, jobPaperLength(_PPD(), printOption));
                VornPrintOptionConverter::convertToCanonicalPpdKeyword(printOption, true);
                canonical = true;
                readSettingsOfDefaults(
                    printOption, _PPD(), *m_panePlugInMgr,
                    [this](const std::string& key, std::string* value) {
                        return _customTicketGetString(key, value) == kStatusNoErr;
                    },
                    valuesRead);
                // Saved on the job's own paper: the creases were mirrored
                // against its length, and the print paper's lengths are the
                // defaults again.
                const bool onJobPaper = !changesPrintPaperSize(printOption);
                if (onJobPaper) {
                    const std::optional<std::string> jobLength = jobPaperLength(_PPD(), printOption);
                    mirrorCreasesOnJobPaper(printOption,
                        jobLength
                            ? std::optional<std::string>(VornPrintOptionConverter::convertMmToCep(*jobLength))
                            : std::nullopt);
                }
                VornPrintOptionConverter::convertToInternalPpdKeyword(printOption);
                if (onJobPaper) {
                    putPrintPaperLengths(printOption,
                        m_defaultPrintOption ? printPaperLengthsOf(*m_defaultPrintOption)
                                             : PrintPaperLengths());
                }
                canonical = false;
            } catch (...) {
                reasons.emplace_back(
                    std::string("reading the print settings stopped: ") + reasonOf(std::current_exception()));
                if (canonical)
                    VornPrintOptionConverter::convertToInternalPpdKeyword(printOption);
            }
            m_panePlugInMgr->restorePrintOptionValues(m_printOption);
        }

        try {
            std::string value;
            if (_customTicketGetString("QVSpecificJobName", &value) == kStatusNoErr) {
                m_specificJobNameValue = value;
                ++valuesRead;
            }
            if (_customTicketGetString("JobName", &value) == kStatusNoErr) {
                m_escapedJobNameValue = value;
                m_jobNameValue = value;
                ++valuesRead;
            }
            if (_customTicketGetString("FavoriteName", &value) == kStatusNoErr) {
                ++valuesRead;
                _selectRestoredFavorite(value);
            }
            if (_customTicketGetString("ProfilePath", &value) == kStatusNoErr) {
                m_selectedProfilePath = value;
                ++valuesRead;
            }
        } catch (...) {
            reasons.emplace_back(
                std::string("reading the print settings stopped: ") + reasonOf(std::current_exception()));
        }
        _updateJobNameUI();
        _restoreValuesToPane(m_printOption);
        _checkDifferenceFromCurrentFavorite(true);
    } catch (...) {
        reasons.emplace_back(std::string("restoring stopped: ") + reasonOf(std::current_exception()));
    }

    if (reasons.empty())
        return true;
    const std::string reason = reasons.front();
    for (const std::string& each : reasons)
        Log::write("###Error:" + each + (valuesRead ? "; what was read is kept" : ""));
    if (valuesRead)
        return true;
    if (error)
        *error = reason;
    return false;
}

void VornDtpuPDEByCocoa::setQVInputSlot(const std::optional<std::string>& inputSlot)
{
    if (!inputSlot)
        return;
    if (PrintSettings* settings = hostPrintSettings(m_pdePluginCallbackObject, m_useConstraintHandling))
        settings->setValue(kInputSlotKey, *inputSlot);
}

namespace {

// The window that holds the panel, when the panel is in one of the host's.
QWidget* hostWindowOf(QWidget* control, QWidget* panelView)
{
    if (!control)
        return nullptr;
    QWidget* window = control->window();
    return window == control || window == panelView ? nullptr : window;
}

} // namespace

std::optional<std::string> VornDtpuPDEByCocoa::getCopies()
{
    if (m_isHiddenNumCopies)
        return std::nullopt;
    auto* field = qobject_cast<QLineEdit*>(
        getCocoaPDEsControl(hostWindowOf(m_krmq_PagePrintOnCenter, m_view), "NumCopies"));
    if (!field)
        return std::nullopt;
    return field->text().toStdString();
}

void VornDtpuPDEByCocoa::setCopies(const std::optional<std::string>& copies)
{
    if (m_isHiddenNumCopies || !copies)
        return;
    auto* field = qobject_cast<QLineEdit*>(
        getCocoaPDEsControl(hostWindowOf(m_krmq_PagePrintOnCenter, m_view), "NumCopies"));
    // Setting the text tells the field's owner, as the field's action would.
    if (field)
        field->setText(QString::fromStdString(*copies));
}

std::optional<std::string> VornDtpuPDEByCocoa::getCollate()
{
    if (m_isHiddenCollate)
        return std::nullopt;
    PrintSettings* settings = hostPrintSettings(m_pdePluginCallbackObject, m_useConstraintHandling);
    if (!settings)
        return std::nullopt;
    return std::string(settings->collate() ? "True" : "False");
}

void VornDtpuPDEByCocoa::setCollate(bool collate)
{
    if (m_isHiddenCollate)
        return;
    if (PrintSettings* settings = hostPrintSettings(m_pdePluginCallbackObject, m_useConstraintHandling))
        settings->setCollate(collate);
    auto* box = qobject_cast<QAbstractButton*>(
        getCocoaPDEsControl(hostWindowOf(m_krmq_PagePrintOnCenter, m_view), "Collate"));
    if (box)
        box->setChecked(collate);
}

QWidget* VornDtpuPDEByCocoa::getCocoaPDEsControl(QWidget* view, const std::string& key)
{
    if (!view)
        return nullptr;
    for (QObject* child : view->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget)
            continue;
        const std::string_view className = widget->metaObject()->className();
        const std::string action = widget->objectName().toStdString();
        if (isButtonClass(className)) {
            if ((key == "Collate" && action == kCollateAction)
                || (key == "DuplexMode" && action == kTwoSidedAction))
                return widget;
        } else if (className == "QLineEdit") {
            if (key == "NumCopies")
                for (const Frame& frame : kCopiesFieldFrames)
                    if (cocoaFrame(widget) == frame)
                        return widget;
        } else if (className == "QWidget" || className == "QGroupBox") {
            if (QWidget* found = getCocoaPDEsControl(widget, key))
                return found;
        }
    }
    return nullptr;
}

} // namespace vorn
