/*
 * Shows each Message either through a replaceable handler or as a real QMessageBox. One
 * function-local handler is shared by every call: while it is set, ShowMessage passes each message
 * to it and no box appears; while it is empty, a modal box is built with the mapped icon, caption,
 * text, optional details and either Yes/No or Ok buttons. SetMessageHandler swaps in a new handler
 * and hands back the previous one so the caller can put it back.
 */
#include "message_boxes.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QString>

namespace zr::gui {

namespace {

// Built on first use and empty until SetMessageHandler installs a handler.
MessageHandler& CurrentHandler() {
    static MessageHandler handler;
    return handler;
}

QMessageBox::Icon IconOf(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Warning: return QMessageBox::Warning;
        case MessageIcon::Stop: return QMessageBox::Critical;
        case MessageIcon::Information: return QMessageBox::Information;
        case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Room for the caption and the title bar's buttons: a box sized for a short text alone would have
// its caption squeezed by the window manager to a letter or two ("Z… o").
constexpr int kTitleBarButtonsWidth = 120;

// Only a grid layout gets the extra row; any other layout leaves the box unchanged.
void MakeRoomForTheCaption(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) return;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarButtonsWidth;
    // The spacer takes a new bottom row across every column, as wide as the bold caption plus 120,
    // so the box cannot be narrower than that.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

MessageAnswer ShowRealBox(QWidget* parent, const Message& message) {
    QMessageBox box(IconOf(message.icon), QString::fromStdString(message.caption),
                    QString::fromStdString(message.text), QMessageBox::NoButton, parent);
    MakeRoomForTheCaption(box);
    if (!message.details.empty()) box.setDetailedText(QString::fromStdString(message.details));
    if (message.buttons == MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Any default answer other than No makes Yes the default button.
        box.setDefaultButton(message.defaultAnswer == MessageAnswer::No ? QMessageBox::No : QMessageBox::Yes);
        // Any result other than Yes, such as closing the box, counts as No.
        return box.exec() == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MessageAnswer::Ok;
}

}  // namespace

MessageAnswer ShowMessage(QWidget* parent, const Message& message) {
    if (CurrentHandler()) return CurrentHandler()(parent, message);
    return ShowRealBox(parent, message);
}

MessageHandler SetMessageHandler(MessageHandler handler) {
    // Passing an empty handler makes later messages real boxes again.
    MessageHandler previous = std::move(CurrentHandler());
    CurrentHandler() = std::move(handler);
    return previous;
}

}  // namespace zr::gui
