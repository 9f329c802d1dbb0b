// Playback over QMediaPlayer. Loading is asynchronous in Qt Multimedia;
// Open waits for its outcome in a local loop that leaves user input alone.

#include "platform/ui/media_device.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QList>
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
    // Checked before waiting, as the state may already be reached and no further signal would
    // come.
    if (done())
        return;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The signals only prompt another look at done(); a status change that does not satisfy it
    // leaves the loop running.
    auto check = [&] {
        if (done())
            loop.quit();
    };
    const auto c1 = QObject::connect(player, &QMediaPlayer::mediaStatusChanged, &loop, check);
    // An error ends the wait without asking done(). Since a timeout does so too and nothing is
    // returned, the caller must look at the player's state again.
    const auto c2 = QObject::connect(player, &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
    const auto c3 = QObject::connect(player, &QMediaPlayer::durationChanged, &loop, check);
    timer.start(timeoutMs);
    // Clicks and keys are held back meanwhile, so the operator cannot start another action in the
    // middle of Open.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    QObject::disconnect(c3);
}

// Buffering and stalled count as loaded, because the media is already known by then. LoadingMedia
// does not, and so keeps Open waiting.
bool loaded(QMediaPlayer::MediaStatus s)
{
    return s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferedMedia || s == QMediaPlayer::BufferingMedia
           || s == QMediaPlayer::StalledMedia;
}

}  // namespace

MediaDevice::MediaDevice(QObject* parent) : QObject(parent)
{
    // Without an audio device GStreamer plays into a silent sink by itself.
    audio_ = new QAudioOutput(this);
    // Comes after audio_ is made, because makePlayer attaches it to the player. The output
    // outlives replaced players, and the volume with it.
    makePlayer();
}

