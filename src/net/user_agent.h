#pragma once

#include <QByteArray>

namespace zorva {

// "ZORVA/2.4": the user agent of both sessions.
QByteArray user_agent();

}  // namespace zorva
