// Small text helpers of the readers: blanks taken off, lower case, words.
#pragma once

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::importer {

inline std::string trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return std::string(s);
}

inline std::string lower(std::string_view s) {
    std::string r;
    for (char c : s) r += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// The words of a line, separated by blanks (and by commas, when `commas`).
inline std::vector<std::string> words(std::string_view line, bool commas = false) {
    std::vector<std::string> out;
    std::string w;
    for (char c : line) {
        if (std::isspace(static_cast<unsigned char>(c)) || (commas && c == ',')) {
            if (!w.empty()) out.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty()) out.push_back(w);
    return out;
}

}  // namespace corvane::importer
