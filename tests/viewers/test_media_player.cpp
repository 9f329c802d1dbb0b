// Test runs: sqlite (Qt 6.4's GStreamer backend now and then hangs while loading a track; a second run would only give it another chance).
// MediaPlayerWindow over a real GStreamer pipeline, headless: adding from
// the file list and the group tree (and the group picker), the playlist's
// numbers, two files of one name each playing its own contents, "下一曲"
// going round at the end of the last entry, entries whose file is gone,
// "移除" and "清空", the slider, pause, and the system player offered for a
// file the backend cannot open, the files after a refused one, the slider
// dragged and the package a type needs. Ends of files come from seeking
// near them.
#include "viewer_screen.h"

#include "groups/ui/group_picker_window.h"
#include "platform/ui/media_device.h"
#include "platform/ui/shell.h"
#include "platform/ui/ui_helpers.h"
#include "viewers/ui/media_player_window.h"

#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

using namespace mx;
using Hook = mx::platform::DialogHook;
using mx::platform::MediaDevice;
using viewertest::ViewerScreen;

namespace {

struct PlayerScreen : ViewerScreen {
    bool start() { return open(); }

    QByteArray ogg(int ms)
    {
        QString error;
        const QString path = folder.writeSource(QStringLiteral("tone.ogg"), QByteArray());
        if (!mxtest::WriteOgg(path, ms, &error)) {
            qWarning("%s", qPrintable(error));
            return {};
        }
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The file of id added through the file list's "播放媒体".
    MediaPlayerWindow* addFromFileMenu(qint64 id)
    {
        showAndSelect(mx::ListCondition::All(), {id});
        trigger("文件", "播放媒体");
        return MediaPlayerWindow::openWindow();
    }
};

QStringList column(const MediaPlayerWindow* p, int c)
{
    QStringList out;
    for (int i = 0; i < p->playlist()->topLevelItemCount(); ++i)
        out << p->playlist()->topLevelItem(i)->text(c);
    return out;
}

bool playing(const MediaPlayerWindow* p)
{
    return p->device()->CurrentMode() == MediaDevice::Playing;
}

// A pipeline on a busy machine can take seconds for what takes
// milliseconds otherwise.
constexpr int kPipelineWaitMs = 30000;

// Lets the entry playing run out: a seek close to its end once its length
// is known, then the end. The window's own position ticks are stopped
// first: the test gives the tick that moves on by hand, and a tick of the
// timer during the wait would move on before it.
bool runToEnd(MediaPlayerWindow* p)
{
    p->positionTimer()->stop();
    if (!QTest::qWaitFor([p] { return p->device()->Length() > 0; }, kPipelineWaitMs))
        return false;
    p->device()->Seek(p->device()->Length() - 120);
    return QTest::qWaitFor([p] { return p->device()->AtEnd(); }, kPipelineWaitMs);
}

}  // namespace

class MediaPlayerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { mxtest::InstallHooks(); }
    void cleanup() { delete MediaPlayerWindow::openWindow(); }

