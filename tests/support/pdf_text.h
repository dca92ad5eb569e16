// The text of a PDF as pdftotext reads it, one string per page, or word by word with where each
// word stands on its page.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace zr::testing {

inline std::vector<std::string> PdfPages(const std::filesystem::path& pdf) {
    std::string text;
    if (FILE* pipe = ::popen(("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
        ::pclose(pipe);
    }
    std::vector<std::string> pages(1);
    for (const char c : text) {
        if (c == '\f') pages.emplace_back();
        else pages.back() += c;
    }
    if (pages.back().empty()) pages.pop_back();
    return pages;
}

// Runs of blanks made one, so that a value is found whatever the columns' spacing.
inline std::string Squeezed(const std::string& text) {
    std::string out;
    for (const char c : text)
        if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
    return out;
}

// A word of a PDF page and its box, in points from the page's top left corner.
struct PdfWord {
    std::string text;
    double left, top, right, bottom;
};
struct PdfPage {
    double width = 0, height = 0;
    std::vector<PdfWord> words;
};

inline std::vector<PdfPage> PdfWords(const std::filesystem::path& pdf) {
    std::string html;
    if (FILE* pipe = ::popen(("pdftotext -bbox '" + pdf.string() + "' - 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) html.append(buffer, got);
        ::pclose(pipe);
    }
    const auto number = [&](std::size_t at, const char* name) {
        const auto start = html.find(std::string(name) + "=\"", at) + std::string(name).size() + 2;
        return std::stod(html.substr(start, html.find('"', start) - start));
    };
    const auto unescaped = [](std::string text) {
        for (const auto& [entity, c] : {std::pair{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}})
            for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
                text.replace(at, std::string(entity).size(), c);
        return text;
    };
    std::vector<PdfPage> pages;
    for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
        if (html.compare(at, 6, "<page ") == 0) {
            pages.push_back({number(at, "width"), number(at, "height"), {}});
        } else if (html.compare(at, 6, "<word ") == 0 && !pages.empty()) {
            const auto start = html.find('>', at) + 1;
            pages.back().words.push_back({unescaped(html.substr(start, html.find("</word>", start) - start)),
                                          number(at, "xMin"), number(at, "yMin"), number(at, "xMax"),
                                          number(at, "yMax")});
        }
    }
    return pages;
}

}  // namespace zr::testing
