// File > Export Card as PDF... and File > Print...: the pager card of the image the window holds,
// edits included, as a technician files it or hands it to a printer: it says where its values come
// from, and is laid out for the paper the printer takes.
#include <QApplication>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <set>

#include "device_texts.h"
#include "editor_driver.h"
#include "main_window.h"
#include "pager_simulator.h"
#include "pdf_text.h"
#include "table_files.h"
#include "temp_dir.h"
#include "window_harness.h"

using zr::test::EditorDriver;
using zr::test::MessageRecorder;
using zr::test::StartedWindow;

namespace {

// Runs `answer` on the print dialog once `open` has shown it.
void AnswerPrintDialog(const std::function<void()>& open, const std::function<void(QPrintDialog&)>& answer) {
    bool answered = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()); dialog && !answered) {
            answered = true;
            answer(*dialog);
        }
    });
    poll.start(20);
    open();
    QVERIFY(answered);
}

std::string CardText(const std::filesystem::path& pdf) {
    const auto pages = zr::testing::PdfPages(pdf);
    return pages.size() == 1 ? zr::testing::Squeezed(pages[0]) : std::string();
}

bool CardShows(const std::filesystem::path& pdf, const std::string& text) {
    return CardText(pdf).find(text) != std::string::npos;
}

// Export Card as PDF... into `card`, through the dialog.
void ExportCard(StartedWindow& started, zr::test::FileDialogAnswers& dialogs, const std::filesystem::path& card) {
    dialogs.choices.push_back(card);
    started.Find<QAction>("ExportCard1")->trigger();
}

}  // namespace

class CardMenuTest : public QObject {
    Q_OBJECT

private slots:
    void exportCardWritesTheWindowsImageWhereChosen();
    void theCardSaysWhereItsValuesComeFrom();
    void printLaysTheCardOutForThePrintersPaper_data();
    void printLaysTheCardOutForThePrintersPaper();
    void cancelledPrintPrintsNothing();
    void printToFileThatCannotBeWrittenSaysWhyAndLeavesNoFile();
    void printToFileNeverReplacesTheTableFile();
};

void CardMenuTest::exportCardWritesTheWindowsImageWhereChosen() {
    MessageRecorder messages;
    StartedWindow started;
    messages.Clear();
    EditorDriver editor(started);
    editor.Entry("edtFreq", "1612125");
    zr::test::FileDialogAnswers dialogs;
    const auto card = started.folder() / "unit 7.pdf";
    ExportCard(started, dialogs, card);
    QCOMPARE(dialogs.requests.back().kind, zr::gui::TableFileDialogKind::ExportCard);
    QCOMPARE(dialogs.requests.back().suggested, std::filesystem::path("card.pdf"));
    QVERIFY(CardShows(card, "Frequency 161.2125 MHz entered as 1612125"));
    QVERIFY(CardShows(card, "Source: edited, not saved (changed since: the window's start-up image)"));
    QVERIFY(messages.messages.empty());

    // A bare name becomes a PDF, as the dialog names it.
    ExportCard(started, dialogs, started.folder() / "unit 8");
    QVERIFY(CardShows(started.folder() / "unit 8.pdf", "Frequency 161.2125 MHz"));
    QVERIFY(!std::filesystem::exists(started.folder() / "unit 8"));

    // A read-only file is left as it is, and the technician is told.
    const auto locked = started.folder() / "locked.pdf";
    std::filesystem::copy_file(card, locked);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
    const auto before = std::filesystem::file_size(locked);
    ExportCard(started, dialogs, locked);
    QCOMPARE(messages.messages.size(), std::size_t{1});
    QVERIFY(messages.Texts()[0].starts_with("Cannot write " + locked.string()));
    QCOMPARE(std::filesystem::file_size(locked), before);

    // The table file the image came from is never replaced by its card, whatever name reaches it.
    const auto table = started.folder() / "unit7.tbl";
    zr::SaveTableFileAs(table, zr::StartupImage());
    std::filesystem::create_symlink(table, started.folder() / "unit7-link.pdf");
    dialogs.choices.push_back(table);
    started.Find<QAction>("OpenO1")->trigger();
    const auto kept = zr::testing::ReadAll(table);
    messages.Clear();
    for (const char* name : {"unit7.tbl", "unit7-link.pdf"}) {
        ExportCard(started, dialogs, started.folder() / name);
        QCOMPARE(messages.messages.size(), std::size_t{1});
        QVERIFY(messages.Texts()[0].find("a card never replaces") != std::string::npos);
        QCOMPARE(zr::testing::ReadAll(table), kept);
        messages.Clear();
    }
}

