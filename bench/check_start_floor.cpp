// The floor of the start check: an empty main window with a menu bar, in a program linked with Qt Widgets
// alone, reporting as the program's start does (see check_start.cpp).
#include "StartWatch.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ShowWatch watch([](QObject* o) { return qobject_cast<QMainWindow*>(o) != nullptr; });
    app.installEventFilter(&watch);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"));
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}
