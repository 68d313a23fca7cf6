#include "archive/json_slices.h"

#include <nlohmann/json.hpp>
#include <string>

namespace zorva {
namespace {

// Walks valid JSON without building values. Every step stops at the end of
// the text, so a text that breaks the promise of validity gives wrong spans,
// never a read past the end.
class Scanner {
  public:
    explicit Scanner(std::string_view text) : text_(text) {
        constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        if (text_.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
            pos_ = kByteOrderMark.size();
        }
    }

    // Skips white space, then takes `c` if it comes next.
    bool take(char c) {
        skip_space();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // The next value's text, white space around it excluded.
    std::string_view value() {
        skip_space();
        const std::size_t start = pos_;
        if (pos_ < text_.size()) {
            switch (text_[pos_]) {
                case '"':
                    skip_string();
                    break;
                case '{':
                case '[':
                    skip_nested();
                    break;
                default:
                    skip_scalar();
            }
        }
        return text_.substr(start, pos_ - start);
    }

    // The texts of the next value's elements when it is an array; the value
    // is passed over either way.
    std::vector<std::string_view> elements() {
        std::vector<std::string_view> texts;
        if (!take('[')) {
            value();
            return texts;
        }
        if (take(']')) {
            return texts;
        }
        do {
            texts.push_back(value());
        } while (take(',') && !at_end());
        take(']');
        return texts;
    }

    bool at_end() const { return pos_ >= text_.size(); }

  private:
    void skip_space() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\n' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }

    // From the opening quote to just past the closing one.
    void skip_string() {
        ++pos_;
        while (pos_ < text_.size() && text_[pos_] != '"') {
            pos_ += text_[pos_] == '\\' ? 2 : 1;
        }
        pos_ = std::min(pos_ + 1, text_.size());
    }

    void skip_nested() {
        int depth = 0;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '"') {
                skip_string();
                continue;
            }
            ++pos_;
            if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                return;
            }
        }
    }

    void skip_scalar() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == ',' || c == '}' || c == ']' || c == ' ' || c == '\t' || c == '\n' ||
                c == '\r') {
                return;
            }
            ++pos_;
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// A member name token read: escaped spellings such as "\u0064ata" name the
// same member as "data".
std::string key_name(std::string_view key_token) {
    if (key_token.find('\\') == std::string_view::npos) {
        return std::string(key_token.substr(1, key_token.size() >= 2 ? key_token.size() - 2 : 0));
    }
    const nlohmann::json name = nlohmann::json::parse(key_token, nullptr, false);
    return name.is_string() ? name.get<std::string>() : std::string();
}

bool names_data(std::string_view key_token) {
    return key_name(key_token) == "data";
}

}  // namespace

std::vector<std::string_view> data_element_texts(std::string_view body) {
    Scanner scanner(body);
    std::vector<std::string_view> texts;
    if (!scanner.take('{') || scanner.take('}')) {
        return texts;
    }
    do {
        const std::string_view key = scanner.value();
        scanner.take(':');
        if (names_data(key)) {
            texts = scanner.elements();
        } else {
            scanner.value();
        }
    } while (scanner.take(',') && !scanner.at_end());
    return texts;
}

std::vector<std::pair<std::string, std::string_view>> object_member_texts(std::string_view object) {
    Scanner scanner(object);
    std::vector<std::pair<std::string, std::string_view>> members;
    if (!scanner.take('{') || scanner.take('}')) {
        return members;
    }
    do {
        std::string name = key_name(scanner.value());
        scanner.take(':');
        members.emplace_back(std::move(name), scanner.value());
    } while (scanner.take(',') && !scanner.at_end());
    return members;
}

}  // namespace zorva
