/*
 * Replaces the program's message boxes and table file dialogs with recorders that answer from
 * queued replies, and starts a main window inside a temporary folder. A namespace-scope object
 * points the user-scope INI settings at a temporary folder of its own, so every test program
 * starts with empty settings. MessageRecorder and FileDialogAnswers each install their handler
 * when built and put back the one they replaced when destroyed, so nested ones must end in reverse
 * order. StartedWindow sets the port list variable and the current directory before it builds the
 * window, then waits for startup and activation; its destructor ends the window before restoring
 * the directory.
 */
#include "window_harness.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "port_list.h"

namespace zr::test {

namespace {

// What the program remembers goes to a folder of the test's own, never to the settings of whoever
// runs the tests, and starts empty in every test program.
struct OwnSettingsFolder {
    // Declared before the constructor uses its path; the folder is removed when this object is
    // destroyed at program end.
    QTemporaryDir folder;
    OwnSettingsFolder() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path()); }
} ownSettingsFolder;

}  // namespace

MessageRecorder::MessageRecorder() {
    // Every message is stored and passed to onMessage first. An Ok-only message is answered Ok
    // without using the queue; any other takes the next queued answer, or Yes once the queue is
    // empty. With answers {No}, two questions get No and then Yes.
    previous_ = gui::SetMessageHandler([this](QWidget*, const Message& message) {
        messages.push_back(message);
        if (onMessage) onMessage(message);
        if (message.buttons == MessageButtons::Ok) return MessageAnswer::Ok;
        if (answers.empty()) return MessageAnswer::Yes;
        const MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    });
}

MessageRecorder::~MessageRecorder() { gui::SetMessageHandler(previous_); }

// Only the texts, in the order the messages came.
std::vector<std::string> MessageRecorder::Texts() const {
    std::vector<std::string> texts;
    for (const Message& message : messages) texts.push_back(message.text);
    return texts;
}

FileDialogAnswers::FileDialogAnswers() {
    // Each request is stored; the next queued choice answers it, and an empty queue answers with
    // no path.
    previous_ = gui::SetTableFileDialogHandler(
        [this](gui::TableFileDialogKind kind, const std::filesystem::path& start, const std::filesystem::path& suggested)
            -> std::optional<std::filesystem::path> {
            requests.push_back({kind, start, suggested});
            if (choices.empty()) return std::nullopt;
            auto choice = choices.front();
            choices.pop_front();
            return choice;
        });
}

FileDialogAnswers::~FileDialogAnswers() { gui::SetTableFileDialogHandler(previous_); }

StartedWindow::StartedWindow(const std::string& ports,
                             const std::function<void(const std::filesystem::path&)>& prepareStartDirectory)
    : folder_(dir_.path().toStdString()), previousDirectory_(std::filesystem::current_path()) {
    // Runs before the directory changes and before the window exists, so whatever it puts in the
    // folder is already there at startup.
    if (prepareStartDirectory) prepareStartDirectory(folder_);
    qputenv(kPortListVariable, QByteArray::fromStdString(ports));
    std::filesystem::current_path(folder_);  // the start directory is where the program starts
    window_ = std::make_unique<MainWindow>(port_);
    window_->show();
    // The window is only activated once its startup is done; a startup over 30 s fails the test.
    QTRY_VERIFY_WITH_TIMEOUT(window_->IsStartupDone(), 30000);
    WaitActive(window_.get());
}

StartedWindow::~StartedWindow() {
    // The window ends while the current directory is still its start folder.
    window_.reset();
    std::filesystem::current_path(previousDirectory_);
}

// Clicks 6 pixels from the left edge, halfway down: a button 24 high is clicked at (6, 12).
void ClickMark(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2)); }

// Returns false if the window is not active before the wait times out; StartedWindow ignores the
// result.
bool WaitActive(QWidget* window) {
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

}  // namespace zr::test
