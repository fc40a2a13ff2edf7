/*
 * Keeps one process-wide handler that install swaps and awakeFromInterfaceFile runs, with
 * Suspension as a scoped swap on top.
 */
#include "platform/qt/ApplicationAwakeHook.h"

#include <utility>

namespace vorn {

namespace {

ApplicationAwakeHook::Handler& installedHandler()
{
    static ApplicationAwakeHook::Handler handler;
    return handler;
}

} // namespace

ApplicationAwakeHook::Handler ApplicationAwakeHook::install(Handler handler)
{
    return std::exchange(installedHandler(), std::move(handler));
}

bool ApplicationAwakeHook::isInstalled()
{
    return static_cast<bool>(installedHandler());
}

void ApplicationAwakeHook::awakeFromInterfaceFile(QObject* object)
{
    // A copy, so a handler that installs another one runs to its end.
    const Handler handler = installedHandler();
    if (handler)
        handler(object);
}

ApplicationAwakeHook::Suspension::Suspension()
    : m_previous(install([](QObject*) {}))
{
}

ApplicationAwakeHook::Suspension::~Suspension()
{
    // Overwrites whatever was installed meanwhile, so nested suspensions have to end in reverse
    // order.
    install(std::move(m_previous));
}

} // namespace vorn
