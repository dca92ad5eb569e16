// A DeviceOperationView that remembers what a window would have shown.
#pragma once

#include <string>
#include <vector>

#include "device_view.h"

namespace zr::testing {

// Menu flags as the last SetDeviceMenuEnabled call left them; all start true, and the defaulted ==
// lets a test compare a whole state at once.
struct MenuState {
    bool read = true;
    bool write = true;
    bool verify = true;
    bool operator==(const MenuState&) const = default;
};

// Stands in for the window: each override stores its argument or bumps a counter instead of
// drawing, so a test can inspect afterwards what was shown and in what order.
class RecordingView : public DeviceOperationView {
public:
    void SetStatusText(std::string_view text) override { statuses.emplace_back(text); }
    void SetProgressRange(int maximum) override { progressMaximum = maximum; }
    // Keeps both the latest position, read back by ProgressPosition, and every position in call
    // order.
    void SetProgressPosition(int position) override {
        progress = position;
        progressHistory.push_back(position);
    }
    int ProgressPosition() const override { return progress; }
    // Always answers Ok, so code under test takes its accepting path.
    MessageAnswer ShowMessage(const Message& message) override {
        messages.push_back(message);
        return MessageAnswer::Ok;
    }
    // Counts only disables: enabling again leaves windowDisables unchanged.
    void SetWindowEnabled(bool enabled) override {
        windowEnabled = enabled;
        if (!enabled) ++windowDisables;
    }
    // Counted on every call, even when the flags repeat.
    void SetDeviceMenuEnabled(bool read, bool write, bool verify) override {
        menu = {read, write, verify};
        ++menuChanges;
    }
    bool IsModifyMode() const override { return modifyMode; }
    void ShowFirmwareVersion(std::string_view text) override { firmwareVersion = text; }
    void ImageReplaced() override { ++imageReplacements; }
    // Appends, so failures from repeated calls accumulate.
    void ExplainPortFailures(const std::vector<PortFailure>& failures) override {
        portFailures.insert(portFailures.end(), failures.begin(), failures.end());
    }
    void ProcessEvents() override { ++eventPumps; }
    void ReportPiecesSent(int pieces) override { piecesSent.push_back(pieces); }
    void ShowDiagnostic(std::string_view text) override { diagnostics.emplace_back(text); }

    // Latest status, or an empty string before any was set.
    std::string Status() const { return statuses.empty() ? std::string() : statuses.back(); }

    // Tests set this to choose what IsModifyMode reports.
    bool modifyMode = true;
    std::vector<std::string> statuses;
    std::vector<Message> messages;
    std::vector<int> progressHistory;
    int progressMaximum = -1;
    int progress = 0;
    bool windowEnabled = true;
    int windowDisables = 0;
    MenuState menu;
    int menuChanges = 0;
    std::string firmwareVersion;
    int imageReplacements = 0;
    long eventPumps = 0;
    std::vector<int> piecesSent;
    std::vector<std::string> diagnostics;
    std::vector<PortFailure> portFailures;
};

}  // namespace zr::testing
