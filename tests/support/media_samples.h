#pragma once
// Small pictures and sounds made in the test itself: pictures written by
// QImage, a WAV file written by hand and an OGG/Vorbis file encoded by a
// GStreamer pipeline.

#include <QByteArray>
#include <QColor>
#include <QString>

namespace mxtest {

// A w x h picture of one colour in the format ("PNG", "JPG", "BMP", ...).
QByteArray PictureBytes(const char* format, int w = 40, int h = 30, QColor colour = QColor(200, 60, 40));

// A mono 16-bit PCM WAV of ms milliseconds, a sine tone of hz.
QByteArray WavBytes(int ms, int hz = 440);

// An OGG/Vorbis file of ms milliseconds written to path by GStreamer
// (audiotestsrc ! vorbisenc ! oggmux). False, with *error set, when the
// pipeline cannot run.
bool WriteOgg(const QString& path, int ms, QString* error);

}  // namespace mxtest