// The card names the file only while the image is the file's, and says so after a Write and a
// Save As.
void CardMenuTest::theCardSaysWhereItsValuesComeFrom() {
    zr::sim::SimulatorThread pager;
    MessageRecorder messages;
    StartedWindow started(pager.PortPath());
    EditorDriver editor(started);
    zr::test::FileDialogAnswers dialogs;
    const auto table = started.folder() / "unit7.tbl";
    zr::SaveTableFileAs(table, zr::StartupImage());
    dialogs.choices.push_back(table);
    started.Find<QAction>("OpenO1")->trigger();
    const auto card = started.folder() / "card.pdf";

    ExportCard(started, dialogs, card);
    QCOMPARE(dialogs.requests.back().suggested, std::filesystem::path("unit7.pdf"));
    QVERIFY(CardShows(card, "Source: table file unit7.tbl, saved 20"));
    QVERIFY(CardShows(card, "CALL #1 yes 669.9"));

    editor.Entry("edtT11", "349.0");
    ExportCard(started, dialogs, card);
    const std::string edited = CardText(card);
    QVERIFY2(edited.find("Source: edited, not saved (changed since: table file unit7.tbl") != std::string::npos,
             edited.c_str());
    QVERIFY(edited.find("CALL #1 yes 349.0") != std::string::npos);
    QVERIFY(edited.find("Checksum: not stored (edited in the window)") != std::string::npos);

    zr::test::ClickMark(started.Find<QRadioButton>("RBtWrite"));
    messages.Clear();
    started.Find<QAction>("Write1")->trigger();
    QCOMPARE(messages.messages, (std::vector<zr::Message>{zr::WriteDoneMessage()}));
    ExportCard(started, dialogs, card);
    const std::string written = CardText(card);
    QVERIFY2(written.find("Source: written to the pager at 20") != std::string::npos, written.c_str());
    QVERIFY(written.find("hex, right; a Write stores") != std::string::npos);
    QVERIFY(written.find("unit7.tbl") == std::string::npos);

    const auto saved = started.folder() / "unit7-sent.tbl";
    dialogs.choices.push_back(saved);
    started.Find<QAction>("SaveAs1")->trigger();
    ExportCard(started, dialogs, card);
    QVERIFY(CardShows(card, "Source: table file unit7-sent.tbl, saved 20"));
    QVERIFY(CardShows(card, "CALL #1 yes 349.0"));
}

void CardMenuTest::printLaysTheCardOutForThePrintersPaper_data() {
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("orientation");
    QTest::newRow("A4") << int(QPageSize::A4) << int(QPageLayout::Portrait);
    QTest::newRow("Letter") << int(QPageSize::Letter) << int(QPageLayout::Portrait);
    QTest::newRow("Letter Extra") << int(QPageSize::LetterExtra) << int(QPageLayout::Portrait);
    QTest::newRow("A4 landscape") << int(QPageSize::A4) << int(QPageLayout::Landscape);
    QTest::newRow("Letter landscape") << int(QPageSize::Letter) << int(QPageLayout::Landscape);
    QTest::newRow("A5") << int(QPageSize::A5) << int(QPageLayout::Portrait);
    QTest::newRow("A6") << int(QPageSize::A6) << int(QPageLayout::Portrait);
    QTest::newRow("A6 landscape") << int(QPageSize::A6) << int(QPageLayout::Landscape);
}

