/*
 * Turns a page-painting callback into PDF bytes, PNG bytes or printed pages, and gives the helpers
 * the records share around that. PaintPage scales the painter from device pixels to points, so
 * every caller draws in points whatever the device's resolution; PaintPages, PdfDocument and
 * PngPage all go through it. Paper sizes and output formats are read from names, numbered page
 * files are named and stale ones found, and encoded bytes are written through the safe-save
 * helpers, with empty bytes taken as a failed encoding. The rest prepares text for the page: fonts
 * sized in points, outside names escaped, the print time, and fitting, wrapping or cutting to a
 * width.
 */
#include "report_pages.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPdfWriter>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "printable_text.h"
#include "safe_save.h"

namespace zr::report {

namespace {

// Casting to unsigned char keeps std::tolower defined for bytes above 0x7F; only ASCII letters
// change, so "A4" and "PDF" match in any case.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

void PaintPage(QPainter& painter, const QPaintDevice& device, const QSizeF& page, int index, const PagePainter& paint) {
    painter.save();
    // Device pixels per point: an A4 PNG at 150 dpi is 1240 pixels across 595.3 points, a scale of
    // about 2.08. The save and restore keep this scale from stacking up when PaintPages reuses one
    // painter for every page.
    const double scale = device.width() / page.width();
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, index);
    painter.restore();
}

}  // namespace

PaperSize LocalePaperSize() {
    // Only the US imperial system gives Letter; the UK's imperial system and metric both give A4.
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? PaperSize::Letter : PaperSize::A4;
}

std::optional<PaperSize> PaperSizeNamed(std::string_view name) {
    const std::string lower = Lower(name);
    if (lower == "a4") return PaperSize::A4;
    if (lower == "letter") return PaperSize::Letter;
    return std::nullopt;
}

QPageLayout LayoutOf(const PageSetup& setup) {
    const QPageSize size(setup.paper == PaperSize::Letter ? QPageSize::Letter : QPageSize::A4);
    // Zero margins make the layout's full rectangle the whole sheet, which PagePoints and the
    // painter's origin at the paper's corner depend on.
    return QPageLayout(size, setup.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

QSizeF PagePoints(const PageSetup& setup) { return LayoutOf(setup).fullRect(QPageLayout::Point).size(); }

std::optional<PageFormat> PageFormatNamed(std::string_view name) {
    const std::string lower = Lower(name);
    if (lower == "pdf") return PageFormat::Pdf;
    if (lower == "png") return PageFormat::Png;
    return std::nullopt;
}

std::optional<PageFormat> PageFormatOfName(const std::filesystem::path& path) {
    const std::string extension = path.extension().string();
    // extension() keeps its dot, so a size below 2 means no extension or a bare "."; substr(1)
    // drops the dot, so ".PNG" becomes "png".
    if (extension.size() < 2) return std::nullopt;
    return PageFormatNamed(std::string_view(extension).substr(1));
}

std::filesystem::path NumberedPagePath(const std::filesystem::path& path, int index, int count) {
    // The pad width is the digit count of `count`, with 0 taken as 1: for count 12, index 0 gives
    // "01" and "sheet.png" becomes "sheet-01.png".
    const auto digits = static_cast<int>(std::to_string(std::max(count, 1)).size());
    std::string number = std::to_string(index + 1);
    number.insert(0, static_cast<std::size_t>(std::max(0, digits - static_cast<int>(number.size()))), '0');
    auto numbered = path;
    numbered.replace_filename(path.stem().string() + "-" + number + path.extension().string());
    return numbered;
}

std::vector<std::filesystem::path> NumberedPagePaths(const std::filesystem::path& path, int count) {
    std::vector<std::filesystem::path> paths;
    for (int index = 0; index < count; ++index) paths.push_back(NumberedPagePath(path, index, count));
    return paths;
}

std::vector<std::filesystem::path> LeftoverPages(const std::filesystem::path& path,
                                                 const std::vector<std::filesystem::path>& pages) {
    const std::string stem = path.stem().string() + "-", extension = path.extension().string();
    const auto isPageName = [&](const std::string& name) {
        // The name must be longer than the prefix and the extension together, so the number
        // between them is never empty; any count of digits passes, so pages padded another way are
        // found too.
        if (name.size() <= stem.size() + extension.size() || !name.starts_with(stem) || !name.ends_with(extension))
            return false;
        const auto number = std::string_view(name).substr(stem.size(), name.size() - stem.size() - extension.size());
        return std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); });
    };
    std::vector<std::filesystem::path> leftovers;
    // A bare file name is looked for in the current folder.
    const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::error_code error;
    // A folder that cannot be read, or an error partway through, ends the listing early with no
    // error reported.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const auto name = entry->path().filename().string();
        // Compared by file name only, since the pages are written beside `path`.
        const bool written = std::any_of(pages.begin(), pages.end(), [&](const auto& page) { return page.filename() == name; });
        if (isPageName(name) && !written) leftovers.push_back(path.parent_path() / name);
    }
    // Sorted so that the leftovers are listed in page order.
    std::sort(leftovers.begin(), leftovers.end());
    return leftovers;
}

