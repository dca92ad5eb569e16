// A pager card: one page that records what a pager is set to, filed with the station's equipment
// records. Its fields are grouped as the window's pages, with the window's labels and the values the
// window shows; it says where those values come from, and ties itself to the fleet log by the
// image's identity.
#pragma once

#include <QDateTime>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pager_image.h"
#include "report_pages.h"

namespace zr::report {

// A titled table of the card: label, value and unit lines, or the call grid with its header.
struct CardTable {
    QString title;
    QStringList header;
    std::vector<QStringList> rows;
};

struct CardSource {
    PagerImage image;                  // the values printed, as the window shows them
    QString origin;                    // where they come from, as the card says it
    std::optional<PagerImage> stored;  // the bytes as stored there (a file, a pager), for the checksum
    QDateTime printed = QDateTime::currentDateTime();
};

// Where the window's image came from last, and what it and its source held right then.
struct CardOrigin {
    enum class Kind { StartUp, File, Read, Written };
    Kind kind = Kind::StartUp;
    std::filesystem::path file;  // File: the table file opened or saved
    QDateTime time;              // Read, Written: when
    PagerImage image;            // the window's image right after
    PagerImage stored;           // the bytes there: the file's, or the pager's memory
};

// Where a tone stands in the standard tone table, as the tone table window shows it ("Mot 2, 3":
// group header and digit; every place of a tone the table holds twice), or "off-standard".
QString StandardTonePlace(std::uint16_t tenths);

// The card's tables: the pager's own lines (the top of the window and its tag), then the window's
// four pages, the CALL page as its two boxes.
std::vector<CardTable> CardTables(const CardSource& source);

// A table file's card, its values as File > Open shows them (`image`) and `stored` its bytes.
CardSource FileCardSource(const std::filesystem::path& file, const PagerImage& image, const PagerImage& stored);

// The card of the window's image: from its origin only while the image is still what it was then
// (and a file still holds what was opened or saved); "edited, not saved" otherwise.
CardSource WindowCardSource(const PagerImage& image, const CardOrigin& origin);

// Lays the card out for a page of `page` points, portrait or landscape, everything on it.
void PaintCard(QPainter& painter, const QSizeF& page, const CardSource& source);

// The card as one PDF page, or as a PNG image.
QByteArray CardDocument(const CardSource& source, const PageSetup& setup, PageFormat format);

// Prints the card on a full-page device (a printer, a PDF writer), laid out for its page and
// orientation; false when the device would not take it.
[[nodiscard]] bool PrintCard(QPagedPaintDevice& device, const CardSource& source);

// The card as one PDF page of the paper and orientation a printer was given ("Print to File").
QByteArray CardPdf(const CardSource& source, const QPageLayout& layout);

}  // namespace zr::report
