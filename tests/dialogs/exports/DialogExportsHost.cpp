// A host that knows the extension only as a bundle on disk: it loads the
// bundle's executable with dlopen, looks the dialog functions up by name and
// calls them, pressing the button named on the command line once a dialog
// shows. Prints what the call answered, one "key=value" per line.
//
// dialog_exports_host <bundle> jobname|save|favorite ok|cancel
#include "VornDialogExports.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <dlfcn.h>

namespace {

std::string executableOf(const std::filesystem::path& bundle)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(bundle / "Contents/Linux", ec))
        if (entry.is_regular_file())
            return entry.path().string();
    return {};
}

void print(const char* key, const char* value)
{
    std::printf("%s=%s\n", key, value ? value : "(null)");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <bundle> jobname|save|favorite ok|cancel\n", argv[0]);
        return 64;
    }
    QApplication app(argc, argv);
    const std::string executable = executableOf(argv[1]);
    void* handle = ::dlopen(executable.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "dlopen: %s\n", ::dlerror());
        return 2;
    }
    const std::string what = argv[2];
    const char* buttonName = std::strcmp(argv[3], "ok") == 0 ? "_okButton" : "_cancelButton";

    QTimer press;
    press.setInterval(20);
    QObject::connect(&press, &QTimer::timeout, [buttonName] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(window);
            if (!dialog || !dialog->isVisible())
                continue;
            if (auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(buttonName)))
                button->click();
        }
    });
    press.start();

    if (what == "jobname") {
        auto show = reinterpret_cast<ShowJobNameModalDialogFunc>(::dlsym(handle, "ShowJobNameModalDialog"));
        if (!show)
            return 3;
        char* mode = ::strdup("Input");
        char* escaped = nullptr;
        char* name = ::strdup("say \"hi\"");
        print("result", std::to_string(show(&mode, &escaped, &name)).c_str());
        print("mode", mode);
        print("escaped", escaped);
        print("name", name);
        std::free(mode);
        std::free(escaped);
        std::free(name);
    } else if (what == "save") {
        auto show
            = reinterpret_cast<ShowSaveFavoriteModalDialogFunc>(::dlsym(handle, "ShowSaveFavoriteModalDialog"));
        if (!show)
            return 3;
        char* name = ::strdup("Proofs");
        char* comment = ::strdup("for proofs");
        print("result", std::to_string(show(&name, &comment)).c_str());
        print("name", name);
        print("comment", comment);
        std::free(name);
        std::free(comment);
    } else if (what == "favorite") {
        auto show = reinterpret_cast<ShowFavoriteModalDialogFunc>(::dlsym(handle, "ShowFavoriteModalDialog"));
        if (!show)
            return 3;
        plist_t option = plist_new_dict();
        plist_dict_set_item(option, "PageSize", plist_new_string("A3"));
        print("result", std::to_string(show(nullptr, option)).c_str());
        plist_free(option);
    } else {
        return 64;
    }
    std::fflush(stdout);
    // The bundle stays loaded: its widgets go with the application.
    return 0;
}