bool PaintPages(QPagedPaintDevice& device, const QSizeF& page, int pages, const PagePainter& paint) {
    QPainter painter;
    // A device that cannot be opened, such as a printer, paints nothing and returns false.
    if (!painter.begin(&device)) return false;
    for (int index = 0; index < pages; ++index) {
        // The device starts on its first page, so a new page is only started from the second
        // onward.
        if (index > 0) device.newPage();
        PaintPage(painter, device, page, index, paint);
    }
    // end() can still fail after painting, and that failure is returned as well.
    return painter.end();
}

QByteArray PdfDocument(const PageSetup& setup, int pages, const PagePainter& paint, const QString& title) {
    return PdfDocument(LayoutOf(setup), pages, paint, title);
}

// The layout is taken by value, so switching its mode changes only this copy.
QByteArray PdfDocument(QPageLayout layout, int pages, const PagePainter& paint, const QString& title) {
    // The whole sheet is the page: what is drawn near its edges is placed by the painter, not the margins.
    layout.setMode(QPageLayout::FullPageMode);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in an inner scope so that it finishes the PDF into the buffer before
        // the bytes are returned.
        QPdfWriter writer(&buffer);
        // Only the pixel density changes with this; PaintPage scales it back to points (300/72,
        // about 4.17 pixels a point).
        writer.setResolution(300);
        writer.setPageLayout(layout);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("ZR250Pro"));
        // A failed paint gives empty bytes, which SaveBytes and SavePages report as a page that
        // could not be encoded.
        if (!PaintPages(writer, layout.fullRectPoints().size(), pages, paint)) return {};
    }
    return bytes;
}

