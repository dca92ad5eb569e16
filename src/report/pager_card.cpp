/*
 * Builds and paints a one-page card that describes a single pager image. CardTables decodes the
 * image's fields into six tables in a fixed order: Pager, CALL, Group CALL, Setting, Config and
 * Advance Setting. CardLayout::Card reads those tables by position. CardLayout either paints or,
 * given no painter, only measures, and PaintCard uses both modes: it measures the card once,
 * shrinks the drawing when it is taller than the page, and then paints it. FileCardSource and
 * WindowCardSource record where the image came from and which stored bytes go with it, and the
 * header and checksum lines report both. CardDocument, PrintCard and CardPdf send PaintCard's
 * output to a PNG, a print device or a PDF.
 */
#include "pager_card.h"

#include <QFontMetricsF>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string_view>

#include "field_lists.h"
#include "fleet_log.h"
#include "image_fields.h"
#include "image_identity.h"
#include "number_text.h"
#include "printable_text.h"
#include "standard_tones.h"
#include "table_files.h"

namespace zr::report {

namespace {

// key names an image field, label is the printed text, and unit fills the third cell, which is
// empty by default.
struct Line {
    std::string_view key;
    const char* label;
    const char* unit = "";
};

// An unknown key gives an empty cell. A bool prints as yes or no, an empty value as "none", and
// any other value as its text made printable.
QString Value(const PagerImage& image, std::string_view key) {
    const ImageField* field = FindImageField(key);
    if (!field) return {};
    const FieldValue value = DecodeField(image, *field);
    if (const bool* on = std::get_if<bool>(&value)) return *on ? QStringLiteral("yes") : QStringLiteral("no");
    if (std::holds_alternative<std::monostate>(value)) return QStringLiteral("none");
    return PrintableName(FieldValueText(value));
}

QString Hex(std::uint32_t value, int digits) { return QString::fromStdString(FormatHex(value, digits)) + " hex"; }

// Every label-table row has exactly three cells; CardLayout::LabelTable reads indices 0, 1 and 2
// of each row.
QStringList Row(const char* label, const QString& value, const QString& unit = {}) {
    return {QString::fromUtf8(label), value, unit};
}

// The rows keep the order of lines, and the table has no header.
CardTable LabelTable(const PagerImage& image, const char* title, std::initializer_list<Line> lines) {
    CardTable table{QString::fromUtf8(title), {}, {}};
    for (const auto& line : lines) table.rows.push_back(Row(line.label, Value(image, line.key), line.unit));
    return table;
}

// The frequency field counts hundreds of hertz: 1590000 is 159.0000 MHz, as the Range list reads.
QString Megahertz(const QString& hundredsOfHertz) {
    QString digits = hundredsOfHertz;
    // A value that is empty or not all digits is returned as it came.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
        return hundredsOfHertz;
    while (digits.size() < 5) digits.prepend(QLatin1Char('0'));
    return digits.left(digits.size() - 4) + QLatin1Char('.') + digits.right(4) + QStringLiteral(" MHz");
}

// MUTL as the window's Config page shows it: 1 on the VHF band, 2 on the UHF band.
QString Multiplier(const PagerImage& image) {
    // The multiplier is the 1-based position of the decoded band text in kBandItems. Only an exact
    // text match counts; with no match the cell reads "none".
    const QString band = Value(image, "band");
    for (std::size_t item = 0; item < kBandItems.size(); ++item)
        if (band == QString::fromUtf8(kBandItems[item].data(), static_cast<qsizetype>(kBandItems[item].size())))
            return QString::number(item + 1);
    return QStringLiteral("none");
}

// The checksum the stored bytes carry, judged against their sum, and the one a Write stores.
QString ChecksumText(const CardSource& source) {
    // The checksum that a Write stores is worked out from SentImage, so it is reported even when
    // no stored bytes exist.
    const QString written = QStringLiteral("; a Write stores ") + Hex(StoredChecksum(SentImage(source.image)), 4);
    if (!source.stored) return QStringLiteral("Checksum: not stored (edited in the window)") + written;
    const std::uint16_t carried = StoredChecksum(*source.stored), sum = ImageChecksum(*source.stored);
    // The carried checksum is judged against the sum of the stored bytes. When both are zero they
    // match, so the checksum reads "right".
    QString verdict = Hex(carried, 4) + QStringLiteral(", right");
    if (carried != sum)
        verdict = carried == 0 ? QStringLiteral("not sealed yet (a Write computes it)")
                               : Hex(carried, 4) + QStringLiteral(", wrong: the bytes sum to ") + Hex(sum, 4);
    return QStringLiteral("Checksum stored: ") + verdict + written;
}

QStringList ToneCells(const PagerImage& image, const std::string& key) {
    const ImageField* field = FindImageField(key);
    // The second cell looks up the raw 16-bit tone word at the field's offset in the standard tone
    // table.
    return {Value(image, key), StandardTonePlace(GetWord16(image, field->offset))};
}

QStringList AlertCells(const PagerImage& image, const std::string& prefix) {
    return {Value(image, prefix + "priority"), Value(image, prefix + "alert_type"),
            Value(image, prefix + "alert_time") + QStringLiteral(" Second")};
}

// The CALL page's two boxes: the individual calls with both tones, the group calls with one.
CardTable CallTable(const PagerImage& image) {
    // Nine header titles, one for each of Grid's nine width shares. Each row also has nine cells:
    // a label, ON, two cells for each tone and three alert cells.
    CardTable table{QStringLiteral("CALL"),
                    {QString(), QStringLiteral("ON"), QStringLiteral("TONE1"), QStringLiteral("tone table"),
                     QStringLiteral("TONE2"), QStringLiteral("tone table"), QStringLiteral("Priority Alert"),
                     QStringLiteral("Alert Type"), QStringLiteral("Alert Time")},
                    {}};
    for (int call = 1; call <= 4; ++call) {
        const std::string prefix = "call" + std::to_string(call) + ".";
        QStringList row{QStringLiteral("CALL #%1").arg(call), Value(image, prefix + "on")};
        row << ToneCells(image, prefix + "tone1") << ToneCells(image, prefix + "tone2") << AlertCells(image, prefix);
        table.rows.push_back(row);
    }
    return table;
}

CardTable GroupCallTable(const PagerImage& image) {
    CardTable table{QStringLiteral("Group CALL"),
                    {QString(), QStringLiteral("ON"), QStringLiteral("TONE"), QStringLiteral("tone table"), QString(),
                     QString(), QStringLiteral("Priority Alert"), QStringLiteral("Alert Type"),
                     QStringLiteral("Alert Time")},
                    {}};
    for (int group = 1; group <= 2; ++group) {
        const std::string prefix = "group" + std::to_string(group) + ".";
        QStringList row{QStringLiteral("CALL #%1").arg(group), Value(image, prefix + "on")};
        // Two empty cells stand where TONE2 would be, so the group alerts fall under the same
        // columns as the individual calls.
        row << ToneCells(image, prefix + "tone") << QString() << QString() << AlertCells(image, prefix);
        table.rows.push_back(row);
    }
    return table;
}

constexpr double kMargin = 42;
constexpr double kLine = 11;  // one line of text
constexpr int kTextPoints = 8;
constexpr double kSectionGap = 8;
constexpr double kColumnGap = 14;
// The height reserved for the signature block at the foot of the page.
constexpr double kSignatureHeight = 46;
// A column of label lines needs this much room; a wider page takes more of them side by side.
constexpr double kLabelColumnWidth = 230;

// Paints the card's parts, or only measures them when it has no painter; each part returns the
// height below it.
class CardLayout {
public:
    // A null painter puts every method into measuring mode. The heights returned are the same in
    // both modes.
    explicit CardLayout(QPainter* painter) : painter_(painter) {}

