// JSON text written by hand: the repl answers in JSON on every build, the
// Windows one included, where no JSON library is at hand. Only what the
// answers need: strings, numbers, booleans, arrays and objects built in order.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace host::json {

// A JSON string literal. Bytes outside printable ASCII travel as \u00XX, so
// a gauge's text that holds any byte still makes valid JSON.
inline std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

inline std::string number(double value)
{
    if (!std::isfinite(value)) {
        return "null";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

inline std::string number(int64_t value)
{
    return std::to_string(value);
}

inline std::string boolean(bool value)
{
    return value ? "true" : "false";
}

// Members or items joined with commas as they are added.
class Builder {
public:
    explicit Builder(char open) : text_(1, open), close_(open == '{' ? '}' : ']') {}

    Builder& member(const std::string& name, const std::string& jsonValue)
    {
        separate();
        text_ += quoted(name) + ":" + jsonValue;
        return *this;
    }
    Builder& item(const std::string& jsonValue)
    {
        separate();
        text_ += jsonValue;
        return *this;
    }
    std::string done() const { return text_ + close_; }

private:
    void separate()
    {
        if (text_.size() > 1) {
            text_ += ',';
        }
    }
    std::string text_;
    char close_;
};

inline Builder object()
{
    return Builder('{');
}
inline Builder array()
{
    return Builder('[');
}

}  // namespace host::json
