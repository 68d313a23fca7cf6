#pragma once

#include <string_view>
#include <vector>

namespace zorva {

// The exact texts of the elements of the "data" array of a JSON object, in
// order, as views into `body`: what the weather service sent for each daily
// record, spacing and number spelling included. `body` must be JSON that has
// already been read successfully. When the object names "data" more than
// once the last one counts, as it does when the body is read; no "data", or
// one that is not an array, gives no texts.
std::vector<std::string_view> data_element_texts(std::string_view body);

}  // namespace zorva
