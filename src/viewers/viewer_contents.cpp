// Contents of pictures and media: outside copies, streamed rows, the media
// cache and the type rules.

#include "viewers/viewer_contents.h"

#include "files/content_digest.h"
#include "files/file_contents_paths.h"
#include "files/file_store.h"
#include "platform/file_copy.h"
#include "platform/paths.h"
#include "platform/temp_claim.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QRegularExpression>

namespace mx {

namespace {

// Keeps the first bytes written to it and takes the rest without keeping it.
class HeadDevice : public QIODevice {
public:
    explicit HeadDevice(int maxBytes) : max_(maxBytes) { open(QIODevice::WriteOnly); }
    QByteArray head;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override
    {
        // With a limit of 64 and two writes of 40 bytes, the first adds 40, the second 24 and
        // later ones nothing.
        const qint64 room = qMax<qint64>(0, max_ - head.size());
        head.append(data, int(qMin(room, len)));
        // The full length is reported even for dropped bytes, as a smaller count would look like a
        // short write to the sender.
        return len;
    }

private:
    int max_;
};

bool audioOrVideo(const QMimeType& type)
{
    if (!type.isValid())
        return false;
    // Parent types count too, so a format whose own name starts otherwise is accepted when it
    // descends from an audio or video type.
    QStringList names = type.allAncestors();
    names.prepend(type.name());
    for (const QString& name : names) {
        if (name.startsWith(QLatin1String("audio/")) || name.startsWith(QLatin1String("video/")))
            return true;
    }
    return false;
}

QByteArray fileHead(const QString& path, int maxBytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(maxBytes) : QByteArray();
}

}  // namespace

// Takes the bytes from the outside file when lj is set, otherwise from the row's contents. Damaged
// bytes are cleared in both cases, so a caller that looks only at bytes, as Thumbnails::next does,
// finds nothing to show. An outside file that is absent or cannot be opened sets outsideMissing,
// with read still true.
PictureBytes ReadPictureBytes(DocumentDatabase& db, const PictureRow& row)
{
    PictureBytes out;
    if (!row.lj.isEmpty()) {
        const QString outside = ResolveOutsidePath(row.lj, row.bh);
        QFile file(outside);
        if (FileThere(outside) && file.open(QIODevice::ReadOnly)) {
            out.bytes = file.readAll();
            out.read = true;
            out.damaged = CompareDigest(db, row.id, DigestOf(out.bytes)) == DigestCheck::Damaged;
            if (out.damaged)
                out.bytes.clear();
            return out;
        }
        // The row of an outside copy holds no bytes of its own (and its
        // digest is the outside copy's).
        out.outsideMissing = true;
        out.read = true;
        return out;
    }
    // The buffer writes straight into out.bytes, which must therefore outlive it.
    QBuffer buffer(&out.bytes);
    buffer.open(QIODevice::WriteOnly);
    ReadFault fault = ReadFault::None;
    out.read = ReadContents(db, row.id, buffer, &fault);
    out.damaged = fault == ReadFault::Damaged;
    if (out.damaged)
        out.bytes.clear();
    return out;
}

// Labels and patterns alternate, separated by '|', with ';' between patterns. MediaFilterTypes()
// takes its types from this text, so a pattern added here also changes what IsMediaType accepts.
QString MediaFilterText()
{
    return QStringLiteral(
        "媒体文件(所有类型)|*.dvr-ms;*.mid;*.rmi;*.midi;*.mkv;*.mov;*.amr;*.qt;*.rm;*.rmvb;*.dat;*.asf;*.wm;*.wma;"
        "*.wmv;*.wmd;*.avi;*.wmv;*.ppCast;*.xldap;*.wav;*.snd;*.au;*.aif;*.aifc;*.aiff;*.wma;*.mp3;*.mpeg;*.mpg;*.m1v;"
        "*.m2v;*.mod;*.mp2;*.mpa;*.mpe;*.ifo;*.vob|Microsoft录制的电视节目（*.dvr-ms)|*.dvr-ms|MIDI文件（*.mid;*.rmi;"
        "*.midi)|*.mid;*.rmi;*.midi|MKV文件(*.mkv)|*.mkv|QuikTime Video（*.mov;*.amr;*.qt)|*.mov;*.amr;*.qt|Real "
        "Video(*.rm;*.rmvb)|*.rm;*.rmvb|Video CD(*.dat)|*.dat|Windows Media文件(asf)(*.asf;*.wm;*.wma;*.wmv;*.wmd)|"
        "*.asf;*.wm;*.wma;*.wmv;*.wmd|Windows视频文件(avi)(*.avi;*.wmv;*.ppCast;*.xldap)|*.avi;*.wmv;*.ppCast;*.xldap|"
        "Windows音频文件(wav)(*.wav;*.snd;*.au;*.aif;*.aifc;*.aiff;*.wma;*.mp3)|*.wav;*.snd;*.au;*.aif;*.aifc;*.aiff;"
        "*.wma;*.mp3|电影文件(mpeg)(*.mpeg;*.mpg;*.m1v;*.m2v;*.mod;*.mp2;*.mpa;*.mpe;*.ifo;*.vob)|*.mpeg;*.mpg;*.m1v;"
        "*.m2v;*.mod;*.mp2;*.mpa;*.mpe;*.ifo;*.vob|所有文件(*.*)|*.*");
}

// Built once, at the first call, in lower case and without repeats: "*.ppCast" gives "ppcast", and
// the second "*.wmv" is dropped. "*.*" gives nothing, because the pattern wants a letter, digit or
// hyphen after the dot.
const QStringList& MediaFilterTypes()
{
    static const QStringList types = [] {
        QStringList out;
        static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9-]+)"));
        for (const QRegularExpressionMatch& m : pattern.globalMatch(MediaFilterText())) {
            const QString type = m.captured(1).toLower();
            if (!out.contains(type))
                out.append(type);
        }
        return out;
    }();
    return types;
}