// Every part of the card reaches the paper picked, and nothing runs over its edges.
void CardMenuTest::printLaysTheCardOutForThePrintersPaper() {
    QFETCH(int, paper);
    QFETCH(int, orientation);
    MessageRecorder messages;
    StartedWindow started;
    messages.Clear();
    EditorDriver editor(started);
    editor.Entry("edtFreq", "1612125");
    const auto printed = started.folder() / "printed.pdf";
    // The printer is a PDF file here, as "Print to File" gives it.
    AnswerPrintDialog([&] { started.Find<QAction>("Print1")->trigger(); },
                      [&](QPrintDialog& dialog) {
                          dialog.printer()->setPageSize(QPageSize(QPageSize::PageSizeId(paper)));
                          dialog.printer()->setPageOrientation(QPageLayout::Orientation(orientation));
                          dialog.printer()->setOutputFileName(QString::fromStdString(printed.string()));
                          dialog.done(QDialog::Accepted);
                      });
    const auto pages = zr::testing::PdfWords(printed);
    QCOMPARE(pages.size(), std::size_t{1});
    const auto& page = pages[0];
    const QSizeF expected = QPageSize(QPageSize::PageSizeId(paper)).size(QPageSize::Point);
    const bool landscape = orientation == QPageLayout::Landscape;
    QCOMPARE(qRound(page.width), qRound(landscape ? expected.height() : expected.width()));
    std::set<std::string> words;
    for (const auto& word : page.words) {
        QVERIFY2(word.left >= 18 && word.top >= 18 && word.right <= page.width - 18 && word.bottom <= page.height - 18,
                 word.text.c_str());
        words.insert(word.text);
    }
    // The first and last lines of each part: the Config and Advance Setting pages and the signature.
    for (const char* part : {"pager", "161.2125", "#4", "PLLR", "MUTL", "Decorder", "Remainder", "Method", "Technician",
                             "Signature", "Date"})
        QVERIFY2(words.contains(part), part);
    // Every word of every line of the card, whole, however small the paper: no value broken or lost.
    for (const auto& table : zr::report::CardTables(zr::report::WindowCardSource(started.window().Image(), {})))
        for (const auto& row : table.rows)
            for (const QString& cell : row)
                for (const QString& word : cell.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    QVERIFY2(words.contains(word.toStdString()), qPrintable(word));
    QVERIFY(messages.messages.empty());
}

void CardMenuTest::cancelledPrintPrintsNothing() {
    MessageRecorder messages;
    StartedWindow started;
    messages.Clear();
    const auto printed = started.folder() / "printed.pdf";
    AnswerPrintDialog([&] { started.Find<QAction>("Print1")->trigger(); },
                      [&](QPrintDialog& dialog) {
                          dialog.printer()->setOutputFileName(QString::fromStdString(printed.string()));
                          dialog.reject();
                      });
    QVERIFY(!std::filesystem::exists(printed));
    QVERIFY(messages.messages.empty());
}

// "Print to File" into a folder the card cannot be written to tells the technician why, as an
// export does, and leaves no empty card behind.
void CardMenuTest::printToFileThatCannotBeWrittenSaysWhyAndLeavesNoFile() {
    MessageRecorder messages;
    StartedWindow started;
    messages.Clear();
    const auto locked = started.folder() / "locked";
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const auto printed = locked / "card.pdf";
    AnswerPrintDialog([&] { started.Find<QAction>("Print1")->trigger(); },
                      [&](QPrintDialog& dialog) {
                          dialog.printer()->setOutputFileName(QString::fromStdString(printed.string()));
                          dialog.done(QDialog::Accepted);
                      });
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    QCOMPARE(messages.messages.size(), std::size_t{1});
    QVERIFY2(messages.Texts()[0].starts_with("Cannot write " + printed.string() + ": "), messages.Texts()[0].c_str());
    QVERIFY(!std::filesystem::exists(printed));
}

// "Print to File" over the open table file, by its name or through a link, is refused like an
// export: the technician is told and the table keeps its bytes.
void CardMenuTest::printToFileNeverReplacesTheTableFile() {
    MessageRecorder messages;
    StartedWindow started;
    zr::test::FileDialogAnswers dialogs;
    const auto table = started.folder() / "unit7.tbl";
    zr::SaveTableFileAs(table, zr::StartupImage());
    std::filesystem::create_symlink(table, started.folder() / "unit7-link.pdf");
    dialogs.choices.push_back(table);
    started.Find<QAction>("OpenO1")->trigger();
    const auto kept = zr::testing::ReadAll(table);
    for (const char* name : {"unit7.tbl", "unit7-link.pdf"}) {
        messages.Clear();
        const auto printed = started.folder() / name;
        AnswerPrintDialog([&] { started.Find<QAction>("Print1")->trigger(); },
                          [&](QPrintDialog& dialog) {
                              dialog.printer()->setOutputFileName(QString::fromStdString(printed.string()));
                              dialog.done(QDialog::Accepted);
                          });
        QCOMPARE(messages.messages.size(), std::size_t{1});
        QVERIFY(messages.Texts()[0].find("a card never replaces") != std::string::npos);
        QCOMPARE(zr::testing::ReadAll(table), kept);
    }
}

QTEST_MAIN(CardMenuTest)
#include "card_menu_test.moc"
