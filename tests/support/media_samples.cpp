/*
 * Builds small, predictable media so that tests need no sample files. Pictures and WAV data are
 * returned as bytes, while the OGG file is encoded straight to disk by a GStreamer pipeline. That
 * library is loaded by name and called through resolved function pointers, so its absence becomes
 * an error text at run time and not a failure to build.
 */
#include "media_samples.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLibrary>
#include <QtEndian>
#include <cmath>

namespace mxtest {

QByteArray PictureBytes(const char* format, int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    // A white line through the middle row (row 15 of 30) keeps the picture from being one flat
    // colour.
    for (int x = 0; x < w; ++x)
        image.setPixelColor(x, h / 2, Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray WavBytes(int ms, int hz)
{
    const quint32 rate = 8000;
    // 250 ms gives 8000 * 250 / 1000 = 2000 samples, so 4000 data bytes. The product is taken in
    // 32 bits and fits for ms up to 536870.
    const quint32 samples = rate * quint32(ms) / 1000;
    const quint32 dataBytes = samples * 2;
    QByteArray out;
    auto u32 = [&out](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    auto u16 = [&out](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    out.append("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes of WAVE, 8 + 16 of the format chunk, 8
    // of the data header, then the samples. 4000 data bytes give 4036.
    u32(36 + dataBytes);
    out.append("WAVEfmt ", 8);
    // Length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    u32(16);
    u16(1);         // PCM
    u16(1);         // mono
    u32(rate);
    u32(rate * 2);  // bytes per second
    u16(2);         // block align
    u16(16);        // bits per sample
    out.append("data", 4);
    u32(dataBytes);
    // The peak of 8000 is about a quarter of the 16-bit range. Negative samples pass through
    // qint16 first, since converting a negative double straight to an unsigned type is undefined.
    for (quint32 i = 0; i < samples; ++i)
        u16(quint16(qint16(8000.0 * std::sin(2.0 * M_PI * hz * double(i) / rate))));
    return out;
}

bool WriteOgg(const QString& path, int ms, QString* error)
{
    // The GStreamer core library that the playback backend loads anyway.
    QLibrary gst(QStringLiteral("gstreamer-1.0"), 0);
    if (!gst.load()) {
        *error = gst.errorString();
        return false;
    }
    using Init = void (*)(int*, char***);
    using ParseLaunch = void* (*)(const char*, void**);
    using SetState = int (*)(void*, int);
    using GetBus = void* (*)(void*);
    using TimedPop = void* (*)(void*, quint64, int);
    using Unref = void (*)(void*);
    using GetStructure = const void* (*)(void*);
    auto init = reinterpret_cast<Init>(gst.resolve("gst_init"));
    auto parse = reinterpret_cast<ParseLaunch>(gst.resolve("gst_parse_launch"));
    auto setState = reinterpret_cast<SetState>(gst.resolve("gst_element_set_state"));
    auto getBus = reinterpret_cast<GetBus>(gst.resolve("gst_element_get_bus"));
    auto pop = reinterpret_cast<TimedPop>(gst.resolve("gst_bus_timed_pop_filtered"));
    auto unrefObject = reinterpret_cast<Unref>(gst.resolve("gst_object_unref"));
    auto unrefMessage = reinterpret_cast<Unref>(gst.resolve("gst_mini_object_unref"));
    auto structure = reinterpret_cast<GetStructure>(gst.resolve("gst_message_get_structure"));
    if (!init || !parse || !setState || !getBus || !pop || !unrefObject || !unrefMessage || !structure) {
        *error = QStringLiteral("GStreamer functions missing");
        return false;
    }
    init(nullptr, nullptr);
    // 100 buffers of 441 samples are one second at 44.1 kHz.
    const QString description = QStringLiteral("audiotestsrc num-buffers=%1 samplesperbuffer=441 ! "
                                               "audio/x-raw,rate=44100,channels=1 ! audioconvert ! vorbisenc ! "
                                               "oggmux ! filesink location=\"%2\"")
                                    .arg(ms / 10)
                                    .arg(path);
    // A buffer lasts 10 ms, so ms is rounded down to tens: 255 gives 25 buffers, 250 ms of sound.
    // The path was filled in last, so a percent sign in it is not taken for a place marker.
    void* pipeline = parse(description.toUtf8().constData(), nullptr);
    if (!pipeline) {
        *error = QStringLiteral("the pipeline cannot be built: ") + description;
        return false;
    }
    // The values of GstState and GstMessageType, written out because no GStreamer header is
    // included.
    constexpr int kNull = 1, kPlaying = 4;
    constexpr int kEos = 1 << 0, kError = 1 << 1;
    setState(pipeline, kPlaying);
    void* bus = getBus(pipeline);
    // The wait is in nanoseconds, 20 seconds here; a timeout returns null, which counts as not
    // ended below.
    void* message = pop(bus, quint64(20) * 1000 * 1000 * 1000, kEos | kError);
    // The end-of-stream message carries no structure; an error message does.
    const bool ended = message && !structure(message);
    if (message)
        unrefMessage(message);
    unrefObject(bus);
    // GStreamer wants an element back in the NULL state before its last reference goes. This also
    // closes the output file, so the size check below sees what was written.
    setState(pipeline, kNull);
    unrefObject(pipeline);
    if (!ended || QFile(path).size() == 0) {
        *error = QStringLiteral("the pipeline did not finish: ") + description;
        return false;
    }
    return true;
}

}  // namespace mxtest
