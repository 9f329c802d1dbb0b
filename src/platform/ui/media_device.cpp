// Playback over QMediaPlayer. Loading is asynchronous in Qt Multimedia;
// Open waits for its outcome in a local loop that leaves user input alone.

#include "platform/ui/media_device.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QVideoWidget>

namespace mx::platform {

namespace {

// Waits in a local loop until done() holds, an event of the player ends the
// wait, or timeoutMs passes.
template <typename Done>
void waitFor(QMediaPlayer* player, int timeoutMs, Done done)
{
    if (done())
        return;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    auto check = [&] {
        if (done())
            loop.quit();
    };
    const auto c1 = QObject::connect(player, &QMediaPlayer::mediaStatusChanged, &loop, check);
    const auto c2 = QObject::connect(player, &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
    const auto c3 = QObject::connect(player, &QMediaPlayer::durationChanged, &loop, check);
    timer.start(timeoutMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    QObject::disconnect(c3);
}

bool loaded(QMediaPlayer::MediaStatus s)
{
    return s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferedMedia || s == QMediaPlayer::BufferingMedia
           || s == QMediaPlayer::StalledMedia;
}

}  // namespace

MediaDevice::MediaDevice(QObject* parent) : QObject(parent)
{
    player_ = new QMediaPlayer(this);
    // Without an audio device GStreamer plays into a silent sink by itself.
    audio_ = new QAudioOutput(this);
    player_->setAudioOutput(audio_);
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::EndOfMedia && open_)
            emit endReached();
    });
    connect(player_, &QMediaPlayer::durationChanged, this, [this](qint64 ms) {
        if (open_)
            emit lengthChanged(qMax<qint64>(ms, 0));
    });
}

MediaDevice::~MediaDevice()
{
    Close();
}

bool MediaDevice::Open(const QString& path, int timeoutMs)
{
    Close();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    player_->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    waitFor(player_, timeoutMs, [this] {
        return player_->error() != QMediaPlayer::NoError || player_->mediaStatus() == QMediaPlayer::InvalidMedia
               || loaded(player_->mediaStatus());
    });
    if (player_->error() != QMediaPlayer::NoError || !loaded(player_->mediaStatus())) {
        player_->setSource(QUrl());
        return false;
    }
    // The length can follow the loaded state by a moment.
    waitFor(player_, 1000, [this] { return player_->duration() > 0 || player_->error() != QMediaPlayer::NoError; });
    if (player_->error() != QMediaPlayer::NoError) {
        player_->setSource(QUrl());
        return false;
    }
    path_ = path;
    open_ = true;
    return true;
}

qint64 MediaDevice::Length() const
{
    return open_ ? qMax<qint64>(player_->duration(), 0) : 0;
}

bool MediaDevice::Play(qint64 fromMs)
{
    if (!open_)
        return false;
    if (fromMs >= 0)
        player_->setPosition(qMin(fromMs, Length()));
    player_->play();
    return player_->error() == QMediaPlayer::NoError && player_->playbackState() == QMediaPlayer::PlayingState;
}

qint64 MediaDevice::Position() const
{
    return open_ ? player_->position() : 0;
}

void MediaDevice::Seek(qint64 ms)
{
    if (open_)
        player_->setPosition(qBound<qint64>(0, ms, Length()));
}

int MediaDevice::CurrentMode() const
{
    if (!open_)
        return NotReady;
    switch (player_->playbackState()) {
    case QMediaPlayer::PlayingState:
        return Playing;
    case QMediaPlayer::PausedState:
        return Paused;
    case QMediaPlayer::StoppedState:
        return Stopped;
    }
    return NotReady;
}

bool MediaDevice::AtEnd() const
{
    return open_ && player_->mediaStatus() == QMediaPlayer::EndOfMedia;
}

bool MediaDevice::HasVideo() const
{
    return open_ && player_->hasVideo();
}

void MediaDevice::PauseToggle()
{
    if (!open_)
        return;
    if (player_->playbackState() == QMediaPlayer::PlayingState)
        player_->pause();
    else if (player_->playbackState() == QMediaPlayer::PausedState)
        player_->play();
}

void MediaDevice::Stop()
{
    if (open_)
        player_->stop();
}

void MediaDevice::Close()
{
    if (!open_ && player_->source().isEmpty())
        return;
    player_->stop();
    player_->setSource(QUrl());
    open_ = false;
    path_.clear();
}

void MediaDevice::SetVolume(int percent)
{
    audio_->setVolume(float(qBound(0, percent, 100)) / 100.0f);
}

int MediaDevice::Volume() const
{
    return qRound(audio_->volume() * 100.0f);
}

void MediaDevice::SetVideoWidget(QVideoWidget* widget)
{
    player_->setVideoOutput(widget);
}

QString MediaDevice::ErrorText() const
{
    return player_->errorString();
}

}  // namespace mx::platform
