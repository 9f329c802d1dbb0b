// Test runs: sqlite (the platform layer holds no archive).
// MediaDevice over a real GStreamer pipeline, headless: WAV written by hand
// and OGG encoded in the test, length, play from a position, the modes,
// pause, stop, close, and the end of the file reached by seeking near it.
#include "media_samples.h"
#include "platform/ui/media_device.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using mx::platform::MediaDevice;

// The playing test takes one device through its whole life, each step relying on the mode the step
// before it left: NotReady, Stopped once a file is open, Playing, Paused, Playing again, then the
// end, Stop and Close. The refusal test checks that a failed Open leaves the device as closed as a
// new one. Sound files go into one temporary folder that lives as long as the test object, so
// files of earlier rows are still there for later ones.
class MediaDeviceTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;

    // Gives an empty path when the file can't be written, so the failure shows in the Open check
    // of the caller. The QFile is closed on return, before a device reads it.
    QString wav(const QString& name, int ms)
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(mxtest::WavBytes(ms)) < 0)
            return {};
        return path;
    }

private Q_SLOTS:
    void playsToTheEnd_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("wav") << QStringLiteral("wav");
        QTest::newRow("ogg") << QStringLiteral("ogg");
    }

    void playsToTheEnd()
    {
        QFETCH(QString, kind);
        QString path;
        if (kind == QLatin1String("wav")) {
            path = wav(QStringLiteral("tone.wav"), 2000);
        } else {
            path = dir_.filePath(QStringLiteral("tone.ogg"));
            QString error;
            QVERIFY2(mxtest::WriteOgg(path, 2000, &error), qPrintable(error));
        }
        MediaDevice device;
        QCOMPARE(device.CurrentMode(), int(MediaDevice::NotReady));
        QVERIFY2(device.Open(path), qPrintable(device.ErrorText()));
        // Anything from 1900 to 2100 ms passes, which leaves room for a length that isn't exact to
        // the millisecond.
        QVERIFY(qAbs(device.Length() - 2000) <= 100);
        QCOMPARE(device.CurrentMode(), int(MediaDevice::Stopped));
        QVERIFY(!device.HasVideo());

        QVERIFY(device.Play(1000));
        QCOMPARE(device.CurrentMode(), int(MediaDevice::Playing));
        // Polled with the event loop running, because playback needs time to get to 1000 after
        // Play has returned.
        QTRY_VERIFY(device.Position() >= 1000);
        device.PauseToggle();
        QCOMPARE(device.CurrentMode(), int(MediaDevice::Paused));
        device.PauseToggle();
        QCOMPARE(device.CurrentMode(), int(MediaDevice::Playing));

        // The spy must be connected before the seek, or an end signal sent in between would go
        // uncounted. For a length of 2000 the seek lands at 1850, which keeps the wait short.
        QSignalSpy ended(&device, &MediaDevice::endReached);
        device.Seek(device.Length() - 150);
        QTRY_VERIFY_WITH_TIMEOUT(device.AtEnd(), 5000);
        QCOMPARE(ended.count(), 1);
        // Compared in whole seconds: with a length of 2000 a final position of 1990 fails (1
        // against 2), with a length of 1990 a position of 1900 passes (1 against 1).
        QVERIFY(device.Position() / 1000 >= device.Length() / 1000);

        // Playing again after the end starts from the position asked for.
        QVERIFY(device.Play(0));
        QVERIFY(!device.AtEnd());
        device.Stop();
        QCOMPARE(device.CurrentMode(), int(MediaDevice::Stopped));
        QCOMPARE(device.Position(), qint64(0));
        device.Close();
        QCOMPARE(device.CurrentMode(), int(MediaDevice::NotReady));
        QCOMPARE(device.Length(), qint64(0));
    }

    void refusesWhatItCannotPlay_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << QByteArray("just some words, no sound at all\n").repeated(40);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("missing") << QByteArray("-");
    }

    void refusesWhatItCannotPlay()
    {
        QFETCH(QByteArray, bytes);
        const QString path = dir_.filePath(QStringLiteral("not-a-sound.mp3"));
        // The rows share one file name, so what an earlier row wrote has to go first; otherwise
        // the missing row would find a file.
        QFile::remove(path);
        // A single dash marks the row without a file. The inner scope closes the file before Open
        // looks at it.
        if (bytes != "-") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        MediaDevice device;
        QVERIFY(!device.Open(path, 5000));
        QVERIFY(!device.IsOpen());
        QVERIFY(!device.Play());
        QCOMPARE(device.CurrentMode(), int(MediaDevice::NotReady));
    }

    void volume()
    {
        MediaDevice device;
        device.SetVolume(35);
        QCOMPARE(device.Volume(), 35);
        // 180 comes back as 100, so a value above the range is cut to the limit; if it were
        // ignored, 35 would still be there.
        device.SetVolume(180);
        QCOMPARE(device.Volume(), 100);
    }
};

QTEST_MAIN(MediaDeviceTest)
#include "test_media_device.moc"
