// One window controller for the process, made on first use and kept (the
// host may show it again at any time). It is never deleted: its widgets
// cannot go once the application object is gone.
#pragma once

namespace vorn {

template <class Controller, class Make> Controller& applicationSingleton(Controller*& instance, Make make)
{
    if (!instance)
        instance = make();
    return *instance;
}

} // namespace vorn
