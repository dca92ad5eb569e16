/*
 * Carries out the device operations' view requests on the main window, mostly by forwarding to its
 * accessors or by finding controls by object name. It keeps only a reference to the window, which
 * must outlive it.
 */
#include "window_device_view.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <algorithm>

#include "device_texts.h"
#include "main_window.h"
#include "path_label.h"
#include "table_file_dialogs.h"

namespace zr::gui {

namespace {


// Looks a control up by object name among the window's descendants, so these names must match the
// ones the window's controls carry.
template <class Control>
Control* Find(const MainWindow& window, const char* name) {
    return window.findChild<Control*>(QLatin1String(name));
}

}  // namespace

void WindowDeviceView::SetStatusText(std::string_view text) { window_.StatusTextPanel()->setText(ToQString(text)); }


void WindowDeviceView::SetProgressRange(int maximum) {
    // Qt draws a range of 0..0 as a busy indicator; the pager's empty bar is an empty range of one.
    window_.ProgressBar()->setRange(0, std::max(maximum, 1));
    window_.ProgressBar()->setValue(0);
}

void WindowDeviceView::SetProgressPosition(int position) { window_.ProgressBar()->setValue(position); }

// Reading back the bar's value lets callers advance it by a step, as the piece-by-piece Write
// does.
int WindowDeviceView::ProgressPosition() const { return window_.ProgressBar()->value(); }

MessageAnswer WindowDeviceView::ShowMessage(const Message& message) { return window_.ShowMessageBox(message); }

void WindowDeviceView::SetWindowEnabled(bool enabled) { window_.SetInputEnabled(enabled); }

// Each flag enables or disables the Pager menu action of that name.
void WindowDeviceView::SetDeviceMenuEnabled(bool read, bool write, bool verify) {
    Find<QAction>(window_, "Read1")->setEnabled(read);
    Find<QAction>(window_, "Write1")->setEnabled(write);
    Find<QAction>(window_, "Verify1")->setEnabled(verify);
}

bool WindowDeviceView::IsModifyMode() const { return Find<QRadioButton>(window_, "RBtModify")->isChecked(); }

// Fills the version field, then makes both the field and its label visible.
void WindowDeviceView::ShowFirmwareVersion(std::string_view text) {
    Find<QLineEdit>(window_, "edtVersion")->setText(ToQString(text));
    Find<QLabel>(window_, "lblVersion")->setVisible(true);
    Find<QLineEdit>(window_, "edtVersion")->setVisible(true);
}

void WindowDeviceView::ImageReplaced() { window_.FinishImageLoad(); }

void WindowDeviceView::ExplainPortFailures(const std::vector<PortFailure>& failures) {
    // PortFailureMessage may give no message, and then nothing is shown.
    if (const auto message = PortFailureMessage(failures)) window_.ShowMessageBox(*message);
}

// Runs the pending events, so queued repaints of the status text and bar happen between line
// exchanges.
void WindowDeviceView::ProcessEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace zr::gui
