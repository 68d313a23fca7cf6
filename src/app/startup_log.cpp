#include "app/startup_log.h"

Q_LOGGING_CATEGORY(zorva_startup, "zorva.startup", QtWarningMsg)