// Goes from the cheapest test to the dearest: the filter's types, then the MIME type of the
// extension, then the contents. "mp3" is settled by the filter, "flac" by its MIME type, and "txt"
// is refused by its MIME type without reading anything. head is called only for an empty or
// unknown extension; without a head function such a type is no media.
bool IsMediaType(const QString& lx, const std::function<QByteArray()>& head)
{
    const QString type = lx.trimmed().toLower();
    if (!type.isEmpty() && MediaFilterTypes().contains(type))
        return true;
    const QMimeDatabase mimes;
    if (!type.isEmpty()) {
        const QMimeType byName = mimes.mimeTypeForFile(QStringLiteral("x.") + type, QMimeDatabase::MatchExtension);
        // The default type is Qt's answer for an extension it does not know, so it decides nothing
        // and the contents are asked.
        if (byName.isValid() && !byName.isDefault())
            return audioOrVideo(byName);
    }
    return head && audioOrVideo(mimes.mimeTypeForData(head()));
}

// The result of ReadContents is not looked at: a failed read gives whatever arrived before it,
// possibly nothing. The device does not signal that it is full, so maxBytes limits what is kept,
// not what is sent.
QByteArray ReadContentsHead(DocumentDatabase& db, qint64 id, int maxBytes)
{
    HeadDevice device(maxBytes);
    ReadContents(db, id, device);
    return device.head;
}

bool IsMediaRow(DocumentDatabase& db, const MediaRow& row)
{
    // Passed as a function so that the file or database is read only if the extension leaves the
    // matter open. The captured references hold because IsMediaType calls it before returning.
    return IsMediaType(row.lx, [&db, &row] {
        return row.storedOutside() ? fileHead(ResolveOutsidePath(row.lj, row.bh), 4096) : ReadContentsHead(db, row.id);
    });
}

QString MediaCachePath(const QString& operatorName, const MediaRow& row)
{
    // The working copies' rules: each part is checked, the stored name made safe.
    if (!IsSafePathPart(operatorName))
        return {};
    const QString base = platform::TempFolder();
    if (base.isEmpty())
        return {};
    // The id gets a folder of its own, so equal names of different rows do not collide: row 12 of
    // operator A goes to A/Mt/12/ below the temp folder. No separator is put after base, so
    // TempFolder() has to end with one.
    return base + operatorName + QStringLiteral("/Mt/") + QString::number(row.id) + QLatin1Char('/')
           + SafeFileName(StoredFileName(row.mc, row.lx));
}

QString MediaCopyForOtherProgram(const QString& operatorName, const QString& path)
{
    const QString base = platform::TempFolder();
    if (base.isEmpty() || !IsSafePathPart(operatorName))
        return {};
    // cleanPath drops the trailing slash and one is added back, so that a base of /tmp/mx does not
    // match /tmp/mx2/a.mp3. A file already below the temp folder is handed out as it is.
    if (QDir::cleanPath(path).startsWith(QDir::cleanPath(base) + QLatin1Char('/')))
        return path;
    const QString name = FileNameOfPath(path);
    if (!IsSafePathPart(name))
        return {};
    // The 0 stands where MediaCachePath puts a row's id.
    const QString copy = base + operatorName + QStringLiteral("/Mt/0/") + name;
    if (!platform::MakeSureDirectoryPathExists(copy) || !platform::CopyFileWithProgress(path, copy)) {
        // A copy broken off halfway is removed rather than left under the final name.
        QFile::remove(copy);
        return {};
    }
    return copy;
}

// Gives a path that can be played, together with the state of the file there. An outside copy is
// used where it lies; a stored row is written to its cache path, anew at each call. The caller has
// to check place before using path, since path stays filled in after a missing outside file, a
// failed write or damaged contents.
PlacedMedia PlaceMedia(DocumentDatabase& db, const QString& operatorName, const MediaRow& row)
{
    PlacedMedia out;
    if (row.storedOutside()) {
        out.path = ResolveOutsidePath(row.lj, row.bh);
        out.place = FileThere(out.path) ? MediaPlace::Ready : MediaPlace::OutsideMissing;
        return out;
    }
    out.path = MediaCachePath(operatorName, row);
    // Kept to the owner, as the folder above it: folders 0700, files 0600.
    if (out.path.isEmpty() || !platform::MakePrivateFolders(out.path)) {
        out.place = MediaPlace::FolderFailed;
        return out;
    }
    ReadFault fault = ReadFault::None;
    // ReadContents only says yes or no; fault separates damaged contents, and every other failure
    // counts as WriteFailed.
    out.place = ReadContents(db, row.id, out.path, &fault) ? MediaPlace::Ready
                : fault == ReadFault::Damaged                ? MediaPlace::Damaged
                                                             : MediaPlace::WriteFailed;
    if (out.place == MediaPlace::Ready)
        QFile::setPermissions(out.path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return out;
}

}  // namespace mx
