/*
 * Turns a roster CSV file into a Roster of column keys and unit rows. ReadRoster reads the file's
 * bytes, ParseRoster picks the separator from the header line, ParseCsv drops a UTF-8 mark and
 * splits the text into rows that remember their starting line, and RosterOfRows checks the header
 * and then every unit row against it. Each step stops at its first failure and returns a
 * TableError with a line and a column, 0 where there is none, which DescribeTableError prefixes
 * with the file's path. CsvLine writes cells back in the comma-separated, quoted form the reader
 * takes in.
 */
#include "roster.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "image_fields.h"
#include "keyed_edits.h"
#include "printable_text.h"
#include "unit_name.h"

namespace zr {

namespace {

// Dropped by ParseCsv, so that the mark does not end up as part of the first column's name.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

std::string Lowercase(std::string_view text) {
    std::string lower(text);
    // Each byte goes through unsigned char, so bytes above 127 never reach tolower as negative
    // values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

// Reads the CSV text one character at a time, counting lines as it goes.
class CsvReader {
public:
    CsvReader(std::string_view text, char separator) : text_(text), separator_(separator) {}

    // Reads row after row until the text runs out. Each row keeps the line it starts on, and line_
    // also counts line ends inside quoted cells, so later rows keep their true line numbers. Text
    // ending in a line end makes no empty last row, empty text makes no rows, and the first error
    // stops the whole read.
    std::variant<std::vector<CsvRow>, TableError> Rows() {
        std::vector<CsvRow> rows;
        while (position_ < text_.size()) {
            CsvRow row{line_, {}};
            if (auto error = ReadRow(row)) return *error;
            rows.push_back(std::move(row));
        }
        return rows;
    }

private:
    bool AtLineEnd() const { return text_[position_] == '\n' || text_[position_] == '\r'; }
    // Steps over one line end: LF, CRLF or a lone CR.
    void SkipLineEnd() {
        // For "a\r\nb" the CR and LF are stepped over together and the line count rises once.
        if (text_[position_] == '\r' && position_ + 1 < text_.size() && text_[position_ + 1] == '\n') ++position_;
        ++position_;
        ++line_;
    }

    // Adds cells to `row` until a line end or the end of the text; error columns count from 1 and
    // name the cell being read. A separator as the last character yields a final empty cell, so
    // "a," gives "a" and "", and a blank line gives one empty cell.
    std::optional<TableError> ReadRow(CsvRow& row) {
        for (;;) {
            std::string cell;
            if (position_ < text_.size() && text_[position_] == '"') {
                if (auto error = ReadQuoted(cell, row.cells.size() + 1)) return error;
            } else {
                while (position_ < text_.size() && text_[position_] != separator_ && !AtLineEnd()) {
                    if (text_[position_] == '"')
                        return TableError{line_, row.cells.size() + 1,
                                          "a quote inside a cell that does not begin with one"};
                    cell += text_[position_++];
                }
            }
            row.cells.push_back(std::move(cell));
            // The last line needs no line end to close its row.
            if (position_ >= text_.size()) return std::nullopt;
            if (text_[position_] == separator_) {
                ++position_;
                continue;
            }
            SkipLineEnd();
            return std::nullopt;
        }
    }

    // Called at the opening quote. Inside, a doubled quote stands for one quote and the cell may
    // run over several lines; a cell never closed is reported at the line it opened on.
    std::optional<TableError> ReadQuoted(std::string& cell, std::size_t column) {
        const std::size_t openedOn = line_;
        ++position_;
        for (;;) {
            if (position_ >= text_.size()) return TableError{openedOn, column, "a quoted cell is never closed"};
            const char c = text_[position_];
            if (c == '"') {
                if (position_ + 1 < text_.size() && text_[position_ + 1] == '"') {
                    cell += '"';
                    position_ += 2;
                    continue;
                }
                ++position_;
                // After the closing quote only a separator, a line end or the end of the text may
                // follow, so "ab"c is refused.
                if (position_ < text_.size() && text_[position_] != separator_ && !AtLineEnd())
                    return TableError{line_, column, "text after the closing quote of a cell"};
                return std::nullopt;
            }
            if (c == '\r' || c == '\n') {
                SkipLineEnd();
                // LF, CRLF and a lone CR are all kept as one "\n", while the line count goes on.
                cell += '\n';
                continue;
            }
            cell += c;
            ++position_;
        }
    }

    std::string_view text_;
    char separator_;
    std::size_t position_ = 0;
    std::size_t line_ = 1;
};

// Blank lines and lines of separators only count as empty; RosterOfRows skips them.
bool IsEmptyRow(const CsvRow& row) {
    return std::all_of(row.cells.begin(), row.cells.end(), [](const std::string& cell) { return cell.empty(); });
}

// Spreadsheets in many locales save CSV with ";" between the cells: the header line tells which
// separator the file uses (the keys hold neither).
char SeparatorOf(std::string_view text) {
    // Only the first line outside quotes counts; each quote flips the state, so a doubled quote
    // flips it twice. A tie, including none of either, picks ",", while "unit;call1.tone1" gives
    // ";".
    std::size_t commas = 0, semicolons = 0;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n' || c == '\r') break;
        if (c == ',') ++commas;
        if (c == ';') ++semicolons;
    }
    return semicolons > commas ? ';' : ',';
}

// Strips spaces and tabs at both ends; a cell of blanks only becomes empty.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A key as a person may have typed it: case, blanks and the marks between its words left out.
std::string Squeezed(std::string_view key) {
    std::string squeezed;
    for (const char c : key)
        if (std::string_view(" \t_-.").find(c) == std::string_view::npos)
            squeezed += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return squeezed;
}

// The one column name that `header` differs from only in case, blanks, "_", "-" or ".".
std::optional<std::string> ColumnMeant(std::string_view header) {
    const std::string squeezed = Squeezed(header);
    std::optional<std::string> meant;
    // Returns false only when a second, different name squeezes to the same text as `header`; the
    // same name met again is no conflict.
    const auto consider = [&](std::string_view name) {
        if (Squeezed(name) != squeezed || meant == name) return true;
        if (meant) return false;  // two names fit: none is meant for sure
        meant = std::string(name);
        return true;
    };
    // The unit column and each editable image field key are the candidates; no match, or two,
    // gives no suggestion.
    if (!consider(kUnitColumn)) return std::nullopt;
    for (const auto& field : ImageFields())
        if (IsEditableKey(field.key) && !consider(field.key)) return std::nullopt;
    return meant;
}

std::string UnknownColumnReason(const std::string& name) {
    const std::string shown = EscapeControlBytes(name);
    if (const auto meant = ColumnMeant(name)) return "unknown key " + shown + "; did you mean " + *meant + "?";
    return NotEditableReason(shown);
}

// "349,0": a number as a spreadsheet writes it where the comma is the decimal mark.
bool HasDecimalComma(std::string_view cell) {
    // One leading sign is allowed, then exactly one comma with digits on both sides: "349,0" and
    // "-1,5" count, while "1,2,3", "1," and ",5" do not.
    if (!cell.empty() && (cell.front() == '-' || cell.front() == '+')) cell.remove_prefix(1);
    const auto comma = cell.find(',');
    const auto digits = [](std::string_view part) {
        return !part.empty() && std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c); });
    };
    return comma != std::string_view::npos && digits(cell.substr(0, comma)) && digits(cell.substr(comma + 1));
}