// A player that failed on a file keeps failing on the next ones; each
// failure gets a fresh one.
void MediaDevice::makePlayer()
{
    if (player_) {
        // Cut off first, so that late signals of the old player do not reach this object as if
        // they came from the new one.
        player_->disconnect(this);
        player_->setVideoOutput(nullptr);
        player_->setAudioOutput(nullptr);
        // Deletion is left to the event loop, as the old player may still have events under way.
        player_->deleteLater();
    }
    player_ = new QMediaPlayer(this);
    player_->setAudioOutput(audio_);
    if (video_)
        player_->setVideoOutput(video_);
    // The open_ test keeps signals that arrive while Open is still waiting, or after Close, from
    // reaching the listeners.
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

// Returns only when the file is ready, has failed or the time is up. An open file is closed first,
// even if the new path turns out to be missing.
bool MediaDevice::Open(const QString& path, int timeoutMs)
{
    Close();
    error_.clear();
    // Fails with error_ left empty, as the player was never asked.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    player_->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    // Failure ends the wait as well as success, so a broken file does not use up the whole
    // timeout.
    waitFor(player_, timeoutMs, [this] {
        return player_->error() != QMediaPlayer::NoError || player_->mediaStatus() == QMediaPlayer::InvalidMedia
               || loaded(player_->mediaStatus());
    });
    // A timeout lands here too: there is no error then, but the status is not a loaded one.
    if (player_->error() != QMediaPlayer::NoError || !loaded(player_->mediaStatus())) {
        failed();
        return false;
    }
    // The length can follow the loaded state by a moment.
    waitFor(player_, 1000, [this] { return player_->duration() > 0 || player_->error() != QMediaPlayer::NoError; });
    if (player_->error() != QMediaPlayer::NoError) {
        failed();
        return false;
    }
    // Set only on full success; most of the other methods do nothing or answer with a neutral
    // value until open_ is true.
    path_ = path;
    open_ = true;
    return true;
}

void MediaDevice::failed()
{
    // The text is saved before makePlayer replaces the player that holds it.
    error_ = player_->errorString();
    player_->stop();
    player_->setSource(QUrl());
    makePlayer();
}

qint64 MediaDevice::Length() const
{
    return open_ ? qMax<qint64>(player_->duration(), 0) : 0;
}

bool MediaDevice::Play(qint64 fromMs)
{
    if (!open_)
        return false;
    // A negative start plays on from the current position. A start past the end is cut to the
    // length: 8000 in a file of 5000 ms gives 5000.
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
    // Kept within the file: -200 goes to 0, and anything past the end goes to Length().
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

// Switches between playing and paused only; a stopped player is not started by it.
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
    // Both are tested because Open sets the source before open_ becomes true.
    if (!open_ && player_->source().isEmpty())
        return;
    // Closed first: the length going to 0 with the source is no news.
    open_ = false;
    path_.clear();
    player_->stop();
    player_->setSource(QUrl());
}

void MediaDevice::SetVolume(int percent)
{
    // Percent becomes Qt's range of 0.0 to 1.0, so 150 is cut to 100 and set as 1.0.
    audio_->setVolume(float(qBound(0, percent, 100)) / 100.0f);
}

int MediaDevice::Volume() const
{
    // Rounded rather than cut off, so a float slightly below the set value does not come back one
    // percent lower.
    return qRound(audio_->volume() * 100.0f);
}

void MediaDevice::SetVideoWidget(QVideoWidget* widget)
{
    // Remembered so that makePlayer can hand the widget to a replacement player.
    video_ = widget;
    player_->setVideoOutput(widget);
}

QString MediaDevice::ErrorText() const
{
    // After a failed Open the fresh player has no error, and the text saved by failed() is given
    // instead.
    return player_->error() != QMediaPlayer::NoError ? player_->errorString() : error_;
}

namespace {

// A plugin file to look for and the package to name when it is not found.
struct Need {
    const char* plugin;  // the plugin's file in GStreamer's folders
    const char* package;
};

// What each type needs beyond the base plugins, in the order a pipeline
// meets it: the container first, then the decoders.
QList<Need> needsOf(const QString& type)
{
    static const Need good_mp4{"libgstisomp4.so", "gstreamer1.0-plugins-good"};
    static const Need libav{"libgstlibav.so", "gstreamer1.0-libav"};
    static const Need mkv{"libgstmatroska.so", "gstreamer1.0-plugins-good"};
    static const Need avi{"libgstavi.so", "gstreamer1.0-plugins-good"};
    static const Need asf{"libgstasf.so", "gstreamer1.0-plugins-ugly"};
    static const Need real{"libgstrealmedia.so", "gstreamer1.0-plugins-ugly"};
    static const Need mp3{"libgstmpg123.so", "gstreamer1.0-plugins-good"};
    static const Need mpegps{"libgstmpegpsdemux.so", "gstreamer1.0-plugins-bad"};
    static const Need wav{"libgstwavparse.so", "gstreamer1.0-plugins-good"};
    static const Need au{"libgstauparse.so", "gstreamer1.0-plugins-good"};
    static const Need aiff{"libgstaiff.so", "gstreamer1.0-plugins-bad"};
    static const Need midi{"libgstmidi.so", "gstreamer1.0-plugins-bad"};
    static const Need ogg{"libgstogg.so", "gstreamer1.0-plugins-base"};
    static const Need flac{"libgstflac.so", "gstreamer1.0-plugins-good"};
    // Case does not matter, but a leading dot does: "MP4" matches, ".mp4" matches nothing.
    const QString t = type.toLower();
    auto is = [&t](std::initializer_list<const char*> types) {
        for (const char* one : types)
            if (t == QLatin1String(one))
                return true;
        return false;
    };
    if (is({"mp4", "m4a", "m4v", "mov", "qt", "3gp", "amr"}))
        return {good_mp4, libav};
    if (is({"mkv", "webm"}))
        return {mkv, libav};
    if (is({"avi"}))
        return {avi, libav};
    if (is({"asf", "wm", "wma", "wmv", "wmd", "dvr-ms"}))
        return {asf, libav};
    if (is({"rm", "rmvb"}))
        return {real, libav};
    if (is({"mp3"}))
        return {mp3};
    if (is({"mpeg", "mpg", "m1v", "m2v", "mpe", "vob", "mod", "dat", "mp2", "mpa"}))
        return {mpegps, libav};
    if (is({"wav"}))
        return {wav};
    if (is({"au", "snd"}))
        return {au};
    if (is({"aif", "aifc", "aiff"}))
        return {aiff};
    if (is({"mid", "midi", "rmi"}))
        return {midi};
    if (is({"ogg", "oga", "ogv"}))
        return {ogg};
    if (is({"flac"}))
        return {flac};
    // An unknown type has no needs, so MissingMediaPackage reports nothing missing for it.
    return {};
}

QStringList systemPluginFolders()
{
    QStringList folders;
    // Each variable may hold several folders separated by colons; empty parts are skipped, so
    // "/a::/b" gives two and an unset variable none.
    for (const char* variable : {"GST_PLUGIN_SYSTEM_PATH_1_0", "GST_PLUGIN_SYSTEM_PATH", "GST_PLUGIN_PATH_1_0",
                                 "GST_PLUGIN_PATH"})
        folders += qEnvironmentVariable(variable).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    folders << QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/gstreamer-1.0")
            << QStringLiteral("/usr/lib/gstreamer-1.0") << QStringLiteral("/usr/lib64/gstreamer-1.0");
    return folders;
}

}  // namespace

// Looks in the given folders, or in the system's when the list is empty, and names one package at
// most: that of the first need not met.
QString MissingMediaPackage(const QString& type, const QStringList& pluginFolders)
{
    QStringList folders;
    for (const QString& folder : pluginFolders.isEmpty() ? systemPluginFolders() : pluginFolders)
        if (QFileInfo(folder).isDir())
            folders << folder;
    if (folders.isEmpty())
        return {};  // no GStreamer folder to look in: nothing to say
    for (const Need& need : needsOf(type)) {
        bool there = false;
        // One folder holding the plugin is enough. For "mkv" with libgstmatroska.so found but
        // libgstlibav.so in none of the folders, the answer is "gstreamer1.0-libav".
        for (const QString& folder : folders)
            there = there || QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(need.plugin));
        if (!there)
            return QString::fromLatin1(need.package);
    }
    return {};
}

}  // namespace mx::platform
