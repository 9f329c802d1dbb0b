// GlobalParametersWindow: filling from the database, the live changes on
// MainWindow, the banner picture and its size limit, the banner save, the
// upload settings with their session values, the reset of the view counts,
// the file maintenance on a server archive, and the doors to the other
// windows.
#include "admin/ui/field_options_window.h"
#include "admin/ui/global_parameters_window.h"
#include "common/session.h"
#include "common/size_text.h"
#include "common/ui/no_permission_window.h"
#include "files/ui/sort_order_window.h"
#include "global_parameters_fixture.h"
#include "platform/paths.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <functional>

using namespace mx;
using platform::DialogHook;
using Screen = mxtest::GlobalParametersScreen;

// QFETCH hands the steps over in a QVariant, which needs the type declared to Qt. The macro has to
// stand at global scope, so it comes before the unnamed namespace and spells out the type that
// Step names later.
Q_DECLARE_METATYPE(std::function<void(Screen&)>)

namespace {

using Step = std::function<void(Screen&)>;

// A picture file of exactly size bytes (a JPEG with bytes after its end).
QByteArray PictureOfSize(qint64 size, QColor colour = Qt::darkGreen)
{
    QImage image(120, 24, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    // Image readers stop at the JPEG's end marker, so the zero bytes change the size and not the
    // picture. The size asked for must be at least that of the encoded image, as nothing is cut
    // off.
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

QString PictureFile(Screen& s, const QString& name, qint64 size)
{
    // The same size gives the same bytes each time, so a test can call PictureOfSize again to get
    // what the file must contain.
    return s.folder.writeSource(name, PictureOfSize(size));
}

}  // namespace

// The tests compare up to four places: the window's own units, MainWindow behind it, the values in
// session(), and the stored rows read through the test's connection. Settings a test needs are
// stored before open(), which fills the window from the database.
class GlobalParametersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensWithStoredSettings()
    {
        // A picture banner without a picture, a restricted filter, no counting.
        Screen s;
        QVERIFY(s.start());
        // The picture is bound as an empty byte array while bjfs=2 selects the picture banner. The
        // doubled quote is SQL's way to write one, so the stored text is 张三's 档案.
        QVERIFY(s.folder.db().ExecuteSql(QStringLiteral("update zcbj set ms=2,bjfs=2,bjtp=?,ylcs=1,wz='张三''s 档案'"), {QByteArray()}));
        // The first letter of nr is the switch and the rest is the filter: B means restricted, A
        // not restricted. The letter must not appear in the edit box below.
        QVERIFY(s.folder.exec(QStringLiteral("update zdbh set nr='B图片(*.jpg)|*.jpg' where xm='文件类型'")));
        QVERIFY(s.folder.exec(QStringLiteral("update zdbh set nr='7' where xm='文件尺寸'")));
        s.open();
        QVERIFY(s.unit<QRadioButton>("模式二单选框")->isChecked());
        QVERIFY(!s.unit<QRadioButton>("模式一单选框")->isChecked());
        QVERIFY(s.unit<QRadioButton>("背景图片单选框")->isChecked());
        QVERIFY(!s.unit<QRadioButton>("背景颜色单选框")->isChecked());
        QVERIFY(!s.unit("背景颜色选择器")->isEnabled());
        QVERIFY(s.unit("选择图片超级按钮")->isEnabled());
        // A picture banner without stored bytes stays empty; the default picture is not put in its
        // place.
        QVERIFY(s.unit<QLabel>("背景图片框")->pixmap().isNull());
        QCOMPARE(s.unit<QLineEdit>("文字编辑框")->text(), QStringLiteral("张三's 档案"));
        QVERIFY(s.unit<QCheckBox>("选择框1")->isChecked());
        QCOMPARE(s.unit<QLabel>("分辨率标签")->text(), QStringLiteral("1280*56"));
        QVERIFY(s.unit<QRadioButton>("有限制单选框")->isChecked());
        QCOMPARE(s.unit<QPlainTextEdit>("文件类型编辑框")->toPlainText(), QStringLiteral("图片(*.jpg)|*.jpg"));
        QVERIFY(!s.unit<QPlainTextEdit>("文件类型编辑框")->isReadOnly());
        QCOMPARE(s.unit<QLineEdit>("文件尺寸编辑框")->text(), QStringLiteral("7"));
        // The size box is locked even when the filter is restricted; Ctrl+F12 opens it, as
        // sizeBoxUnlocksOnlyWithCtrlF12 tests.
        QVERIFY(s.unit<QLineEdit>("文件尺寸编辑框")->isReadOnly());
        QCOMPARE(s.window->size(), QSize(589, 436 + 64));  // with the block 文字识别
    }

    // A limit stored above the largest one (by an older version) shows as
    // the largest.
    void storedLimitAboveTheLargestShowsTheLargest()
    {
        Screen s;
        QVERIFY(s.start());
        QVERIFY(s.folder.exec(QStringLiteral("update zdbh set nr='2000' where xm='文件尺寸'")));
        s.open();
        // The box shows 900 for the stored 2000, so a value above the limit is brought down on
        // display instead of being refused.
        QCOMPARE(s.unit<QLineEdit>("文件尺寸编辑框")->text(), QStringLiteral("900"));
    }

    // In each row "act" works on the open window and "check" looks at the result. The check runs a
    // second time after the window is closed, so it must not depend on the window being visible;
    // some checks still read its units then.
    void liveChangesReachMainWindow_data()
    {
        QTest::addColumn<Step>("act");
        QTest::addColumn<Step>("check");
        QTest::newRow("colour") << Step([](Screen& s) {
            DialogHook::queueColor(QColor(0x12, 0x34, 0x56));
            s.click("背景颜色选择器");
        }) << Step([](Screen& s) {
            // The colour reaches the banner through the style sheet, written as the hexadecimal of
            // 0x12, 0x34, 0x56; no pixmap may cover it.
            QVERIFY(s.mainUnit<QLabel>("图片框1")->styleSheet().contains(QStringLiteral("#123456")));
            QVERIFY(s.mainUnit<QLabel>("图片框1")->pixmap().isNull());
        });
        QTest::newRow("text") << Step([](Screen& s) { s.unit<QLineEdit>("文字编辑框")->setText(QStringLiteral("新的条幅")); })
                              << Step([](Screen& s) {
                                     QCOMPARE(s.mainUnit<QLabel>("透明标签1")->text(), QStringLiteral("新的条幅"));
                                 });
        QTest::newRow("picture, then default, then colour again") << Step([](Screen& s) {
            s.click("背景图片单选框");
            QVERIFY(!s.unit("背景颜色选择器")->isEnabled());
            s.click("置默认图片超级按钮");
            QCOMPARE(s.window->picture(), GlobalParametersWindow::DefaultBannerPicture());
            // The picture shows on MainWindow before going back to the colour. Without this step
            // the final check for an empty pixmap would also pass if no picture had ever arrived.
            QVERIFY(!s.mainUnit<QLabel>("图片框1")->pixmap().isNull());
            s.click("背景颜色单选框");
        }) << Step([](Screen& s) {
            QVERIFY(s.mainUnit<QLabel>("图片框1")->pixmap().isNull());
            QVERIFY(!s.unit("置默认图片超级按钮")->isEnabled());
            QVERIFY(s.unit("背景颜色选择器")->isEnabled());
        });
        QTest::newRow("chosen picture") << Step([](Screen& s) {
            s.click("背景图片单选框");
            DialogHook::queueFile(PictureFile(s, QStringLiteral("条幅.jpg"), 5000));
            s.click("选择图片超级按钮");
        }) << Step([](Screen& s) {
            const QImage shown = s.mainUnit<QLabel>("图片框1")->pixmap().toImage();
            QVERIFY(!shown.isNull());
            // Qt::darkGreen has a green value of 128, but JPEG is lossy and the picture may be
            // scaled, so the middle pixel is held against a threshold and not an exact colour.
            QCOMPARE(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)).green() > 80, true);
            // The window keeps the file's bytes as they are, the padding included, and does not
            // encode the picture again.
            QCOMPARE(s.window->picture(), PictureOfSize(5000));
        });
        QTest::newRow("mode two, then one") << Step([](Screen& s) {
            const QRect before = s.mainUnit("树型框1")->geometry();
            s.click("模式二单选框");
            QCOMPARE(session().DisplayMode, 2);
            // The mode takes effect at once: the tree on MainWindow has already moved before
            // anything is saved.
            QVERIFY(s.mainUnit("树型框1")->geometry() != before);
            s.click("模式一单选框");
        }) << Step([](Screen& s) {
            QCOMPARE(session().DisplayMode, 1);
            QVERIFY(!s.unit<QRadioButton>("模式二单选框")->isChecked());
        });
    }

    void liveChangesReachMainWindow()
    {
        QFETCH(Step, act);
        QFETCH(Step, check);
        Screen s;
        QVERIFY(s.start());
        s.open();
        // Text, mode, banner kind and colour are joined into one string, so a single comparison at
        // the end shows whether any of them was stored.
        const QByteArray stored = s.folder.scalar(QStringLiteral("select wz||ms||bjfs||bjys from zcbj")).toUtf8();
        act(s);
        check(s);
        // Closing without 保存 stores nothing; the change stays on MainWindow.
        s.window->close();
        check(s);
        QCOMPARE(s.folder.scalar(QStringLiteral("select wz||ms||bjfs||bjys from zcbj")).toUtf8(), stored);
    }

    void pictureSizeLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("accepted");
        // 200 KB is 200 times 1024, which is 204800 bytes. The limit itself is accepted and the
        // first byte above it is refused.
        QTest::newRow("200 KB") << qint64(204800) << true;
        QTest::newRow("one byte more") << qint64(204801) << false;
    }

    void pictureSizeLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, accepted);
        Screen s;
        QVERIFY(s.start());
        s.open();
        s.click("背景图片单选框");
        // Empties the record so that the file picker is entry 0 below.
        DialogHook::clearShown();
        DialogHook::queueFile(PictureFile(s, QStringLiteral("图.jpg"), size));
        s.click("选择图片超级按钮");
        // For a picker the hook records the starting folder as the text; it is the folder Pic
        // beside the program.
        QCOMPARE(DialogHook::shown().value(0).text, platform::ProgramFolder() + QStringLiteral("/Pic"));
        // No picture was chosen before, so a refused file leaves the size at 0.
        QCOMPARE(s.window->picture().size(), accepted ? size : 0);
        QCOMPARE(DialogHook::shownTexts(), accepted ? QStringList() : QStringList{QStringLiteral("图片文件太大，不能大于200KB！")});
        QCOMPARE(s.mainUnit<QLabel>("图片框1")->pixmap().isNull(), !accepted);
    }

    void bannerSaveStoresEveryUnit()
    {
        Screen s;
        QVERIFY(s.start());
        s.open();
        // The quote would end an SQL literal too early if the save put the text into its statement
        // unescaped.
        s.unit<QLineEdit>("文字编辑框")->setText(QStringLiteral("张三's 档案"));
        s.click("背景图片单选框");
        DialogHook::queueFile(PictureFile(s, QStringLiteral("条幅.jpg"), 3000));
        s.click("选择图片超级按钮");
        s.click("模式二单选框");
        s.unit<QCheckBox>("选择框1")->setChecked(true);
        DialogHook::clearShown();
        s.click("个性保存按钮");
        QCOMPARE(DialogHook::shownTexts(), QStringList{QStringLiteral("个性设置保存成功! 并且已经生效")});
        // Read from left to right: the text, mode 2, banner kind 2 for the picture, ylcs 1 for the
        // ticked box, and the 3000 bytes of the picture file.
        QCOMPARE(s.folder.scalar(QStringLiteral("select wz||'/'||ms||'/'||bjfs||'/'||ylcs||'/'||length(bjtp) from zcbj")),
                 QStringLiteral("张三's 档案/2/2/1/3000"));
        // The session value follows the stored ylcs, so the change counts without a restart: 1
        // switches the counting off, 0 switches it on.
        QCOMPARE(session().ViewCountSwitch, 1);
        // The mode was chosen in the window, yet the check marks in MainWindow's menu have to
        // follow it.
        QVERIFY(s.main->menuAction(QStringLiteral("界面"), QStringLiteral("显示模式二"))->isChecked());
        QVERIFY(!s.main->menuAction(QStringLiteral("界面"), QStringLiteral("显示模式一"))->isChecked());
        // Opened again, the window shows what was stored; unticked, counting is on again.
        s.open();
        QVERIFY(s.unit<QCheckBox>("选择框1")->isChecked());
        QCOMPARE(s.window->picture().size(), 3000);
        s.unit<QCheckBox>("选择框1")->setChecked(false);
        s.click("个性保存按钮");
        QCOMPARE(s.folder.scalar(QStringLiteral("select ylcs from zcbj")), QStringLiteral("0"));
        QCOMPARE(session().ViewCountSwitch, 0);
    }

    // An empty storedType marks the rows in which nothing may be saved. Their filter "unchanged"
    // and limit -1 are the values the test puts into the session beforehand, so they must come out
    // untouched.
    void uploadSettings_data()
    {
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<QString>("size");
        QTest::addColumn<int>("answer");  // to the size-limit question, -1 none asked
        QTest::addColumn<QString>("storedType");
        QTest::addColumn<QString>("storedSize");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<qint64>("limit");
        const QString f = QStringLiteral("文档(*.doc)|*.doc");
        // Without restriction the filter text is still stored behind the A, so it is not lost,
        // while the session gets an empty filter.
        QTest::newRow("no restriction keeps the filter") << false << "0" << -1 << "A" + f << "0" << QString() << qint64(0);
        QTest::newRow("restricted") << true << "0" << -1 << "B" + f << "0" << f << qint64(0);
        // An empty size is stored as it is and counts as 0 in the session, so the question about
        // the limit does not come.
        QTest::newRow("empty size") << true << "" << -1 << "B" + f << "" << f << qint64(0);
        // The database keeps the text as typed, 5.8, while the session holds whole megabytes with
        // the fraction cut off, 5.
        QTest::newRow("positive limit confirmed") << false << "5.8" << int(platform::AnswerOk) << "A" + f << "5.8"
                                                  << QString() << qint64(5);
        QTest::newRow("the largest limit") << false << "900" << int(platform::AnswerOk) << "A" + f << "900"
                                           << QString() << qint64(900);
        // 900.5 is compared before any rounding. It is refused outright, with no question first,
        // although cutting off the fraction would give the permitted 900.
        QTest::newRow("above the largest limit") << false << "900.5" << -1 << QString() << QString()
                                                 << QStringLiteral("unchanged") << qint64(-1);
        QTest::newRow("positive limit cancelled") << true << "5" << int(platform::AnswerCancel) << QString() << QString()
                                                  << QStringLiteral("unchanged") << qint64(-1);
    }

    void uploadSettings()
    {
        QFETCH(bool, restricted);
        QFETCH(QString, size);
        QFETCH(int, answer);
        QFETCH(QString, storedType);
        QFETCH(QString, storedSize);
        QFETCH(QString, filter);
        QFETCH(qint64, limit);
        Screen s;
        QVERIFY(s.start());
        const QString typeBefore = s.folder.scalar(QStringLiteral("select nr from zdbh where xm='文件类型'"));
        const QString sizeBefore = s.folder.scalar(QStringLiteral("select nr from zdbh where xm='文件尺寸'"));
        // Neither value can come from a save in this test, so finding them later shows that the
        // session was left alone. They are set before open(), which must not change them either.
        session().UploadFilter = QStringLiteral("unchanged");
        session().SizeLimitMB = -1;
        s.open();
        s.click(restricted ? "有限制单选框" : "无限制单选框");
        QCOMPARE(s.unit<QPlainTextEdit>("文件类型编辑框")->isReadOnly(), !restricted);
        s.unit<QPlainTextEdit>("文件类型编辑框")->setPlainText(QStringLiteral("文档(*.doc)|*.doc"));
        // setText() works on a read-only box, so the test need not unlock it; the same holds for
        // setPlainText() above.
        s.unit<QLineEdit>("文件尺寸编辑框")->setText(size);
        DialogHook::clearShown();
        // An answer is queued just for the rows that expect the question, so that none is left
        // over for a later dialog.
        if (answer >= 0)
            DialogHook::queueAnswer(answer);
        s.click("文件类型保存按钮");
        const QStringList texts = DialogHook::shownTexts();
        if (answer >= 0) {
            // The question repeats the size as it was typed, 5.8 and not the 5 the session gets.
            QVERIFY(texts.value(0).startsWith(QStringLiteral("存库文件将占用数据库体积，确定将小于") + size + QStringLiteral("MB")));
            QVERIFY(texts.value(0).contains(QStringLiteral("大于此尺寸的文件将保存在数据库之外")));
            QCOMPARE(DialogHook::shown().value(0).buttons, platform::Buttons::OkCancel);
        }
        if (size.toDouble() > kLargestSizeLimitMB) {
            QCOMPARE(texts, QStringList{QStringLiteral("存库文件尺寸不能大于900MB（数据库能保存的最大文件），"
                                                       "更大的文件总是保存在数据库之外的文件夹 Data/Lf 中。")});
            // The focus goes back to the box with the wrong value.
            QCOMPARE(s.window->focusWidget(), s.unit<QLineEdit>("文件尺寸编辑框"));
        }
        if (storedType.isEmpty()) {
            // The single text is the refusal or the cancelled question; a message that the
            // settings were saved would be a second one.
            QCOMPARE(texts.size(), 1);
            QCOMPARE(s.folder.scalar(QStringLiteral("select nr from zdbh where xm='文件类型'")), typeBefore);
            QCOMPARE(s.folder.scalar(QStringLiteral("select nr from zdbh where xm='文件尺寸'")), sizeBefore);
        } else {
            QCOMPARE(texts.last(), QStringLiteral("文件类型设置保存完成! 并且已经生效"));
            QCOMPARE(s.folder.scalar(QStringLiteral("select nr from zdbh where xm='文件类型'")), storedType);
            QCOMPARE(s.folder.scalar(QStringLiteral("select nr from zdbh where xm='文件尺寸'")), storedSize);
        }
        QCOMPARE(session().UploadFilter, filter);
        QCOMPARE(session().SizeLimitMB, limit);
    }

    void sizeBoxUnlocksOnlyWithCtrlF12_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("unlocked");
        QTest::newRow("Ctrl+F12") << int(Qt::Key_F12) << int(Qt::ControlModifier) << true;
        QTest::newRow("F12") << int(Qt::Key_F12) << int(Qt::NoModifier) << false;
        // The modifiers have to be Ctrl alone; one more key held down keeps the box locked.
        QTest::newRow("Ctrl+Shift+F12") << int(Qt::Key_F12) << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl+F11") << int(Qt::Key_F11) << int(Qt::ControlModifier) << false;
    }

    void sizeBoxUnlocksOnlyWithCtrlF12()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, unlocked);
        Screen s;
        QVERIFY(s.start());
        s.open();
        auto* box = s.unit<QLineEdit>("文件尺寸编辑框");
        // A click puts the focus in the box, and the next line shows that the click by itself does
        // not unlock it.
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(box->isReadOnly());
        QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(box->isReadOnly(), !unlocked);
        if (!unlocked)
            return;
        // Unlocking selects the whole text, so the typing below replaces the old value instead of
        // adding to it.
        QCOMPARE(box->selectedText(), box->text());
        // The x is not taken and the decimal point is, so 2x.5 typed key by key gives 2.5.
        QTest::keyClicks(box, QStringLiteral("2x.5"));
        QCOMPARE(box->text(), QStringLiteral("2.5"));
    }

    // The backup, restore, compaction and rebuilding work on the database
    // file (admin/test_global_maintenance): an archive on a server says to
    // use the server's tools, and nothing is asked, closed or changed.
    void fileMaintenanceStaysWithTheServer_data()
    {
        QTest::addColumn<QString>("button");
        for (const char* name : {"备份按钮", "恢复按钮", "压缩按钮", "重建按钮"})
            QTest::newRow(name) << QString::fromUtf8(name);
    }
    void fileMaintenanceStaysWithTheServer()
    {
        // The same buttons do real work on an archive file, so this test is skipped unless it runs
        // against PostgreSQL.
        if (!mxtest::OnPostgres())
            QSKIP("an archive file is kept with these buttons (admin/test_global_maintenance)");
        QFETCH(QString, button);
        Screen s;
        QVERIFY(s.start());
        QVERIFY(s.folder.exec(QStringLiteral("insert into wj(bh,mc) values ('0000000001','合同')")));
        s.open();
        DialogHook::clearShown();
        // No answer and no folder are queued: the message has to come before any question or
        // picker.
        s.click(button.toUtf8().constData());
        QCOMPARE(DialogHook::shownTexts(),
                 QStringList{QStringLiteral("数据库在服务器上，请用服务器的工具（如 pg_dump、pg_restore）备份、恢复和维护。")});
        QCOMPARE(DialogHook::shown().first().icon, platform::Icon::Information);
        QVERIFY(session().db->IsOpen());
        QCOMPARE(s.folder.scalar(QStringLiteral("select mc from wj")), QStringLiteral("合同"));
    }

    void viewCountsReset_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("views");
        QTest::newRow("Yes") << int(platform::AnswerYes) << "0";
        QTest::newRow("No") << int(platform::AnswerNo) << "3";
    }

    void viewCountsReset()
    {
        QFETCH(int, answer);
        QFETCH(QString, views);
        Screen s;
        QVERIFY(s.start());
        // The view count starts at 3, the value that the row "No" expects to find again.
        QVERIFY(s.folder.exec(QStringLiteral("insert into wj(bh,mc,lx,fz,ylcs) values ('0000000001','合同 一','pdf','财务',3)")));
        s.open();
        DialogHook::queueAnswer(answer);
        s.click("阅览量清零按钮");
        // Looks at the first text alone, so a message after the reset does not matter here.
        QCOMPARE(DialogHook::shownTexts().value(0), QStringLiteral("确定清零文件阅览次数吗?"));
        QCOMPARE(DialogHook::shown().value(0).icon, platform::Icon::Question);
        QCOMPARE(s.folder.scalar(QStringLiteral("select ylcs from wj")), views);
    }

    void doorsToTheOtherWindows()
    {
        Screen s;
        QVERIFY(s.start());
        s.open();
        QString opened;
        for (const char* name : {"排序方式按钮", "修改自定义项按钮"}) {
            // Set again before each click. It closes the window that opens, since the click would
            // otherwise not return.
            mxtest::WhenModal([&](QWidget* w) {
                opened += w->metaObject()->className() + QStringLiteral(";");
                w->close();
            });
            s.click(name);
        }
        // The names are gathered in the order of the clicks, so this also shows that each button
        // opens its own window and no second one.
        QCOMPARE(opened, QStringLiteral("mx::SortOrderWindow;mx::FieldOptionsWindow;"));
        // The others run MainWindow's entries of the menu "设置" (whose
        // windows, where built, open over it).
        for (const auto& [button, entry, window] :
             {std::tuple{"权限管理按钮", "权限管理", "mx::OperatorAdminWindow"},
              std::tuple{"修改口令按钮", "修改口令", "mx::ChangePasswordWindow"}, std::tuple{"操作日志按钮", "系统日志", "mx::SystemLogWindow"}}) {
            // The spy sits on MainWindow's action, so the count of 1 shows that the button goes
            // through the menu entry, with whatever that entry tests, and does not open the window
            // by itself.
            QSignalSpy spy(s.main->menuAction(QStringLiteral("设置"), QString::fromUtf8(entry)), &QAction::triggered);
            QString shown;
            // An empty class name would stand for an entry that opens no window; then no handler
            // is set and shown stays empty.
            if (*window) {
                mxtest::WhenModal([&shown](QWidget* w) {
                    shown = QString::fromLatin1(w->metaObject()->className());
                    w->close();
                });
            }
            s.click(button);
            QCOMPARE(spy.count(), 1);
            QCOMPARE(shown, QString::fromLatin1(window));
        }
    }

    void menuEntriesTestThePermission_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("opened");
        // The rights are a list in which each entry ends with a bar, so "增加|全局参数|" grants two and
        // "增加|" lacks the one needed here.
        QTest::newRow("设置, allowed") << "设置" << "全局参数|" << "mx::GlobalParametersWindow";
        QTest::newRow("界面, allowed") << "界面" << "增加|全局参数|" << "mx::GlobalParametersWindow";
        QTest::newRow("界面, refused") << "界面" << "增加|" << "mx::NoPermissionWindow";
    }

    void menuEntriesTestThePermission()
    {
        QFETCH(QString, menu);
        QFETCH(QString, rights);
        QFETCH(QString, opened);
        Screen s;
        QVERIFY(s.start());
        // Set after start(), with AllRights off so that the list alone decides what the operator
        // may open.
        session().OperatorRights = rights;
        session().AllRights = false;
        QString shown;
        mxtest::WhenModal([&](QWidget* w) {
            shown = QString::fromLatin1(w->metaObject()->className());
            w->close();
        });
        // Both menus have an entry of this name, and each has to test the permission. A refusal
        // also opens a modal window, so the handler closes either one and its class name tells
        // them apart.
        s.main->menuAction(menu, QStringLiteral("全局参数"))->trigger();
        QCOMPARE(shown, opened);
    }
};

QTEST_MAIN(GlobalParametersTest)
#include "test_global_parameters.moc"
