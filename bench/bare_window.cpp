// The yardstick of the idle-memory benchmark: a bare Qt main window of a
// given size, shown and left idle, as little as a Qt program with a window is.
//
//   build/bench/bare_window WIDTH HEIGHT

#include <QApplication>
#include <QMainWindow>
#include <cstdlib>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    if (argc > 2) {
        window.resize(std::atoi(argv[1]), std::atoi(argv[2]));
    }
    window.show();
    return QApplication::exec();
}
