/*
 * Holds one process-wide alert handler, by default a scripted one that records each request and
 * answers from a queue, or with a fixed fallback index once the queue is empty.
 */
#include "platform/AlertSeam.h"

#include <mutex>

namespace vorn {

namespace {

std::shared_ptr<AlertSeam>& currentSeam()
{
    static std::shared_ptr<AlertSeam> seam = std::make_shared<ScriptedAlertSeam>();
    return seam;
}

} // namespace

AlertSeam& AlertSeam::current()
{
    return *currentSeam();
}

std::shared_ptr<AlertSeam> AlertSeam::install(std::shared_ptr<AlertSeam> seam)
{
    if (!seam)
        seam = std::make_shared<ScriptedAlertSeam>();
    // Moving empties the slot until the next line refills it; the caller can reinstall the
    // returned seam later.
    std::shared_ptr<AlertSeam> previous = std::move(currentSeam());
    currentSeam() = std::move(seam);
    return previous;
}

ScriptedAlertSeam::ScriptedAlertSeam(int fallbackIndex)
    : m_fallback(fallbackIndex)
{
}

int ScriptedAlertSeam::runModal(const AlertRequest& request)
{
    m_requests.push_back(request);
    int index = m_fallback;
    if (!m_answers.empty()) {
        index = m_answers.front();
        m_answers.pop_front();
    }
    const int buttonCount = request.buttons.empty() ? 1 : static_cast<int>(request.buttons.size());
    // An out-of-range answer becomes the last button: with two buttons, 5 or -1 gives 1.
    if (index < 0 || index >= buttonCount)
        index = buttonCount - 1;
    if (m_listener)
        m_listener(request, index);
    return kAlertFirstButtonReturn + index;
}

// The listener and the fallback index stay as they were.
void ScriptedAlertSeam::clear()
{
    m_answers.clear();
    m_requests.clear();
    m_beeps = 0;
}

} // namespace vorn