    // The title takes 20 units of height, with its rule at 15.
    double Title(double x, double y, double width, const QString& title) const {
        if (painter_) {
            painter_->setPen(Qt::black);
            painter_->setFont(ReportFont(10, true));
            painter_->drawText(QPointF(x, y + 11), title);
            painter_->setPen(QPen(Qt::gray, 0.5));
            painter_->drawLine(QPointF(x, y + 15), QPointF(x + width, y + 15));
            painter_->setPen(Qt::black);
        }
        return y + 20;
    }

    // `text` wrapped into `width` from `top`; the number of lines it took.
    int Text(double x, double top, double width, const QString& text, const QFont& font) const {
        // Wrapping happens in both modes, so the line count that is returned agrees with what is
        // painted.
        const QStringList lines = Wrapped(font, text, width);
        if (painter_) {
            painter_->setFont(font);
            const double ascent = QFontMetricsF(font).ascent();
            for (int i = 0; i < lines.size(); ++i) painter_->drawText(QPointF(x, top + i * kLine + ascent), lines[i]);
        }
        return static_cast<int>(lines.size());
    }

    // Label, value and unit lines in `columns` columns side by side.
    double LabelTable(double x, double y, double width, const CardTable& table, int columns) const {
        y = Title(x, y, width, table.title);
        const QFont font = ReportFont(kTextPoints), bold = ReportFont(kTextPoints, true);
        const QFontMetricsF metrics(font), boldMetrics(bold);
        // The columns share the width after removing the gaps between them.
        const double columnWidth = (width - kColumnGap * (columns - 1)) / columns;
        // Rows fill the columns from top to bottom, ceil(rows / columns) in each. Config's 15 rows
        // over 2 columns give 8, then 7.
        const auto perColumn = (table.rows.size() + columns - 1) / static_cast<std::size_t>(columns);
        double bottom = y;
        // start / perColumn gives the column index, which positions each batch of rows.
        for (std::size_t start = 0; start < table.rows.size(); start += perColumn) {
            const std::size_t end = std::min(table.rows.size(), start + perColumn);
            double labelWidth = 0, valueWidth = 0, unitWidth = 0;
            for (std::size_t i = start; i < end; ++i) {
                labelWidth = std::max(labelWidth, metrics.horizontalAdvance(table.rows[i][0]) + 8);
                valueWidth = std::max(valueWidth, boldMetrics.horizontalAdvance(table.rows[i][1]) + 6);
                unitWidth = std::max(unitWidth, metrics.horizontalAdvance(table.rows[i][2]));
            }
            // Values whole where they fit, then labels; a long label wraps first.
            const double unitRoom = std::min(unitWidth, 40.0);
            const double valueRoom = std::min(valueWidth, columnWidth * 0.7 - unitRoom);
            labelWidth = std::min(labelWidth, columnWidth - valueRoom - unitRoom);
            unitWidth = columnWidth - labelWidth - valueRoom;
            const double left = x + (columnWidth + kColumnGap) * static_cast<double>(start / perColumn);
            double top = y;
            for (std::size_t i = start; i < end; ++i) {
                const auto& row = table.rows[i];
                const int lines = std::max({Text(left, top, labelWidth - 6, row[0], font),
                                            Text(left + labelWidth, top, valueRoom - 4, row[1], bold),
                                            Text(left + labelWidth + valueRoom, top, unitWidth, row[2], font)});
                // A row advances by the tallest of its three cells, so a wrapped label pushes the
                // next row down.
                top += lines * kLine;
            }
            // The table ends below its tallest column.
            bottom = std::max(bottom, top);
        }
        return bottom + kSectionGap;
    }

