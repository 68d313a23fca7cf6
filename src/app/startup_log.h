#pragma once

#include <QLoggingCategory>

// Start-up milestones, for scripts that start the program and wait for its
// window. Silent unless turned on: QT_LOGGING_RULES="zorva.startup.info=true".
Q_DECLARE_LOGGING_CATEGORY(zorva_startup)
