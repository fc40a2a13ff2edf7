/*
 * Fits the panel's option controls to what the plug-in manager reports about the printer.
 * checkDevice() goes by the device list and updates the staple, punch and fold pop-ups and the
 * offset control, while the other methods build new output tray and input slot rows from the
 * stacker and feeder lists. A missing or empty stacker or feeder list leaves its control as it
 * was.
 */
#include "pde/VornDtpuPDEByCocoa.h"

#include "controls/VornKRMQUI.h"
#include "device/IOTOptionUpdater.h"

namespace vorn {

namespace {

// Room for the groups of the largest finishing family.
constexpr std::size_t kScratchCapacity = 16;

// An absent list, a value that is not an array and an empty array all give false.
bool isNonEmptyArray(const std::optional<PlistValue>& list)
{
    return list && list->asArray() && !list->asArray()->empty();
}

} // namespace

void VornDtpuPDEByCocoa::checkDevice()
{
    const std::optional<PlistValue> deviceList = m_panePlugInMgr->getDeviceList();
    const auto deviceDict = IOTOptionUpdater::convertArrayToDict(deviceList ? &*deviceList : nullptr);

    IOTOptionUpdater::Groups keyDevices;
    IOTOptionUpdater::Groups keyOptions;
    keyDevices.reserve(kScratchCapacity);
    keyOptions.reserve(kScratchCapacity);

    // The three families share the two lists, so each pop-up is updated before the next call
    // writes to them.
    IOTOptionUpdater::getStapleOptions(keyDevices, keyOptions);
    IOTOptionUpdater::updatePopupButtonComponent(m_krmq_StapleMode, deviceDict, keyDevices, keyOptions);
    IOTOptionUpdater::getPunchOptions(keyDevices, keyOptions);
    IOTOptionUpdater::updatePopupButtonComponent(m_krmq_Punch_PunchHoles, deviceDict, keyDevices, keyOptions);
    IOTOptionUpdater::getFoldOptions(keyDevices, keyOptions);
    IOTOptionUpdater::updatePopupButtonComponent(m_krmq_Fold, deviceDict, keyDevices, keyOptions);

    if (m_krmq_OffsetMode && !IOTOptionUpdater::isEnableWithDict(deviceDict, { "offset" }))
        m_krmq_OffsetMode->setControlHidden(true);
}

void VornDtpuPDEByCocoa::updateOutputTrayList()
{
    const std::optional<PlistValue> stackerList = m_panePlugInMgr->getStackerInfoList();
    if (!isNonEmptyArray(stackerList) || !m_krmq_OutputTray)
        return;
    IOTOptionUpdater::Rows rows;
    IOTOptionUpdater::getOutputTrayArray(rows, &*stackerList);
    // Read before the new rows go in: when updateWithPrintOption() returns false, this value is
    // put back, or the default if there was none.
    const std::optional<std::string> value = m_krmq_OutputTray->getStringValue();
    m_krmq_OutputTray->setPopupButtonArray(rows);
    if (m_panePlugInMgr->krmqMgr()->updateWithPrintOption(*m_krmq_OutputTray))
        return;
    if (value)
        m_krmq_OutputTray->setStringValue(value);
    else
        m_krmq_OutputTray->setDefault();
}

void VornDtpuPDEByCocoa::updateInputSlotList()
{
    const std::optional<PlistValue> feederList = m_panePlugInMgr->getFeederInfoList();
    if (isNonEmptyArray(feederList))
        updateInputSlotList(*feederList);
}

void VornDtpuPDEByCocoa::updateInputSlotList(const PlistValue& feederList)
{
    IOTOptionUpdater::Rows rows;
    IOTOptionUpdater::getInputSlotArray(rows, &feederList, { "0" }, { "25" }, true, false);
    IOTOptionUpdater::updateInputSlotKRMQUI(m_krmq_QVInputSlot, rows, m_panePlugInMgr->krmqMgr());
}

} // namespace vorn