    double Grid(double x, double y, double width, const CardTable& table) const {
        y = Title(x, y, width, table.title);
        // Nine shares, matching the nine cells of the CALL and Group CALL rows.
        static constexpr double kShares[] = {0.14, 0.06, 0.085, 0.15, 0.085, 0.15, 0.11, 0.1, 0.12};
        const QFont font = ReportFont(kTextPoints), bold = ReportFont(kTextPoints, true);
        // The lambda moves the captured y down after each row, by its tallest cell plus 2.
        const auto row = [&](const QStringList& cells, bool header) {
            double left = x;
            int lines = 1;
            for (int c = 0; c < cells.size(); ++c) {
                const double cell = width * kShares[c];
                // The header and the first column, which holds the row labels, are set in bold.
                lines = std::max(lines, Text(left, y, cell - 4, cells[c], header || c == 0 ? bold : font));
                left += cell;
            }
            y += lines * kLine + 2;
        };
        row(table.header, true);
        for (const auto& cells : table.rows) row(cells, false);
        return y + kSectionGap;
    }

    double Header(double x, double y, double width, const CardSource& source) const {
        const QFont font = ReportFont(kTextPoints);
        const QString printed = PrintedText(source.printed);
        if (painter_) {
            painter_->setPen(Qt::black);
            painter_->setFont(ReportFont(16, true));
            painter_->drawText(QPointF(x, y + 16), QStringLiteral("ZR250Pro pager card"));
            painter_->setFont(font);
            // The printed time is right-aligned on the same baseline as the card's title.
            painter_->drawText(QPointF(x + width - QFontMetricsF(font).horizontalAdvance(printed), y + 16), printed);
        }
        y += 24;
        y += Text(x, y, width, QStringLiteral("Source: ") + source.origin, font) * kLine;
        y += Text(x, y, width, ChecksumText(source), font) * kLine;
        const QString label = QStringLiteral("Image identity (SHA-256 of the image a Write sends, as the fleet log "
                                             "records it):");
        const QString identity = QString::fromStdString(ImageIdentity(SentImage(source.image)));
        const QFont mono = ReportMonoFont(7.5);
        const double labelWidth = QFontMetricsF(font).horizontalAdvance(label) + 4;
        // The identity follows the label on the same line only when both fit in the width.
        // Otherwise it starts on its own line below the label.
        const bool oneLine = labelWidth + QFontMetricsF(mono).horizontalAdvance(identity) <= width;
        Text(x, y, width, label, font);
        if (!oneLine) y += kLine;
        // The identity's own wrapped line count moves y down.
        y += Text(oneLine ? x + labelWidth : x, y, oneLine ? width - labelWidth : width, identity, mono) * kLine;
        return y + kSectionGap;
    }