// Makes a field's cell what `set` takes. A roster with ";" between the cells comes from a locale
// whose decimal mark is the comma, so there a decimal comma is a decimal point; in one with "," it
// can only be a quoted cell, as likely a slip as a number, and is refused rather than guessed.
// Returns why the cell is refused.
std::optional<std::string> TakeDecimalComma(std::string& value, char separator) {
    if (!HasDecimalComma(value)) return std::nullopt;
    // HasDecimalComma has made sure there is exactly one comma, so the first is the one replaced:
    // "349,0" becomes "349.0".
    std::string pointed = value;
    pointed[pointed.find(',')] = '.';
    if (separator != ';')
        return "\"" + EscapeControlBytes(value) + "\" has a decimal comma; in a roster with \",\" between the cells a "
               "number takes a decimal point: " + pointed;
    // Only a roster with ";" between the cells gets the value changed in place.
    value = pointed;
    return std::nullopt;
}

std::variant<Roster, TableError> RosterOfRows(const std::vector<CsvRow>& rows, char separator) {
    // Only text with no characters at all gives no rows; a lone line end still gives a header of
    // one empty cell, refused below as a column with no name.
    if (rows.empty()) return TableError{0, 0, "the roster is empty; its first line names the columns"};
    const CsvRow& header = rows.front();
    Roster roster;
    std::optional<std::size_t> unitColumn;
    std::map<std::string, std::size_t> seen;
    for (std::size_t i = 0; i < header.cells.size(); ++i) {
        // Names are trimmed of blanks before every check, then compared exactly, case included;
        // error columns count from 1.
        const std::string name(Trimmed(header.cells[i]));
        const std::size_t column = i + 1;
        if (name.empty()) return TableError{header.line, column, "the column has no name"};
        if (const auto earlier = seen.find(name); earlier != seen.end())
            return TableError{header.line, column,
                              "the column " + EscapeControlBytes(name) + " is already column " +
                                  std::to_string(earlier->second)};
        seen.emplace(name, column);
        if (name == kUnitColumn) {
            // The unit column is kept 0-based, while keyColumns holds 1-based columns in header
            // order, parallel to keys.
            unitColumn = i;
        } else if (!IsEditableKey(name)) {
            return TableError{header.line, column, UnknownColumnReason(name)};
        } else {
            roster.keys.push_back(name);
            roster.keyColumns.push_back(column);
        }
    }
    // Column 0: the fault lies in no single column.
    if (!unitColumn) return TableError{header.line, 0, "no unit column: one column is headed \"unit\""};

    std::map<std::string, std::size_t> unitLines;  // by lowercase name: file names may ignore case
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const CsvRow& row = rows[r];
        if (IsEmptyRow(row)) continue;
        // Each other row must have as many cells as the header; the column named is the first
        // missing or first extra cell, so a 3-cell row under a 5-cell header points at column 4.
        if (row.cells.size() != header.cells.size())
            return TableError{row.line, std::min(row.cells.size(), header.cells.size()) + 1,
                              "the row has " + std::to_string(row.cells.size()) + " cells, the header " +
                                  std::to_string(header.cells.size())};
        // The unit name is taken as written, without trimming, and checked before the duplicate
        // test.
        RosterUnit unit{row.cells[*unitColumn], row.line, {}};
        if (const auto fault = UnitNameFault(unit.name)) return TableError{row.line, *unitColumn + 1, *fault};
        // Names differing only in case collide: the second is refused with the line of the first.
        const auto [earlier, added] = unitLines.emplace(Lowercase(unit.name), row.line);
        if (!added)
            return TableError{row.line, *unitColumn + 1,
                              "the unit " + unit.name + " is already on line " + std::to_string(earlier->second)};
        for (const std::size_t column : roster.keyColumns) {
            // Values are stored in keyColumns order, so unit.values[k] belongs to roster.keys[k].
            std::string value = row.cells[column - 1];
            if (const auto refused = TakeDecimalComma(value, separator)) return TableError{row.line, column, *refused};
            unit.values.push_back(std::move(value));
        }
        roster.units.push_back(std::move(unit));
    }
    // A header followed only by empty rows is refused as well.
    if (roster.units.empty()) return TableError{0, 0, "the roster lists no unit"};
    return roster;
}

}  // namespace

