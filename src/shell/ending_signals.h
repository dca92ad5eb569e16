// A terminal's Ctrl+C (SIGINT), a shutdown (SIGTERM) and a closed terminal (SIGHUP) end the window
// program as closing its windows does: a box waiting for an answer is closed as Esc closes it, and
// a transfer on the line finishes first, never leaving the pager half written. A signal ignored
// when the program started (a background job, nohup) stays ignored. On Windows the program has no
// console, and these do not reach it.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace zr::shell {

class EndingSignals : public QObject {
    Q_OBJECT

public:
    // Takes the signals over from their default, which ends the program at once; one at a time.
    explicit EndingSignals(QObject* parent = nullptr);
    // Gives the signals back their handling from before.
    ~EndingSignals() override;
    EndingSignals(const EndingSignals&) = delete;
    EndingSignals& operator=(const EndingSignals&) = delete;

private:
    void Drain();

    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace zr::shell