    double Signature(double x, double y, double width) const {
        y = Title(x, y, width, QStringLiteral("Programmed by"));
        if (painter_) {
            painter_->setFont(ReportFont(9));
            const double third = width / 3;
            const char* blanks[] = {"Technician", "Signature", "Date"};
            for (int i = 0; i < 3; ++i) {
                const double left = x + third * i;
                painter_->setPen(QPen(Qt::black, 0.5));
                painter_->drawLine(QPointF(left, y + 14), QPointF(left + third - 16, y + 14));
                painter_->setPen(Qt::black);
                painter_->drawText(QPointF(left, y + 24), QString::fromUtf8(blanks[i]));
            }
        }
        // The returned height is the same with or without a painter, so measuring counts the
        // signature block too.
        return y + 26;
    }

    // The whole card in `width`, with `columns` label columns across it; the signature lines at
    // the foot of `height` when the content leaves room. Returns the bottom of the signature.
    double Card(double width, double height, int columns, const CardSource& source) const {
        // The tables are used by their position in CardTables' order: 0 Pager, 1 CALL, 2 Group
        // CALL, 3 Setting, 4 Config, 5 Advance Setting.
        const auto tables = CardTables(source);
        double y = Header(0, 0, width, source);
        y = LabelTable(0, y, width, tables[0], columns);
        y = Grid(0, y, width, tables[1]);
        y = Grid(0, y, width, tables[2]);
        y = LabelTable(0, y, width, tables[3], columns);
        if (columns == 1) {
            y = LabelTable(0, y, width, tables[4], 1);
            y = LabelTable(0, y, width, tables[5], 1);
        } else {
            // Config beside Advance Setting, as many label columns each as the page holds.
            const double share = (width + kColumnGap) / columns;
            const double configWidth = share * (columns - 1) - kColumnGap;
            // Both tables start at the same y, and the card continues below whichever ends lower.
            y = std::max(LabelTable(0, y, configWidth, tables[4], columns - 1),
                         LabelTable(configWidth + kColumnGap, y, width - configWidth - kColumnGap, tables[5], 1));
        }
        // The signature goes at the foot of height, or 8 below the content if the content reaches
        // past that point. The measuring pass passes a height of 0, so its result is the height of
        // the content plus the signature.
        return Signature(0, std::max(y + 8, height - kSignatureHeight), width);
    }

private:
    QPainter* painter_;
};

}  // namespace

QString StandardTonePlace(std::uint16_t tenths) {
    QStringList places;
    // Every group and digit whose tone matches is listed, joined by "; ", so a tone found in
    // several groups names each place.
    for (const auto& group : kStandardToneTable)
        for (std::size_t digit = 0; digit < group.tenths.size(); ++digit)
            if (group.tenths[digit] == tenths) {
                const auto header = QString::fromUtf8(group.header.data(), static_cast<qsizetype>(group.header.size()));
                places << QStringLiteral("%1, %2").arg(header.trimmed()).arg(digit);
            }
    return places.isEmpty() ? QStringLiteral("off-standard") : places.join(QStringLiteral("; "));
}

std::vector<CardTable> CardTables(const CardSource& source) {
    const PagerImage& image = source.image;
    // The frequency row shows the value in MHz and keeps the raw entry in its unit cell.
    CardTable pager{QStringLiteral("Pager"),
                    {},
                    {Row("Range Of Frequency", Value(image, "band")),
                     Row("Frequency", Megahertz(Value(image, "frequency")),
                         QStringLiteral("entered as ") + Value(image, "frequency")),
                     Row("Channel Space", Value(image, "spacing")), Row("Version", Value(image, "firmware")),
                     Row("Tag", Value(image, "tag"))}};
    CardTable config = LabelTable(image, "Config",
                                  {{"battery_save", "Battery Save", "x 10 ms"},
                                   {"ad_delay", "AD Delay", "ms"},
                                   {"tone1_duration", "Tone1 duration", "x 100 ms"},
                                   {"tone2_duration", "Tone2 duration", "x 100 ms"},
                                   {"nrssi", "NRSSI", "V"},
                                   {"speaker_off", "Speaker OFF", "V"},
                                   {"speaker_on", "Speaker ON (NRSSI)", "V"},
                                   {"plln", "PLLN", "hex"},
                                   {"pllr", "PLLR", "hex"},
                                   {"rf_delay", "RF delay time", "ms"},
                                   {"tone1_limit", "Tone1 limit", "x 100 ms"},
                                   {"tone2_limit", "Tone2 limit", "x 100 ms"},
                                   {"noise_limit", "Noise limit", "x 100 ms"},
                                   {"decoder_reset", "Decorder Reset", "Second"}});
    // Index 9 falls between PLLR and RF delay time in the list above, so this position depends on
    // that list's order.
    config.rows.insert(config.rows.begin() + 9, Row("MUTL", Multiplier(image)));
    return {
        pager,
        CallTable(image),
        GroupCallTable(image),
        LabelTable(image, "Setting",
                   {{"disable_power_off", "Disable Power OFF"},
                    {"disable_vibration", "Disable vibration mode"},
                    {"power_save_disable", "Power Save Disable"},
                    {"fix_alert", "FIX Alert"},
                    {"priority_max_volume", "Priority Max. Volume Level"},
                    {"narrowband", "Narrowband Enable"},
                    {"reset_control", "Reset control"},
                    {"reset_delay", "Delay Time", "Second"},
                    {"carrier_off_delay", "Carrier OFF delay", "x 150 ms"},
                    {"squelch_level", "Squelch Level"},
                    {"reminder", "Reminder"},
                    {"privacy", "Privacy Enable"},
                    {"low_battery", "Low Battery"},
                    {"push_to_listen", "Push To Listen"},
                    {"auto_monitor", "Auto Monitor key time", "Second"},
                    {"audio_lock_on", "Audio lock on"},
                    {"audio_lock", "Audio lock on key time", "Second"},
                    {"save_voice", "Save voice"},
                    {"record_sections", "Record Section"},
                    {"squelch_record", "Enable Squelch Control Record Method"},
                    {"full_time_auto_monitor", "Full Time Auto Monitor"},
                    {"standby_delay", "Standby To Monitor Delay Time", "seconds"}}),
        config,
        LabelTable(image, "Advance Setting",
                   {{"decoder_bandwidth", "Decoder Bandwidth", "+/- %"},
                    {"gap_max", "Gap MAX.", "x 100 ms"},
                    {"group_call_duration", "Group call duration", "x 100 ms"},
                    {"low_battery_reminder", "Low Battery Remainder"}}),
    };
}

CardSource FileCardSource(const std::filesystem::path& file, const PagerImage& image, const PagerImage& stored) {
    // "-" names standard input, which has no file name or save time to report.
    if (file == "-") return {image, QStringLiteral("a table read from standard input"), stored};
    QString origin = QStringLiteral("table file ") + PrintableName(file.filename().string());
    std::error_code error;
    // A failure to read the modification time only leaves out the ", saved" part.
    const auto changed = std::filesystem::last_write_time(file, error);
    if (!error) {
        // The file clock is converted to the system clock, and the result is printed in local
        // time.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
            std::chrono::file_clock::to_sys(changed).time_since_epoch());
        origin += QStringLiteral(", saved ") +
                  QDateTime::fromSecsSinceEpoch(seconds.count()).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    }
    return {image, origin, stored};
}

