#include "app/zorva_app.h"

int main() {
    zorva::ZorvaApp app;
    app.run();
    return 0;
}
