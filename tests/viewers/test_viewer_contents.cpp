// The viewers' rules without windows: which files are pictures and media,
// where their contents come from, and the media cache copies.
#include "media_samples.h"
#include "program_folder.h"
#include "stored_rows.h"

#include "common/session.h"
#include "platform/paths.h"
#include "platform/ui/picture.h"
#include "viewers/viewer_contents.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace mx;

namespace {

// A wj row of the name, type and bytes (or an outside copy lj); its id.
qint64 addRow(mxtest::ProgramFolder& folder, const QString& mc, const QString& lx, const QByteArray& bytes,
              const QString& lj = QString(), const QString& bh = QStringLiteral("0000000001"))
{
    // Zero is the answer for a failed insert. With lj given, the row's own contents stay empty,
    // though dxsz still counts the bytes passed in.
    qint64 id = 0;
    // The placeholders take bh, mc, lx, dxsz and lj in that order. The group is fixed at '图' for
    // every row added here, which groupRows counts on; dx is a fixed text that need not agree with
    // dxsz.
    if (!mxtest::InsertWithContents(folder.db(),
                                    QStringLiteral("insert into wj(bh,mc,fz,lx,dx,dxsz,lj) values (?,?,'图片',?,'1KB',?,?)"),
                                    {bh, mc, lx, QString::number(bytes.size()), lj}, lj.isEmpty() ? bytes : QByteArray(), &id))
        return 0;
    return id;
}

// A file that cannot be opened gives an empty array, so comparing it with expected bytes fails the
// test instead of stopping the program.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Qt Test runs a function once for each row of the table built by the function of the same name
// ending in _data. Each run makes its own ProgramFolder and session, so rows added by one case are
// not seen by the next.
class ViewerContentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void picturesAreWhatDecodes_data()
    {
        // The column names and types must match the QFETCH lines in picturesAreWhatDecodes, since
        // Qt Test looks them up by name while running.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("lx");
        QTest::addColumn<bool>("picture");
        const QByteArray png = mxtest::PictureBytes("PNG");
        QTest::newRow("png") << png << QStringLiteral("png") << true;
        QTest::newRow("PNG upper") << png << QStringLiteral("PNG") << true;
        QTest::newRow("jpeg") << mxtest::PictureBytes("JPG") << QStringLiteral("jpeg") << true;
        QTest::newRow("jpg") << mxtest::PictureBytes("JPG") << QStringLiteral("jpg") << true;
        QTest::newRow("bmp") << mxtest::PictureBytes("BMP") << QStringLiteral("bmp") << true;
        // Qt reads GIF but does not write it: a 1 x 1 GIF by hand.
        const QByteArray gif = QByteArray::fromHex("47494638396101000100800000ffffff00000021f90401000000002c0000000001000100"
                                                   "0002024401003b");
        QTest::newRow("gif") << gif << QStringLiteral("gif") << true;
        QTest::newRow("ico") << mxtest::PictureBytes("ICO", 32, 32) << QStringLiteral("ico") << true;
        // The type is no more than a hint: PNG bytes have to decode when typed jpg and when they
        // carry no type at all.
        QTest::newRow("png named jpg") << png << QStringLiteral("jpg") << true;
        QTest::newRow("png without type") << png << QString() << true;
        // The other way round, a picture type does not turn text into a picture. The three text
        // rows use the same bytes, so only the type differs between them.
        QTest::newRow("text named png") << QByteArray("not a picture at all") << QStringLiteral("png") << false;
        QTest::newRow("text named cu") << QByteArray("not a picture at all") << QStringLiteral("cu") << false;
        QTest::newRow("text without type") << QByteArray("not a picture at all") << QString() << false;
        QTest::newRow("empty") << QByteArray() << QStringLiteral("jpg") << false;
    }

