#pragma once

#include <QString>

namespace zorva {

// The class Polish climatology gives a precipitation total by its percentage
// of the normal (Kaczorowska's scale): below 25 "skrajnie suchy", 25–50
// "bardzo suchy", 50–75 "suchy", 75–125 "normalny", 125–150 "wilgotny",
// 150–200 "bardzo wilgotny", above 200 "skrajnie wilgotny". Each class holds
// its lower edge and not its upper one (75 ≤ p < 125 is "normalny"), so 25 is
// "bardzo suchy", 75 "normalny", 125 "wilgotny" and 200 "skrajnie wilgotny".
// The caller passes the percentage as it is printed, so that a printed
// 75.0 % never reads "suchy".
QString precipitation_class(double percent);

}  // namespace zorva