CardSource WindowCardSource(const PagerImage& image, const CardOrigin& origin) {
    const QString time = origin.time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    CardSource source;
    switch (origin.kind) {
        // A start-up image has no stored bytes, so the checksum line reports that nothing is
        // stored.
        case CardOrigin::Kind::StartUp: source = {image, QStringLiteral("the window's start-up image"), std::nullopt}; break;
        case CardOrigin::Kind::Read: source = {image, QStringLiteral("read from the pager at ") + time, origin.stored}; break;
        case CardOrigin::Kind::Written:
            source = {image, QStringLiteral("written to the pager at ") + time, origin.stored};
            break;
        case CardOrigin::Kind::File: {
            // The file is read again over a fresh start-up image. Its bytes must still equal the
            // ones the window took, or the card reports it as not saved, with no stored bytes.
            PagerImage onDisk = StartupImage();
            // This return skips the edited check below, so the not-saved origin is the one shown.
            if (!ReadTableBytes(origin.file, onDisk) || onDisk != origin.stored)
                return {image,
                        QStringLiteral("not saved: ") + PrintableName(origin.file.filename().string()) +
                            QStringLiteral(" has changed since the window took it"),
                        std::nullopt};
            source = FileCardSource(origin.file, image, origin.stored);
            break;
        }
    }
    // Once the window's image differs from the image it took, the stored bytes no longer describe
    // it and are dropped. The earlier origin is kept inside the new text.
    if (image != origin.image) return {image, QStringLiteral("edited, not saved (changed since: ") + source.origin + ")", std::nullopt};
    return source;
}