    void timeText_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("00:00");
        QTest::newRow("rounded down") << qint64(499) << QStringLiteral("00:00");
        QTest::newRow("rounded up") << qint64(4500) << QStringLiteral("00:05");
        QTest::newRow("minutes") << qint64(75000) << QStringLiteral("01:15");
        QTest::newRow("last under an hour") << qint64(3599000) << QStringLiteral("59:59");
        QTest::newRow("hours") << qint64(3725000) << QStringLiteral("1:02:05");
    }

    void timeText()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(MediaPlayerWindow::TimeText(ms), text);
    }

    void fromTheFileMenu()
    {
        PlayerScreen s;
        QVERIFY(s.start());
        // Long enough not to end on a busy machine before it is paused.
        const qint64 song = s.addStored(QStringLiteral("歌"), QStringLiteral("wav"), mxtest::WavBytes(20500), QStringLiteral("合同"));
        const qint64 text = s.addStored(QStringLiteral("说明"), QStringLiteral("txt"), QByteArray("words"), QStringLiteral("合同"));
        MediaPlayerWindow* p = s.addFromFileMenu(song);
        QVERIFY(p);
        QVERIFY(QTest::qWaitForWindowExposed(p));
        // At the bottom right of the screen, 260 wide.
        QCOMPARE(p->width(), 260);
        // (Moved in by the frame the window system adds, to stay on the screen.)
        QVERIFY(qAbs(p->x() - (platform::ScreenWidth() - p->width())) <= 4);
        QVERIFY(qAbs(p->y() - (platform::ScreenHeight() - p->height() - 48)) <= 4);
        QVERIFY(p->geometry().right() < platform::ScreenWidth());

        QCOMPARE(column(p, 0), QStringList{QStringLiteral("01")});
        QCOMPARE(column(p, 1), QStringList{QStringLiteral("歌.wav")});
        // Played from the cache copy in the operator's private folder.
        const QString path = p->entryPath(0);
        QVERIFY(path.startsWith(platform::TempFolder() + QStringLiteral("Admin/Mt/")));
        QCOMPARE(p->device()->OpenedPath(), path);
        QVERIFY(playing(p));
        QVERIFY(p->button(0)->isChecked());
        QVERIFY(!p->button(1)->isChecked());
        QCOMPARE(p->titleLabel()->text(), QStringLiteral("01 歌.wav"));
        QCOMPARE(p->titleTimer()->interval(), 30);
        QVERIFY(p->titleTimer()->isActive());
        QVERIFY(p->positionTimer()->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(p->slider()->maximum(), 20, kPipelineWaitMs);
        p->PositionTick();
        QVERIFY(p->timeLabel()->text().endsWith(QStringLiteral("/00:21")));

        // Pause and resume; the title stops meanwhile.
        p->button(1)->trigger();
        QCOMPARE(p->device()->CurrentMode(), int(MediaDevice::Paused));
        QVERIFY(p->button(1)->isChecked());
        QVERIFY(!p->button(0)->isChecked());
        QVERIFY(!p->titleTimer()->isActive());
        p->button(1)->trigger();
        QVERIFY(playing(p));
        // "播放" while playing pauses.
        p->button(0)->trigger();
        QCOMPARE(p->device()->CurrentMode(), int(MediaDevice::Paused));

        // A file that is no medium is refused with a message.
        s.showAndSelect(mx::ListCondition::All(), {text});
        s.trigger("文件", "播放媒体");
        QCOMPARE(Hook::shownTexts(), QStringList{QStringLiteral("说明.txt 不支持的文件格式!")});
        QCOMPARE(p->playlist()->topLevelItemCount(), 1);
    }

    void numbersPastNine()
    {
        PlayerScreen s;
        QVERIFY(s.start());
        MediaPlayerWindow p(s.window->workspace(), s.window.get());
        for (int i = 0; i < 11; ++i)
            p.AppendEntry(QStringLiteral("%1.wav").arg(i), QStringLiteral("/nowhere/%1.wav").arg(i));
        QCOMPARE(column(&p, 0), (QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                             QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06"),
                                             QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("09"),
                                             QStringLiteral("10"), QStringLiteral("11")}));
        // Every file gone: playing goes round once and gives up.
        p.PlayCurrentEntry();
        QVERIFY(!p.device()->IsOpen());
        QVERIFY(Hook::shownTexts().isEmpty());
    }

    void groupFromTheTreeMenu()
    {
        PlayerScreen s;
        QVERIFY(s.start());
        const QByteArray ogg = s.ogg(1000);
        QVERIFY(!ogg.isEmpty());
        s.addStored(QStringLiteral("甲"), QStringLiteral("wav"), mxtest::WavBytes(1000), QStringLiteral("合同"));
        s.addStored(QStringLiteral("说明"), QStringLiteral("txt"), QByteArray("words"), QStringLiteral("合同"));
        s.addStored(QStringLiteral("乙"), QStringLiteral("ogg"), ogg, QStringLiteral("合同/2020"));
        s.addOutside(QStringLiteral("旧录音"), QStringLiteral("mp3"), QByteArray(), QStringLiteral("合同书"));
        s.addStored(QStringLiteral("丙"), QStringLiteral("wav"), mxtest::WavBytes(1000), QStringLiteral("档案"));
        s.tree->SetSelected(1);
        Hook::clearShown();
        Hook::queueAnswer(platform::AnswerYes);  // search the group
        Hook::queueAnswer(platform::AnswerYes);  // skip 说明.txt
        Hook::queueAnswer(platform::AnswerYes);  // keep 旧录音.mp3 though it is gone
        s.trigger("树", "播放媒体");
        QCOMPARE(Hook::shownTexts(),
                 (QStringList{QStringLiteral("系统自动搜索 合同 里的媒体文件, 根据文件数量可能花费一些时间, 是否继续 ?"),
                              QStringLiteral("不支持的文件格式! 说明.txt , 是否此文件跳过 ? "),
                              QStringLiteral("本地媒体文件不存在! 是否继续 ? size: 95.37MB")}));
        QCOMPARE(Hook::shown()[1].icon, platform::Icon::Information);
        QCOMPARE(Hook::shown()[2].icon, platform::Icon::Question);
        MediaPlayerWindow* p = MediaPlayerWindow::openWindow();
        QVERIFY(p);
        // Sub-groups and look-alike names are searched too, other groups not.
        QCOMPARE(column(p, 1), (QStringList{QStringLiteral("甲.wav"), QStringLiteral("乙.ogg"), QStringLiteral("旧录音.mp3")}));
        QCOMPARE(column(p, 0), (QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}));
        QCOMPARE(p->currentEntry(), 0);
        QVERIFY(playing(p));

        // No at the skip question ends the search: nothing more, nothing started.
        p->ClearEntries();
        QVERIFY(!p->device()->IsOpen());
        Hook::clearShown();
        Hook::queueAnswer(platform::AnswerYes);
        Hook::queueAnswer(platform::AnswerNo);
        s.trigger("树", "播放媒体");
        QCOMPARE(column(p, 1), QStringList{QStringLiteral("甲.wav")});
        QVERIFY(!p->device()->IsOpen());

        // A group chosen in the picker while the player is open is searched.
        p->ClearEntries();
        p->button(4)->trigger();
        auto* picker = s.window->findChild<GroupPickerWindow*>();
        QVERIFY(picker);
        QVERIFY(picker->isVisible());
        QVERIFY(!picker->isModal());
        Hook::clearShown();
        Hook::queueAnswer(platform::AnswerYes);
        picker->tree()->SetSelected(4);
        picker->NodeDoubleClicked(4);
        QCOMPARE(Hook::shownTexts().value(0), QStringLiteral("系统自动搜索 合同书 里的媒体文件, 根据文件数量可能花费一些时间, 是否继续 ?"));
        QCOMPARE(Hook::shownTexts().value(1), QStringLiteral("本地媒体文件不存在! 是否继续 ? size: 95.37MB"));
        QCOMPARE(p->playlist()->topLevelItemCount(), 0);

        // A group without files says so.
        Hook::clearShown();
        p->AddGroup(QStringLiteral("无此分组"));
        QCOMPARE(Hook::shownTexts(), QStringList{QStringLiteral("分组中没有文件!")});
    }

    void sameNamesPlayTheirOwnContents()
    {
        PlayerScreen s;
        QVERIFY(s.start());
        const qint64 a = s.addStored(QStringLiteral("录音"), QStringLiteral("wav"), mxtest::WavBytes(1000), QStringLiteral("合同"));
        const qint64 b = s.addStored(QStringLiteral("录音"), QStringLiteral("wav"), mxtest::WavBytes(2000), QStringLiteral("合同书"));
        MediaPlayerWindow* p = s.addFromFileMenu(a);
        QVERIFY(p);
        s.addFromFileMenu(b);
        QCOMPARE(column(p, 1), (QStringList{QStringLiteral("录音.wav"), QStringLiteral("录音.wav")}));
        QVERIFY(p->entryPath(0) != p->entryPath(1));
        QCOMPARE(p->currentEntry(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(p->device()->Length() - 1000) <= 100, kPipelineWaitMs);
        p->button(3)->trigger();
        QCOMPARE(p->currentEntry(), 1);
        QCOMPARE(p->device()->OpenedPath(), p->entryPath(1));
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(p->device()->Length() - 2000) <= 100, kPipelineWaitMs);
        QVERIFY(playing(p));
    }

    void nextGoesRoundAtTheEnd()
    {
        PlayerScreen s;
        QVERIFY(s.start());
        const qint64 a = s.addStored(QStringLiteral("一"), QStringLiteral("wav"), mxtest::WavBytes(3000), QStringLiteral("合同"));
        const qint64 b = s.addStored(QStringLiteral("二"), QStringLiteral("wav"), mxtest::WavBytes(3000), QStringLiteral("合同"));
        MediaPlayerWindow* p = s.addFromFileMenu(a);
        QVERIFY(p);
        // Alone and current: neither button nor the end moves on.
        p->button(3)->trigger();
        p->button(2)->trigger();
        QCOMPARE(p->currentEntry(), 0);
        QVERIFY(runToEnd(p));
        p->PositionTick();
        QCOMPARE(p->currentEntry(), 0);
        QVERIFY(!playing(p));

        s.addFromFileMenu(b);
        p->SetCurrentEntry(1);
        p->slider()->setValue(0);
        p->PlayCurrentEntry();
        QVERIFY(playing(p));
        QVERIFY(runToEnd(p));
        p->PositionTick();
        // After the last the first, from its start.
        QCOMPARE(p->currentEntry(), 0);
        QCOMPARE(p->device()->OpenedPath(), p->entryPath(0));
        QVERIFY(playing(p));
        QVERIFY(p->device()->Position() < 1000);
        QCOMPARE(p->titleLabel()->text(), QStringLiteral("01 一.wav"));
        // And "上一曲" at the first goes to the last.
        p->button(2)->trigger();
        QCOMPARE(p->currentEntry(), 1);
        QVERIFY(playing(p));

        // The slider moved to 1 plays from one second in.
        p->slider()->setValue(1);
        p->SeekToSlider();
        QVERIFY(playing(p));
        QTRY_VERIFY_WITH_TIMEOUT(p->device()->Position() >= 1000, kPipelineWaitMs);
    }

    void goneFilesAndRemoving()
    {
        PlayerScreen s;
        QVERIFY(s.start());
        const qint64 gone = s.addOutside(QStringLiteral("旧录音"), QStringLiteral("mp3"), QByteArray(), QStringLiteral("合同"));
        const qint64 a = s.addStored(QStringLiteral("一"), QStringLiteral("wav"), mxtest::WavBytes(1500), QStringLiteral("合同"));
        const qint64 b = s.addStored(QStringLiteral("二"), QStringLiteral("wav"), mxtest::WavBytes(1500), QStringLiteral("合同"));
        Hook::queueAnswer(platform::AnswerYes);
        MediaPlayerWindow* p = s.addFromFileMenu(gone);
        QVERIFY(p);
        QCOMPARE(Hook::shownTexts(), QStringList{QStringLiteral("本地媒体文件不存在! 是否继续 ? size: 95.37MB")});
        QVERIFY(!p->device()->IsOpen());
        s.addFromFileMenu(a);
        // The missing outside copy is skipped: the next entry plays.
        QCOMPARE(p->currentEntry(), 1);
        QVERIFY(playing(p));
        s.addFromFileMenu(b);

        // A double click on the gone entry offers to remove it.
        Hook::clearShown();
        Hook::queueAnswer(platform::AnswerYes);
        p->EntryDoubleClicked(0);
        QCOMPARE(Hook::shownTexts(), QStringList{QStringLiteral("旧录音.mp3 文件未找到,是否在列表中移除?")});
        QCOMPARE(column(p, 1), (QStringList{QStringLiteral("一.wav"), QStringLiteral("二.wav")}));
        // Numbers stay with their entries.
        QCOMPARE(column(p, 0), (QStringList{QStringLiteral("02"), QStringLiteral("03")}));
        p->EntryDoubleClicked(1);
        QCOMPARE(p->device()->OpenedPath(), p->entryPath(1));

        // "移除" of the entry playing lets its file go.
        QVERIFY(p->entryMenu()->actions().size() == 3);
        p->entryMenu()->actions().first()->trigger();
        QVERIFY(!p->device()->IsOpen());
        QCOMPARE(column(p, 1), QStringList{QStringLiteral("一.wav")});
        // "清空" while playing stops and empties everything.
        p->SetCurrentEntry(0);
        p->PlayCurrentEntry();
        QVERIFY(playing(p));
        p->PositionTick();
        p->entryMenu()->actions().last()->trigger();
        QCOMPARE(p->playlist()->topLevelItemCount(), 0);
        QVERIFY(!p->device()->IsOpen());
        QCOMPARE(p->slider()->value(), 0);
        QVERIFY(p->timeLabel()->text().isEmpty());
    }

    // A file the backend refused leaves nothing behind: the files after it
    // play in the same window.
    void playsOnAfterAFileFailed()
    {
        PlayerScreen s;
        QVERIFY(s.start());
        const qint64 bad = s.addStored(QStringLiteral("坏"), QStringLiteral("mp3"), QByteArray("no sound here").repeated(50),
                                       QStringLiteral("合同"));
        const qint64 good = s.addStored(QStringLiteral("好"), QStringLiteral("wav"), mxtest::WavBytes(3000), QStringLiteral("合同"));
        Hook::queueAnswer(platform::AnswerNo);
        MediaPlayerWindow* p = s.addFromFileMenu(bad);
        QVERIFY(p);
        QCOMPARE(Hook::shownTexts().size(), 1);
        // Added while the refused entry is current: that one is tried again.
        Hook::queueAnswer(platform::AnswerNo);
        s.addFromFileMenu(good);
        QCOMPARE(Hook::shownTexts().size(), 2);
        for (int round = 0; round < 3; ++round) {
            Hook::clearShown();
            p->EntryDoubleClicked(1);
            QCOMPARE(Hook::shownTexts(), QStringList());
            QCOMPARE(p->device()->OpenedPath(), p->entryPath(1));
            QVERIFY(playing(p));
            QVERIFY(p->button(0)->isChecked());
            Hook::queueAnswer(platform::AnswerNo);
            p->EntryDoubleClicked(0);
            QCOMPARE(Hook::shownTexts().size(), 1);
            QVERIFY(!p->device()->IsOpen());
        }
    }

    // Dragging the slider and letting go plays on from where it was let go.
    void sliderDraggedPlaysFromThere()
    {
        PlayerScreen s;
        QVERIFY(s.start());
        const qint64 song = s.addStored(QStringLiteral("长"), QStringLiteral("wav"), mxtest::WavBytes(20000), QStringLiteral("合同"));
        MediaPlayerWindow* p = s.addFromFileMenu(song);
        QVERIFY(p);
        QTRY_COMPARE_WITH_TIMEOUT(p->slider()->maximum(), 20, kPipelineWaitMs);
        QSlider* slider = p->slider();
        slider->setSliderDown(true);
        slider->triggerAction(QAbstractSlider::SliderMove);
        slider->setSliderPosition(15);
        slider->setSliderDown(false);  // released
        QCOMPARE(slider->maximum(), 20);
        QCOMPARE(slider->value(), 15);
        QVERIFY(playing(p));
        // Reaching 15 s from the start would take 15 s.
        QTRY_VERIFY_WITH_TIMEOUT(p->device()->Position() >= 15000, 10000);
    }

    // Which package a type needs, when its GStreamer plugin is not there.
    void missingPackageNamed_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("plugins");
        QTest::addColumn<QString>("package");
        const QStringList all{QStringLiteral("libgstlibav.so"), QStringLiteral("libgstisomp4.so"),
                              QStringLiteral("libgstasf.so"), QStringLiteral("libgstwavparse.so")};
        QTest::newRow("mp4, all there") << QStringLiteral("mp4") << all << QString();
        QTest::newRow("mp4 without libav") << QStringLiteral("MP4") << QStringList{QStringLiteral("libgstisomp4.so")}
                                           << QStringLiteral("gstreamer1.0-libav");
        QTest::newRow("mp4 without either") << QStringLiteral("mp4") << QStringList()
                                            << QStringLiteral("gstreamer1.0-plugins-good");
        QTest::newRow("wma without asf") << QStringLiteral("wma") << QStringList{QStringLiteral("libgstlibav.so")}
                                         << QStringLiteral("gstreamer1.0-plugins-ugly");
        QTest::newRow("wav there") << QStringLiteral("wav") << all << QString();
        QTest::newRow("unknown type") << QStringLiteral("xyz") << QStringList() << QString();
    }
    void missingPackageNamed()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, plugins);
        QFETCH(QString, package);
        QTemporaryDir dir;
        for (const QString& name : plugins) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(platform::MissingMediaPackage(type, {dir.path()}), package);
    }

    // On this machine every plugin the player needs is there.
    void nothingMissingHere()
    {
        for (const char* type : {"wav", "ogg", "mp3", "mp4", "mkv", "avi"})
            QCOMPARE(platform::MissingMediaPackage(QString::fromUtf8(type)), QString());
    }

    // The system's player is given a working copy, never a stored outside copy.
    void systemPlayerForWhatCannotOpen_data()
    {
        QTest::addColumn<bool>("outside");
        QTest::newRow("in the row") << false;
        QTest::newRow("kept outside") << true;
    }
    void systemPlayerForWhatCannotOpen()
    {
        QFETCH(bool, outside);
        PlayerScreen s;
        QVERIFY(s.start());
        const QByteArray bytes = QByteArray("no sound here").repeated(50);
        const qint64 bad = outside ? s.addOutside(QStringLiteral("坏"), QStringLiteral("mp3"), bytes, QStringLiteral("合同"))
                                   : s.addStored(QStringLiteral("坏"), QStringLiteral("mp3"), bytes, QStringLiteral("合同"));
        Hook::queueAnswer(platform::AnswerYes);
        MediaPlayerWindow* p = s.addFromFileMenu(bad);
        QVERIFY(p);
        QCOMPARE(Hook::shownTexts(), QStringList{QStringLiteral("打开失败! 可能格式不支持, 是否尝试系统播放器?")});
        QCOMPARE(Hook::shown().first().title, QStringLiteral("提示 "));
        QCOMPARE(platform::ShellHook::opened().size(), 1);
        const QString handed = platform::ShellHook::opened().first();
        QVERIFY2(handed.startsWith(platform::TempFolder()), qPrintable(handed));
        QCOMPARE(handed == p->entryPath(0), !outside);
        QFile copy(handed);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), bytes);
        QVERIFY(!p->button(0)->isChecked());
        QVERIFY(p->button(1)->isChecked());
        QVERIFY(!p->titleTimer()->isActive());
    }
};

QTEST_MAIN(MediaPlayerTest)
#include "test_media_player.moc"
