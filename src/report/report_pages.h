// Pages painted in points (1/72 inch), the same painting for a PDF, an image and a printer.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zr::report {

enum class PaperSize { A4, Letter };

// Letter where the locale measures in inches, A4 elsewhere.
PaperSize LocalePaperSize();
// "A4" or "Letter", in any case; nothing for any other name.
std::optional<PaperSize> PaperSizeNamed(std::string_view name);

struct PageSetup {
    PaperSize paper = PaperSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};
QPageLayout LayoutOf(const PageSetup& setup);
// The page's size in points.
QSizeF PagePoints(const PageSetup& setup);

// What a record is written as: the whole document as a PDF, or each page as a PNG image.
enum class PageFormat { Pdf, Png };
inline constexpr std::string_view kPageFormatsText = "PDF (.pdf) and PNG (.png)";
// The format a file name asks for by its extension, in any case; nothing for any other ending.
std::optional<PageFormat> PageFormatOfName(const std::filesystem::path& path);
// "pdf" or "png", in any case.
std::optional<PageFormat> PageFormatNamed(std::string_view name);
// Page `index` (from 0) of `count` written as images: the name with the page number before its
// extension, padded so that the files sort in page order ("sheet-01.png" ... "sheet-12.png").
std::filesystem::path NumberedPagePath(const std::filesystem::path& path, int index, int count);
// The names of all `count` pages.
std::vector<std::filesystem::path> NumberedPagePaths(const std::filesystem::path& path, int count);
// Files beside `path` named as its numbered pages are but none of `pages`: the pages of an earlier,
// longer record (or one numbered with other padding), which a reader would take as part of this
// one. They are the technician's files to judge, so they are only told, never removed.
std::vector<std::filesystem::path> LeftoverPages(const std::filesystem::path& path,
                                                 const std::vector<std::filesystem::path>& pages);

// Paints page `index` (from 0) in points; the painter's origin is the paper's corner.
using PagePainter = std::function<void(QPainter& painter, int index)>;

// Paints `pages` pages of `page` points onto a paged device whose paint area is the whole sheet (a
// PDF writer without margins, a full-page printer).
// False when the device would not take the pages (a printer that cannot be opened).
bool PaintPages(QPagedPaintDevice& device, const QSizeF& page, int pages, const PagePainter& paint);

// The pages as one PDF document, and one page as a PNG image at `dpi`.
QByteArray PdfDocument(const PageSetup& setup, int pages, const PagePainter& paint, const QString& title);
// The same on any paper and orientation (a printer's), nothing when it could not be drawn.
QByteArray PdfDocument(QPageLayout layout, int pages, const PagePainter& paint, const QString& title);
QByteArray PngPage(const PageSetup& setup, int index, const PagePainter& paint, int dpi = 150);

// Writes the bytes with the safety of a save; the reason when they could not be written.
std::optional<std::string> SaveBytes(const std::filesystem::path& path, const QByteArray& bytes);
// Writes the pages' files (one a path) all or none: a page that cannot be written leaves no page
// written. The reason names the page.
std::optional<std::string> SavePages(const std::vector<std::filesystem::path>& paths, const std::vector<QByteArray>& pages);

// The reports' typefaces, sized in points.
QFont ReportFont(double points, bool bold = false);
QFont ReportMonoFont(double points);

// A name from outside (a file's, a unit's, a tag) as the records print it: every character kept,
// control bytes and bytes that are no UTF-8 escaped as the command line escapes them.
QString PrintableName(const std::string& bytes);

// When a record was printed, as every page says it.
QString PrintedText(const QDateTime& printed);

// `text` cut with an ellipsis to fit `width` points in `font`: for the reports' own headings only,
// never for a value.
QString Fitted(const QFont& font, const QString& text, double width);

// `text` in lines of at most `width` points: broken at blanks, a word longer than a line broken
// between its characters. Every character is kept.
QStringList Wrapped(const QFont& font, const QString& text, double width);

// A name on one line of `width` points: `font` made narrower and then smaller (down to
// `smallest` points) until it fits, then cut in the middle, its start, its end and the character at
// `keep` (where it differs from a name like it) kept, so that two names never print alike. The font
// used is left in `font`.
QString ShrunkOrCut(QFont& font, const QString& text, double width, double smallest, qsizetype keep = 0);

}  // namespace zr::report