std::variant<std::vector<CsvRow>, TableError> ParseCsv(std::string_view text, char separator) {
    // A UTF-16 byte-order mark in either byte order is refused, since the reader works on single
    // bytes.
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"))
        return TableError{0, 0, "the file is UTF-16 text; save it as CSV in UTF-8"};
    if (text.starts_with(kUtf8Mark)) text.remove_prefix(kUtf8Mark.size());
    return CsvReader(text, separator).Rows();
}

std::variant<std::string, TableError> ReadTextFile(const std::filesystem::path& path) {
    // Binary mode leaves CR bytes in place for the reader's own line-end handling.
    std::ifstream in(path, std::ios::binary);
    if (!in) return TableError{0, 0, "cannot be read"};
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return TableError{0, 0, "cannot be read"};
    return text.str();
}

// Always joins with ","; a cell holding a comma, a quote, a CR or an LF is quoted with inner
// quotes doubled, so He said "hi" becomes "He said ""hi""", which CsvReader reads back as it was.
std::string CsvLine(const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) line += ',';
        const std::string& cell = cells[i];
        if (cell.find_first_of(",\"\r\n") == std::string::npos) {
            line += cell;
            continue;
        }
        line += '"';
        for (const char c : cell) line += c == '"' ? std::string("\"\"") : std::string(1, c);
        line += '"';
    }
    return line;
}

std::variant<Roster, TableError> ParseRoster(std::string_view text) {
    // The separator goes both to the reader and to RosterOfRows, where it decides how decimal
    // commas are taken.
    const char separator = SeparatorOf(text);
    auto rows = ParseCsv(text, separator);
    if (const auto* error = std::get_if<TableError>(&rows)) return *error;
    return RosterOfRows(std::get<std::vector<CsvRow>>(rows), separator);
}

std::variant<Roster, TableError> ReadRoster(const std::filesystem::path& path) {
    const auto text = ReadTextFile(path);
    if (const auto* error = std::get_if<TableError>(&text)) return *error;
    return ParseRoster(std::get<std::string>(text));
}

std::string DescribeTableError(const std::filesystem::path& path, const TableError& error) {
    std::string place = path.string();
    if (error.line > 0) place += " line " + std::to_string(error.line);
    if (error.column > 0) place += ", column " + std::to_string(error.column);
    return place + ": " + error.text;
}

}  // namespace zr
