#pragma once
// MediaDevice: the playback component of the media player, over Qt
// Multimedia (GStreamer backend). It keeps the shape of a command-driven
// device: open a file and learn at once whether it loaded, its length in
// milliseconds, play (optionally from a position), position, mode, pause
// toggle, stop, close, volume. Opening waits for the pipeline to load the
// file (or fail) so that callers get a plain answer.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QString>

class QAudioOutput;
class QMediaPlayer;
class QVideoWidget;

namespace mx::platform {

class MediaDevice : public QObject {
    Q_OBJECT
public:
    // The device's mode as the player polls it.
    enum Mode : int { NotReady = 0, Playing = 1, Stopped = 2, Paused = 3 };

    explicit MediaDevice(QObject* parent = nullptr);
    ~MediaDevice() override;

    // Opens the file (closing the one open before). True once the file is
    // loaded and can be played; false when it is missing or the backend
    // cannot read it (within timeoutMs).
    bool Open(const QString& path, int timeoutMs = 10000);
    bool IsOpen() const { return open_; }
    QString OpenedPath() const { return path_; }

    // The length of the open file in milliseconds (0 when none).
    qint64 Length() const;
    // Starts playback, from fromMs when it is not negative. False when the
    // device has nothing open or the backend refused to play.
    bool Play(qint64 fromMs = -1);
    // The position in milliseconds.
    qint64 Position() const;
    // Moves the position without changing the mode.
    void Seek(qint64 ms);
    int CurrentMode() const;
    // True once playback has run to the end of the file.
    bool AtEnd() const;
    bool HasVideo() const;
    // Playing: pause; paused: resume.
    void PauseToggle();
    // Stops and goes back to the start.
    void Stop();
    void Close();

    // 0 ... 100.
    void SetVolume(int percent);
    int Volume() const;

    // The widget video is shown in (null: video is not shown).
    void SetVideoWidget(QVideoWidget* widget);

    // The backend's last error text (empty when none), also of a file
    // that failed to open.
    QString ErrorText() const;

Q_SIGNALS:
    // Playback reached the end of the file.
    void endReached();
    // The length of the open file became known or changed (it can follow
    // the opening by a moment on a busy machine).
    void lengthChanged(qint64 ms);

private:
    void makePlayer();
    void failed();

    QMediaPlayer* player_ = nullptr;
    QPointer<QVideoWidget> video_;
    QString error_;
    QAudioOutput* audio_ = nullptr;
    QString path_;
    bool open_ = false;
};

// The Debian package that holds what GStreamer needs to play files of the
// type (the extension, any case) and is not installed: empty when nothing
// is missing or the type is not known. pluginFolders are where GStreamer's
// plugins lie (empty: the folders of this system).
QString MissingMediaPackage(const QString& type, const QStringList& pluginFolders = {});

}  // namespace mx::platform