QByteArray PngPage(const PageSetup& setup, int index, const PagePainter& paint, int dpi) {
    const QSizeF points = PagePoints(setup);
    // Points times dpi/72: A4 portrait at 150 dpi is 1240 × 1754 pixels.
    QImage image((points * dpi / 72.0).toSize(), QImage::Format_RGB32);
    // The density stored in the PNG is in dots per meter: 150 dpi is 5905.
    image.setDotsPerMeterX(static_cast<int>(dpi / 0.0254));
    image.setDotsPerMeterY(static_cast<int>(dpi / 0.0254));
    // A new QImage's pixels are not set, so the page is filled white before painting.
    image.fill(Qt::white);
    {
        // The painter is closed at the end of this scope, before the image is encoded.
        QPainter painter(&image);
        PaintPage(painter, image, points, index, paint);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

std::optional<std::string> SaveBytes(const std::filesystem::path& path, const QByteArray& bytes) {
    // Empty bytes are what PdfDocument returns on failure, so they are refused before any file is
    // touched.
    if (bytes.isEmpty()) return std::string("the page could not be encoded");
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    return files::SaveFileSafely(path, std::span(data, static_cast<std::size_t>(bytes.size())), files::Backup::None);
}

std::optional<std::string> SavePages(const std::vector<std::filesystem::path>& paths, const std::vector<QByteArray>& pages) {
    std::vector<files::FileToSave> saves;
    // Only as many files as there are both paths and pages are saved; an empty page refuses all of
    // them before anything is written.
    for (std::size_t index = 0; index < paths.size() && index < pages.size(); ++index) {
        if (pages[index].isEmpty()) return std::string("the page could not be encoded");
        const auto* data = reinterpret_cast<const std::uint8_t*>(pages[index].constData());
        saves.push_back({paths[index], std::span(data, static_cast<std::size_t>(pages[index].size()))});
    }
    return files::SaveFilesTogether(saves);
}

QFont ReportFont(double points, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    // No ligatures: a "ﬁ" on paper is a "fi" that no search of the PDF finds.
    font.setStyleStrategy(QFont::PreferNoShaping);
    // Sized in the painter's units, which are points: the same on paper at every resolution.
    font.setPixelSize(std::max(1, static_cast<int>(points + 0.5)));
    font.setBold(bold);
    return font;
}

QFont ReportMonoFont(double points) {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setPixelSize(std::max(1, static_cast<int>(points + 0.5)));
    return font;
}

namespace {

// A character that shows nothing or turns the text around it (a zero width space, a right-to-left
// override, a C1 control): two names that print alike, or a name that prints as another.
bool Invisible(std::string_view utf8) {
    // Decoded to UCS-4 so that a four-byte sequence counts as one character; only input that is
    // exactly one character can qualify.
    const auto text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUcs4();
    if (text.size() != 1) return false;
    const auto category = QChar::category(text[0]);
    return category == QChar::Other_Format || category == QChar::Other_Control;
}

std::string EscapedBytes(std::string_view bytes) {
    std::string escaped;
    for (const char c : bytes) {
        char escape[5];
        // Five bytes hold the four characters of "\xNN" and the terminating NUL.
        std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(c));  // as the command line escapes a byte
        escaped += escape;
    }
    return escaped;
}

}  // namespace

QString PrintableName(const std::string& bytes) {
    std::string shown;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // The lead byte's high bits give the sequence length: 0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3,
        // 11110xxx 4; a continuation byte or anything above that gives 0.
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        bool valid = length > 0 && i + length <= bytes.size();
        for (std::size_t k = 1; valid && k < length; ++k) valid = (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80;
        if (!valid) {
            // Only the bad lead byte is escaped, and decoding restarts at the next byte: "a\xC3("
            // prints as "a\xc3(".
            shown += EscapedBytes(bytes.substr(i, 1));
            ++i;
            continue;
        }
        const std::string_view character = std::string_view(bytes).substr(i, length);
        // Single bytes go through EscapeControlBytes; longer characters are kept unless Invisible
        // flags them.
        shown += length == 1 ? EscapeControlBytes(character) : Invisible(character) ? EscapedBytes(character) : std::string(character);
        i += length;
    }
    return QString::fromStdString(shown);
}

QString PrintedText(const QDateTime& printed) {
    // With its offset from UTC, as the fleet log writes its times.
    const int minutes = printed.offsetFromUtc() / 60;
    const QString offset = QStringLiteral("%1%2%3")
                               .arg(minutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                               .arg(std::abs(minutes) / 60, 2, 10, QLatin1Char('0'))
                               .arg(std::abs(minutes) % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("Printed %1 %2").arg(printed.toString(QStringLiteral("yyyy-MM-dd HH:mm")), offset);
}

QString Fitted(const QFont& font, const QString& text, double width) {
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
}

QStringList Wrapped(const QFont& font, const QString& text, double width) {
    const QFontMetricsF metrics(font);
    const auto fits = [&](const QString& candidate) { return metrics.horizontalAdvance(candidate) <= width; };
    // Text with no line break that fits comes back on one line with its runs of white space
    // collapsed.
    if (!text.contains(QLatin1Char('\n')) && fits(text)) return {text.simplified()};
    QStringList lines;
    QString line;
    // Only spaces split words, so any other white space stays inside its word and is measured with
    // it.
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (fits(candidate)) {
            line = candidate;
            continue;
        }
        if (!line.isEmpty()) lines << line;
        line.clear();
        // A word wider than a line goes over as many lines as it needs, a character at a time.
        for (const QChar c : word) {
            // Each line takes at least one character, even a character wider than the line itself.
            if (!line.isEmpty() && !fits(line + c)) {
                lines << line;
                line.clear();
            }
            line += c;
        }
    }
    // Empty text still gives one empty line, and the piece left over from a broken word remains
    // open for the next word to join.
    if (!line.isEmpty() || lines.isEmpty()) lines << line;
    return lines;
}

QString ShrunkOrCut(QFont& font, const QString& text, double width, double smallest, qsizetype keep) {
    const auto fits = [&] { return QFontMetricsF(font).horizontalAdvance(text) <= width; };
    if (fits()) return text;
    font.setStretch(QFont::Condensed);
    // After condensing, the size drops one pixel at a time while the text does not fit and the
    // size is above `smallest`: 7 tries 7, 6 and then 5, and stops there.
    for (int pixels = font.pixelSize(); !fits() && pixels > smallest; font.setPixelSize(--pixels)) {
    }
    if (fits()) return text;
    const QFontMetricsF metrics(font);
    const QString ellipsis(QChar(0x2026));
    const QString cut = metrics.elidedText(text, Qt::ElideMiddle, width);
    // The cut kept the start through `keep`, or the end from it.
    const qsizetype at = cut.indexOf(ellipsis);
    // The cut keeps text[0, at) and a tail of cut.size() - at - 1 characters. With 20 characters
    // cut as "abcde…pqrst", a `keep` of 3 or 17 is already shown, but 10 goes on to the steps
    // below.
    if (at < 0 || keep <= 0 || keep < at || keep >= text.size() - (cut.size() - at - 1)) return cut;
    // Otherwise the shared start gives way: as much of it as leaves room for the rest from `keep`,
    // itself cut in the middle.
    const QString rest = text.mid(keep);
    // Characters before `keep` are dropped one at a time until the rest, cut in its own middle,
    // still begins with the character at `keep`; head 0 leaves just the ellipsis in front.
    for (qsizetype head = keep - 1; head >= 0; --head) {
        const QString start = text.left(head) + ellipsis;
        const QString end = metrics.elidedText(rest, Qt::ElideMiddle, width - metrics.horizontalAdvance(start));
        if (!end.isEmpty() && end[0] == rest[0] && end != ellipsis) return start + end;
    }
    // If no head leaves room, the result is an ellipsis followed by the rest, cut at its right
    // end.
    return ellipsis + metrics.elidedText(rest, Qt::ElideRight, width - metrics.horizontalAdvance(ellipsis));
}

}  // namespace zr::report
