// The baseline of the print process benchmark: a plain Qt program that makes
// the given numbers of plain widgets of the given kinds in one window, as the
// print dialog host makes them, lays the window out as a dialog is laid out
// before it shows (which measures its texts), and quits.
//   vorn-plain-widgets KIND COUNT [KIND COUNT]...
#include "PlainWidgetKinds.h"

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    for (int i = 1; i + 1 < argc; i += 2) {
        const int count = std::atoi(argv[i + 1]);
        for (int n = 0; n < count; ++n) {
            if (!vorn::bench::makePlainWidget(argv[i], layout)) {
                std::fprintf(stderr, "vorn-plain-widgets: no plain widget of kind %s\n", argv[i]);
                return 1;
            }
        }
    }
    window.adjustSize();
    QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
