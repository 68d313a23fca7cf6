#include <QMainWindow>

#include "app/quit_signals.h"
#include "app/zorva_app.h"

int main() {
    zorva::ZorvaApp app;
    zorva::close_on_termination_signals(app.root);
    app.run();
    return 0;
}
