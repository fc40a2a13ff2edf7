// Every modal alert of the system goes through this seam: the Qt
// implementation shows message boxes; the scripted one answers from a queue
// and records what was asked (tests, --batch).
#pragma once

#include "platform/vorn_platform_export.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorn {

// Return codes of alert buttons: the first button answers 1000, the second 1001, ...
inline constexpr int kAlertFirstButtonReturn = 1000;
inline constexpr int kAlertSecondButtonReturn = 1001;
inline constexpr int kAlertThirdButtonReturn = 1002;
// Return codes of modal dialogs.
inline constexpr int kModalOK = 1;
inline constexpr int kModalCancel = 0;

enum class AlertStyle { Informational, Warning, Critical };

struct AlertRequest {
    std::string title; // message text
    std::string message; // informative text
    std::vector<std::string> buttons; // in order; empty means one "OK"
    AlertStyle style = AlertStyle::Warning;
};

class VORN_PLATFORM_EXPORT AlertSeam {
public:
    virtual ~AlertSeam() = default;
    // Runs a modal alert; answers kAlertFirstButtonReturn + index of the button.
    virtual int runModal(const AlertRequest& request) = 0;
    // A short beep for refused keystrokes.
    virtual void beep() { }

    // The process-wide seam (the scripted one until something installs another).
    static AlertSeam& current();
    // Installs a seam; answers the previous one so a test can put it back.
    static std::shared_ptr<AlertSeam> install(std::shared_ptr<AlertSeam> seam);
};

// Answers from a queue of button indexes (0 = first button); when the queue is
// empty it answers the fallback index. Records every request.
class VORN_PLATFORM_EXPORT ScriptedAlertSeam : public AlertSeam {
public:
    explicit ScriptedAlertSeam(int fallbackIndex = 0);
    int runModal(const AlertRequest& request) override;
    void beep() override { ++m_beeps; }

    void enqueue(int buttonIndex) { m_answers.push_back(buttonIndex); }
    // Called after each alert with the request and the chosen index (for --batch logging).
    void setListener(std::function<void(const AlertRequest&, int)> listener)
    {
        m_listener = std::move(listener);
    }
    const std::vector<AlertRequest>& requests() const { return m_requests; }
    int beeps() const { return m_beeps; }
    void clear();

private:
    std::deque<int> m_answers;
    int m_fallback;
    int m_beeps = 0;
    std::vector<AlertRequest> m_requests;
    std::function<void(const AlertRequest&, int)> m_listener;
};

} // namespace vorn