void PaintCard(QPainter& painter, const QSizeF& page, const CardSource& source) {
    const QSizeF room(page.width() - 2 * kMargin, page.height() - 2 * kMargin);
    // One label column fits per 230 units of width, clamped to between 1 and 3. A Letter page in
    // landscape leaves 708 after its margins, which gives 3 columns.
    const int columns = std::clamp(static_cast<int>(room.width() / kLabelColumnWidth), 1, 3);
    // A page too short for the card takes it smaller, laid out wider by as much: all of it, always.
    double scale = 1, width = room.width();
    // Measured with a height of 0, so the result is the content and signature alone.
    const double needed = CardLayout(nullptr).Card(width, 0, columns, source);
    if (needed > room.height()) {
        // When the card measures 900 against a room of 708, the scale is about 0.787. The width
        // grows by the same factor, so the scaled card still fills the page's width. The column
        // count is not worked out again.
        scale = room.height() / needed;
        width = room.width() / scale;
    }
    // save and restore keep the translation and scale from reaching the painter's later use.
    painter.save();
    painter.translate(kMargin, kMargin);
    painter.scale(scale, scale);
    // The room's height is divided by the scale, so in scaled units the signature still lands at
    // the foot of the page.
    CardLayout(&painter).Card(width, room.height() / scale, columns, source);
    painter.restore();
}

QByteArray CardDocument(const CardSource& source, const PageSetup& setup, PageFormat format) {
    // The card is always one page; the page index that the callback receives is ignored.
    const auto paint = [&](QPainter& painter, int) { PaintCard(painter, PagePoints(setup), source); };
    return format == PageFormat::Png ? PngPage(setup, 0, paint)
                                     : PdfDocument(setup, 1, paint, QStringLiteral("ZR250Pro pager card"));
}

bool PrintCard(QPagedPaintDevice& device, const CardSource& source) {
    // The page size comes from the device's full page rectangle, and PaintCard takes its margins
    // from within it.
    const QSizeF page = device.pageLayout().fullRectPoints().size();
    // The result is whatever PaintPages returns.
    return PaintPages(device, page, 1, [&](QPainter& painter, int) { PaintCard(painter, page, source); });
}

QByteArray CardPdf(const CardSource& source, const QPageLayout& layout) {
    // Like PrintCard, but the page size comes from layout and the result is the PDF's bytes.
    const QSizeF page = layout.fullRectPoints().size();
    return PdfDocument(
        layout, 1, [&](QPainter& painter, int) { PaintCard(painter, page, source); }, QStringLiteral("ZR250Pro pager card"));
}

}  // namespace zr::report