    void picturesAreWhatDecodes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, lx);
        QFETCH(bool, picture);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        const qint64 id = addRow(folder, QStringLiteral("图"), lx, bytes);
        PictureRow row;
        QVERIFY(ReadPictureRow(folder.db(), id, &row));
        QCOMPARE(row.mc, QStringLiteral("图"));
        const PictureBytes contents = ReadPictureBytes(folder.db(), row);
        // This holds for the row with empty contents too: read tells that reading worked, not that
        // there was something to read. Such a row fails only at decoding, where a null image
        // stands for "not a picture".
        QVERIFY(contents.read);
        QCOMPARE(contents.bytes, bytes);
        const QImage image = platform::DecodePicture(contents.bytes, lx);
        QCOMPARE(!image.isNull(), picture);
    }

    void pictureFromOutsideCopy()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        const QByteArray outside = mxtest::PictureBytes("PNG", 64, 48);
        // The folder is named by the number that is passed as bh when the row is added below, so
        // the two have to be changed together.
        const QString lj = folder.path() + QStringLiteral("/Data/Lf/0000000007/大图.png");
        // The whole file path is handed over, and its folders must exist before the file is
        // opened, because QFile creates the file but not the folders above it.
        QVERIFY(platform::MakeSureDirectoryPathExists(lj));
        {
            // The inner block closes the file, and so flushes it, before the contents are read
            // back through the row.
            QFile f(lj);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(outside);
        }
        // The row's own contents are left empty, so bytes equal to outside can only have come from
        // the file at lj.
        const qint64 id = addRow(folder, QStringLiteral("大图"), QStringLiteral("png"), QByteArray(), lj,
                                 QStringLiteral("0000000007"));
        PictureRow row;
        QVERIFY(ReadPictureRow(folder.db(), id, &row));
        PictureBytes contents = ReadPictureBytes(folder.db(), row);
        QCOMPARE(contents.bytes, outside);
        QVERIFY(!contents.outsideMissing);
        // Gone: the row's own (empty) contents, and it says so.
        QVERIFY(QFile::remove(lj));
        // The same PictureRow is used again: whether the outside copy is there is found out at
        // each read, not when the row was read.
        contents = ReadPictureBytes(folder.db(), row);
        QVERIFY(contents.outsideMissing);
        QVERIFY(contents.bytes.isEmpty());
    }

    void mediaIsWhatTheBackendPlays_data()
    {
        QTest::addColumn<QString>("lx");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("media");
        // The sound bytes and the plain text are crossed with the types below, to show which of
        // the two decides in each case.
        const QByteArray wav = mxtest::WavBytes(100);
        const QByteArray text("plain words\n");
        for (const char* type : {"mp4", "m4a", "flac", "ogg", "opus", "webm", "MP3", "wav", "mkv"})
            QTest::newRow(type) << QString::fromLatin1(type) << text << true;
        // Types of the media filter that no MIME type names.
        QTest::newRow("dat") << QStringLiteral("dat") << text << true;
        QTest::newRow("ppCast") << QStringLiteral("ppcast") << text << true;
        // With no type, or one that is not known, the contents decide: the same wav bytes count as
        // media here, and text without a type does not.
        QTest::newRow("wav without type") << QString() << wav << true;
        QTest::newRow("wav of unknown type") << QStringLiteral("zzq") << wav << true;
        QTest::newRow("text without type") << QString() << text << false;
        // A known type that is not media wins over the contents, so real wav bytes typed txt are
        // refused.
        QTest::newRow("txt") << QStringLiteral("txt") << wav << false;
        QTest::newRow("doc") << QStringLiteral("doc") << text << false;
        // "mp" is the beginning of mp3 and mp4, so this row fails if types are matched by a part
        // instead of as a whole.
        QTest::newRow("part of a type") << QStringLiteral("mp") << text << false;
        QTest::newRow("png") << QStringLiteral("png") << mxtest::PictureBytes("PNG") << false;
    }

    void mediaIsWhatTheBackendPlays()
    {
        QFETCH(QString, lx);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, media);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        MediaRow row;
        QVERIFY(ReadMediaRow(folder.db(), addRow(folder, QStringLiteral("声"), lx, bytes), &row));
        QCOMPARE(IsMediaRow(folder.db(), row), media);
    }

    void sameNamesGetCopiesOfTheirOwn()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        // The two recordings must differ in their bytes, or a mix-up of the copies could not be
        // seen.
        const QByteArray first = mxtest::WavBytes(300, 440);
        const QByteArray second = mxtest::WavBytes(600, 880);
        const qint64 a = addRow(folder, QStringLiteral("会议录音"), QStringLiteral("wav"), first);
        const qint64 b = addRow(folder, QStringLiteral("会议录音"), QStringLiteral("wav"), second);
        MediaRow ra, rb;
        QVERIFY(ReadMediaRow(folder.db(), a, &ra));
        QVERIFY(ReadMediaRow(folder.db(), b, &rb));
        const PlacedMedia pa = PlaceMedia(folder.db(), session().OperatorName, ra);
        // Both copies are placed before either is read, so a second copy written over the first
        // would show up in the comparison of the first.
        const PlacedMedia pb = PlaceMedia(folder.db(), session().OperatorName, rb);
        QCOMPARE(int(pa.place), int(MediaPlace::Ready));
        QCOMPARE(int(pb.place), int(MediaPlace::Ready));
        QVERIFY(pa.path != pb.path);
        QCOMPARE(fileBytes(pa.path), first);
        QCOMPARE(fileBytes(pb.path), second);
        // In the operator's folder of the private temporary folder.
        QVERIFY(pa.path.startsWith(platform::TempFolder() + QStringLiteral("Admin/")));
        QVERIFY(pa.path.endsWith(QStringLiteral("/会议录音.wav")));
        // Kept to the owner: every folder below the private one and the copy.
        for (QString at = pa.path; at.size() > platform::TempFolder().size(); at = QFileInfo(at).absolutePath()) {
            // The walk starts at the copy and takes off one path part each time, stopping once the
            // path is no longer than the private folder's. For this copy it checks the file, the
            // folder named by the id, Mt and Admin.
            const QFileInfo info(at);
            const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
            QVERIFY2(!(info.permissions() & others), qPrintable(at));
        }

        // A changed row is written afresh.
        QVERIFY(folder.db().PutContents(a, second));
        // ra was read before the change, so the new bytes have to come from what the database
        // holds now, and the copy placed earlier must not be handed out again.
        QCOMPARE(fileBytes(PlaceMedia(folder.db(), session().OperatorName, ra).path), second);
    }

    void cachePathsStayInside_data()
    {
        QTest::addColumn<QString>("operatorName");
        QTest::addColumn<QString>("mc");
        QTest::addColumn<QString>("lx");
        QTest::addColumn<bool>("made");
        QTest::newRow("plain") << QStringLiteral("Admin") << QStringLiteral("歌") << QStringLiteral("wav") << true;
        // Names and types are made harmless and the copy is still placed, whereas the last two
        // rows, with an unfit operator name, are refused altogether.
        QTest::newRow("dots in the name") << QStringLiteral("Admin") << QStringLiteral("../../x") << QStringLiteral("wav") << true;
        QTest::newRow("separator in the type") << QStringLiteral("Admin") << QStringLiteral("歌") << QStringLiteral("/../wav")
                                               << true;
        QTest::newRow("absolute name") << QStringLiteral("Admin") << QStringLiteral("/etc/passwd") << QString() << true;
        QTest::newRow("operator ..") << QStringLiteral("..") << QStringLiteral("歌") << QStringLiteral("wav") << false;
        QTest::newRow("operator with /") << QStringLiteral("a/b") << QStringLiteral("歌") << QStringLiteral("wav") << false;
    }

    void cachePathsStayInside()
    {
        QFETCH(QString, operatorName);
        QFETCH(QString, mc);
        QFETCH(QString, lx);
        QFETCH(bool, made);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        MediaRow row;
        QVERIFY(ReadMediaRow(folder.db(), addRow(folder, mc, lx, mxtest::WavBytes(50)), &row));
        const PlacedMedia placed = PlaceMedia(folder.db(), operatorName, row);
        // A refused operator name gives FolderFailed. There is no copy to look at then, so the
        // path checks are skipped.
        if (!made) {
            QCOMPARE(int(placed.place), int(MediaPlace::FolderFailed));
            return;
        }
        QCOMPARE(int(placed.place), int(MediaPlace::Ready));
        // The folder is built from the operator and the row's id alone: for Admin and id 1 it ends
        // in Admin/Mt/1/. Neither mc nor lx may have a part in it.
        const QString folderOfCopies = platform::TempFolder() + operatorName + QStringLiteral("/Mt/")
                                       + QString::number(row.id) + QLatin1Char('/');
        // Comparing the parent folder catches a separator left in the file name, since that would
        // put the copy a level deeper or outside. absolutePath gives no closing slash here, so one
        // is added.
        QCOMPARE(QFileInfo(placed.path).absolutePath() + QLatin1Char('/'), folderOfCopies);
        QVERIFY(QFileInfo(placed.path).isFile());
    }

    void groupRows()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        addRow(folder, QStringLiteral("甲"), QStringLiteral("wav"), mxtest::WavBytes(50));
        addRow(folder, QStringLiteral("乙"), QStringLiteral("ogg"), QByteArray("x"));
        // Both rows are in '图' because addRow puts them there. A group without files counts as 0,
        // not as an error.
        QCOMPARE(CountFiles(folder.db(), QStringLiteral("图")), qint64(2));
        QCOMPARE(CountFiles(folder.db(), QStringLiteral("无")), qint64(0));
        std::vector<MediaRow> rows;
        QVERIFY(ReadMediaRows(folder.db(), QStringLiteral("图"), &rows));
        QCOMPARE(int(rows.size()), 2);
        QCOMPARE(rows[1].mc, QStringLiteral("乙"));
        // The contents "x" are one byte long, so addRow wrote dxsz as "1", and it comes back as a
        // number. The index also fixes the order: the row added second is read second.
        QCOMPARE(rows[1].dxsz, qint64(1));
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included after it
// for the program to link.
QTEST_MAIN(ViewerContentsTest)
#include "test_viewer_contents.moc"
