#include "page_player.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMediaDevices>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "test_page.h"

namespace zr {
namespace {

// The output has drained the data when it falls idle, but its own buffer still sounds: this much
// silence after the page lets the page end before playing counts as done.
constexpr double kTrailingSilenceSeconds = 0.5;

QByteArray Pcm16(std::span<const float> samples, unsigned rate) {
    const std::size_t trailing = static_cast<std::size_t>(kTrailingSilenceSeconds * rate);
    QByteArray bytes(static_cast<qsizetype>((samples.size() + trailing) * sizeof(std::int16_t)), '\0');
    auto* out = reinterpret_cast<std::int16_t*>(bytes.data());
    for (std::size_t n = 0; n < samples.size(); ++n)
        out[n] = static_cast<std::int16_t>(std::lround(std::clamp(samples[n], -1.0f, 1.0f) * 32767.0f));
    return bytes;
}

}  // namespace

PagePlayer::PagePlayer(QObject* parent) : QObject(parent) {}
// Gone with whoever owns it: the sound stops, and nobody is told, for whoever listened may be
// going too.
PagePlayer::~PagePlayer() {
    if (sink_) sink_->stop();
}

std::optional<QString> PagePlayer::Play(std::span<const float> samples, unsigned rate) {
    if (sink_) End(Ending::Stopped);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return tr("there is no sound output");
    QAudioFormat format;
    format.setSampleRate(static_cast<int>(rate));
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return tr("the sound output %1 cannot play 16-bit mono at %2 Hz").arg(device.description()).arg(rate);
    rate_ = rate;
    stopping_ = false;
    buffer_ = std::make_unique<QBuffer>();
    buffer_->setData(Pcm16(samples, rate));
    // Unbuffered, so that the read position is what the output has taken: Stop fades from there.
    buffer_->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    sink_ = std::make_unique<QAudioSink>(device, format);
    connect(sink_.get(), &QAudioSink::stateChanged, this, [this] {
        if (!starting_) SinkStateChanged();
    });
    // An output that cannot be opened (its sound server gone) says so while it starts; that is a
    // refusal of this Play, told by its answer, not a play that has ended.
    starting_ = true;
    sink_->start(buffer_.get());
    starting_ = false;
    if (sink_->error() != QAudio::NoError && sink_->error() != QAudio::UnderrunError) {
        Release();
        return tr("the sound output %1 cannot be opened").arg(device.description());
    }
    return std::nullopt;
}

void PagePlayer::SinkStateChanged() {
    if (!sink_) return;
    if (sink_->error() != QAudio::NoError && sink_->error() != QAudio::UnderrunError)
        End(Ending::Failed, tr("the sound output failed"));
    else if (sink_->state() == QAudio::IdleState && buffer_->atEnd())
        End(stopping_ ? Ending::Stopped : Ending::Played);
}

void PagePlayer::Stop() {
    if (!sink_ || stopping_) return;
    stopping_ = true;
    FadeOutFromPlayingPoint();
}

// What the output has not taken yet falls silent as a tone ends, followed by the trailing silence:
// playing ends when that has been taken.
void PagePlayer::FadeOutFromPlayingPoint() {
    QByteArray& bytes = buffer_->buffer();
    const std::size_t trailing = SampleCount(kTrailingSilenceSeconds, rate_);
    const std::size_t page = static_cast<std::size_t>(bytes.size()) / sizeof(std::int16_t) - trailing;
    const auto at = static_cast<std::size_t>(buffer_->pos()) / sizeof(std::int16_t);
    if (at >= page) return;  // only the trailing silence is left
    const std::span pcm(reinterpret_cast<std::int16_t*>(bytes.data()), page);
    const std::size_t end = FadeOutAt(pcm, at, rate_);
    std::fill(pcm.begin() + static_cast<std::ptrdiff_t>(end), pcm.end(), std::int16_t{0});
    bytes.resize(static_cast<qsizetype>((end + trailing) * sizeof(std::int16_t)));
}

bool PagePlayer::IsPlaying() const { return sink_ != nullptr; }

void PagePlayer::Release() {
    // The sink goes later: this may run inside its own signal.
    QAudioSink* sink = sink_.release();
    sink->disconnect(this);
    sink->stop();
    sink->deleteLater();
    if (buffer_) buffer_.release()->deleteLater();
}

void PagePlayer::End(Ending ending, const QString& error) {
    Release();
    emit Finished(ending, error);
}

std::optional<std::string> PlayAndWait(std::span<const float> samples, unsigned rate) {
    std::unique_ptr<QCoreApplication> application;
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "zr250pro-cli";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    PagePlayer player;
    QEventLoop loop;
    QString failure;
    QObject::connect(&player, &PagePlayer::Finished, &loop, [&](PagePlayer::Ending, const QString& error) {
        failure = error;
        loop.quit();
    });
    if (const auto refused = player.Play(samples, rate)) return refused->toStdString();
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!failure.isEmpty()) return failure.toStdString();
    return std::nullopt;
}

}  // namespace zr
