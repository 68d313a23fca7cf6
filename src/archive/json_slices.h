#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorva {

// The exact texts of the elements of the "data" array of a JSON object, in
// order, as views into `body`: what the weather service sent for each daily
// record, spacing and number spelling included. `body` must be JSON that has
// already been read successfully. When the object names "data" more than
// once the last one counts, as it does when the body is read; no "data", or
// one that is not an array, gives no texts.
std::vector<std::string_view> data_element_texts(std::string_view body);

// The members of the JSON object `object` in order: each name as read
// (escapes resolved) with the exact text of its value, so 12 and 12.0, or
// 1.50 and 1.5, stay apart. `object` must be JSON that has already been read
// successfully; anything but an object gives no members.
std::vector<std::pair<std::string, std::string_view>> object_member_texts(std::string_view object);

}  // namespace zorva
