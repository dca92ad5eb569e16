/*
 * Fills the About dialog from the project constants and turns up to two labels into links. The
 * home-page label becomes a link only when a readme is found next to the program, and the e-mail
 * label only when a contact address is set. MakeLink stores each address on its label, styles the
 * label, and installs the dialog as that label's event filter. eventFilter then bolds a link while
 * it is hovered or focused, and opens its stored address on a left click or on Enter or Space.
 */
#include "about_dialog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>

#include "project_info.h"
#include "ui_about_dialog.h"

namespace {

// MakeLink stores the address under this property name and eventFilter reads it back, so both must
// use the same name.
constexpr char kLinkAddressProperty[] = "linkAddress";

void SetBold(QLabel* label, bool bold) {
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
}

}  // namespace

// Tries each relative path in order against the program folder, cleaning any ".." segments; the
// first regular file wins. A directory with that name does not count, and an empty string means no
// candidate exists.
QString zr::gui::FindReadme(const QString& programFolder) {
    const QDir folder(programFolder);
    for (const char* candidate : zr::project::kReadmeFromProgramFolder) {
        const QString path = QDir::cleanPath(folder.absoluteFilePath(QString::fromLatin1(candidate)));
        if (QFileInfo(path).isFile()) return path;
    }
    return {};
}

AboutDialog::AboutDialog(QWidget* parent, const QString& programFolder)
    : QDialog(parent), ui_(std::make_unique<Ui::AboutDialog>()) {
    Q_INIT_RESOURCE(resources);
    ui_->setupUi(this);
    // CustomizeWindowHint drops the default buttons, so only the title and close button remain.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    ui_->ProductName->setText(zr::project::kProductName);
    QFont versionFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    versionFont.setBold(true);
    ui_->Version->setFont(versionFont);
    ui_->Version->setText(zr::project::kVersionText);
    ui_->Copyright->setText(zr::project::kLegalNotice);
    ui_->Image1->setPixmap(QPixmap(zr::project::kLogoResource));

    // Without a readme the label keeps plain text and gets no filter, so it never acts as a link.
    if (const QString readme = zr::gui::FindReadme(programFolder); !readme.isEmpty()) {
        ui_->lblUrl->setText(zr::project::kHomepageText);
        MakeLink(ui_->lblUrl, QUrl::fromLocalFile(readme));
    } else {
        ui_->lblUrl->setText(zr::project::kNoReadmeText);
    }
    const QString email = zr::project::kContactEmail;
    // An empty contact address is shown as a notice, not as a mailto link.
    if (email.isEmpty()) {
        ui_->lblEmail->setText(zr::project::kNoContactEmailText);
    } else {
        ui_->lblEmail->setText(email);
        MakeLink(ui_->lblEmail, QUrl("mailto:" + email));
    }

    connect(ui_->OKButton, &QPushButton::clicked, this, &AboutDialog::accept);
}

AboutDialog::~AboutDialog() = default;

void AboutDialog::MakeLink(QLabel* label, const QUrl& address) {
    label->setProperty(kLinkAddressProperty, address);
    label->setToolTip(address.toDisplayString());
    label->setCursor(Qt::PointingHandCursor);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    // Reached by Tab, marked by a dotted frame then, opened with Enter or Space.
    label->setFocusPolicy(Qt::TabFocus);
    label->setStyleSheet(
        QStringLiteral("QLabel { border: 1px solid transparent; } QLabel:focus { border: 1px dotted blue; }"));
    // Only labels passed through here are filtered, which is why eventFilter treats any watched
    // QLabel as a link.
    label->installEventFilter(this);
}

// The link under the mouse or the keyboard is bold and underlined, and underlined only once they
// have left; a click, or Enter or Space, hands its address to the desktop, which opens it with the
// user's default program.
bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    auto* link = qobject_cast<QLabel*>(watched);
    // Objects other than labels fall straight through to the base filter.
    if (link == nullptr) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::Enter:
        case QEvent::FocusIn: SetBold(link, true); break;
        case QEvent::Leave:
        case QEvent::FocusOut: SetBold(link, false); break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Any other key is left for the label. Enter and Space are consumed once they have
            // opened the link.
            if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) break;
            QDesktopServices::openUrl(link->property(kLinkAddressProperty).toUrl());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            const auto* click = static_cast<QMouseEvent*>(event);
            // The address opens only when the left button is released inside the label, so
            // pressing and then dragging out cancels.
            if (click->button() == Qt::LeftButton && link->rect().contains(click->position().toPoint()))
                QDesktopServices::openUrl(link->property(kLinkAddressProperty).toUrl());
            break;
        }
        default: break;
    }
    // Hover and focus events are only observed, never consumed.
    return QDialog::eventFilter(watched, event);
}
