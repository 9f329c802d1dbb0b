// PictureBrowserWindow and PictureListWindow: opening from both menus,
// navigation at the list's ends by buttons and keys, the slide show, the
// message for a file that is no picture, the picture list that keeps a
// collection across groups, and the double click.
#include "viewer_screen.h"

#include "viewers/ui/media_player_window.h"
#include "viewers/ui/picture_box.h"
#include "viewers/ui/picture_browser_window.h"
#include "viewers/ui/picture_list_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

using namespace mx;
using Hook = mx::platform::DialogHook;
using viewertest::ViewerScreen;

namespace {

// Three pictures of the group 合同, told apart by their widths 41, 42, 43.
struct BrowserScreen : ViewerScreen {
    QList<qint64> ids;

    bool start()
    {
        if (!open())
            return false;
        ids = {addStored(QStringLiteral("封面"), QStringLiteral("png"), mxtest::PictureBytes("PNG", 41, 30), QStringLiteral("合同")),
               addStored(QStringLiteral("扫描件"), QStringLiteral("jpeg"), mxtest::PictureBytes("JPG", 42, 30), QStringLiteral("合同")),
               addStored(QStringLiteral("印章"), QStringLiteral("bmp"), mxtest::PictureBytes("BMP", 43, 30), QStringLiteral("合同"))};
        showGroup(QStringLiteral("合同"));
        return !ids.contains(0) && list->rowCountNow() == 3;
    }

    PictureBrowserWindow* openFromFileMenu(int row)
    {
        list->setCurrentRow(row);
        trigger("文件", "浏览图片");
        PictureBrowserWindow* b = PictureBrowserWindow::openWindow();
        return b && QTest::qWaitForWindowExposed(b) ? b : nullptr;
    }
};

int shownWidth(const PictureBrowserWindow* b)
{
    return b->pictureBox()->picture().width();
}

int sourceRow(const PictureBrowserWindow* b)
{
    return b->sourceList()->selectionModel()->currentIndex().row();
}

// Enabled states of the four navigation buttons, as "1100".
QString buttonStates(const PictureBrowserWindow* b)
{
    QString out;
    for (int i = 0; i < 4; ++i)
        out += b->navigationButton(i)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

}  // namespace

class PictureBrowserTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { mxtest::InstallHooks(); }
    void cleanup()
    {
        delete PictureBrowserWindow::openWindow();
    }

    void stepsToTheEndsAndNoFurther_data()
    {
        QTest::addColumn<bool>("keys");
        QTest::newRow("buttons") << false;
        QTest::newRow("arrow keys") << true;
    }

    // The browser has no place of its own: it opens over the main window.
    void opensOverTheMainWindow()
    {
        BrowserScreen s;
        QVERIFY(s.start());
        s.window->setGeometry(200, 150, 900, 700);
        s.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
        PictureBrowserWindow* b = s.openFromFileMenu(0);
        QVERIFY(b);
        const QPoint offset = b->frameGeometry().center() - s.window->frameGeometry().center();
        QVERIFY2(offset.manhattanLength() <= 8, qPrintable(QStringLiteral("%1,%2").arg(b->x()).arg(b->y())));
        delete b;
    }

    void stepsToTheEndsAndNoFurther()
    {
        QFETCH(bool, keys);
        BrowserScreen s;
        QVERIFY(s.start());
        PictureBrowserWindow* b = s.openFromFileMenu(0);
        QVERIFY(b);
        QCOMPARE(b->windowTitle(), QStringLiteral(" 合同 %1 封面.png %2BYTE ")
                                       .arg(s.ids[0], 10, 10, QLatin1Char('0'))
                                       .arg(mxtest::PictureBytes("PNG", 41, 30).size()));
        QCOMPARE(shownWidth(b), 41);
        QCOMPARE(buttonStates(b), QStringLiteral("0011"));
        // Left = first, Up = previous, Down = next, Right = last.
        auto press = [&](int button) {
            if (keys)
                QTest::keyClick(b, QList<Qt::Key>{Qt::Key_Left, Qt::Key_Up, Qt::Key_Down, Qt::Key_Right}[button]);
            else
                b->navigationButton(button)->trigger();
        };
        press(1);
        QCOMPARE(sourceRow(b), 0);
        press(2);
        QCOMPARE(sourceRow(b), 1);
        QCOMPARE(shownWidth(b), 42);
        QCOMPARE(buttonStates(b), QStringLiteral("1111"));
        press(3);
        QCOMPARE(sourceRow(b), 2);
        QCOMPARE(shownWidth(b), 43);
        QCOMPARE(buttonStates(b), QStringLiteral("1100"));
        press(2);
        QCOMPARE(sourceRow(b), 2);
        press(1);
        QCOMPARE(shownWidth(b), 42);
        press(0);
        QCOMPARE(sourceRow(b), 0);
        QCOMPARE(shownWidth(b), 41);
        QCOMPARE(buttonStates(b), QStringLiteral("0011"));
        // The main list follows: the picture shown is its only selected row.
        QCOMPARE(s.list->selectedRowList(), QList<int>{0});
        QVERIFY(Hook::shownTexts().isEmpty());
    }

    void slideShowFromTheTreeMenu()
    {
        BrowserScreen s;
        QVERIFY(s.start());
        s.list->setCurrentRow(2);
        s.trigger("树", "浏览图片");
        PictureBrowserWindow* b = PictureBrowserWindow::openWindow();
        QVERIFY(b);
        QVERIFY(QTest::qWaitForWindowExposed(b));
        // From the group's first row, the show running at 3000 ms whatever the box says.
        QCOMPARE(sourceRow(b), 0);
        QVERIFY(b->playButton()->isChecked());
        QVERIFY(b->slideTimer()->isActive());
        QCOMPARE(b->slideTimer()->interval(), 3000);
        QCOMPARE(b->intervalBox()->text(), QStringLiteral("2000"));
        QVERIFY(b->intervalBox()->isVisible());
        QVERIFY(b->orderButton(0)->isChecked());

        // In order it stops on the last picture (real ticks, short interval).
        b->intervalBox()->setText(QStringLiteral("20"));
        QCOMPARE(b->slideTimer()->interval(), 20);
        QTRY_COMPARE(sourceRow(b), 2);
        QTest::qWait(100);
        QCOMPARE(sourceRow(b), 2);
        QCOMPARE(shownWidth(b), 43);
        // In reverse on the first.
        b->orderButton(1)->setChecked(true);
        QTRY_COMPARE(sourceRow(b), 0);
        QTest::qWait(100);
        QCOMPARE(shownWidth(b), 41);
        // At random never outside the list.
        b->intervalBox()->setText(QStringLiteral("0"));
        QVERIFY(!b->slideTimer()->isActive());
        b->orderButton(2)->setChecked(true);
        QSet<int> seen;
        for (int i = 0; i < 60; ++i) {
            b->SlideTick();
            seen.insert(sourceRow(b));
        }
        QVERIFY(seen.size() > 1);
        for (int row : seen)
            QVERIFY(row >= 0 && row < 3);
        b->intervalBox()->setText(QStringLiteral("abc"));
        QVERIFY(!b->slideTimer()->isActive());

        b->playButton()->trigger();
        QVERIFY(!b->playButton()->isChecked());
        QVERIFY(!b->slideTimer()->isActive());
        QVERIFY(!b->intervalBox()->isVisible());
        QVERIFY(!b->orderButton(0)->isVisible());
        QVERIFY(Hook::shownTexts().isEmpty());

        // Chosen again with the browser open and no picture list: nothing new opens.
        s.trigger("树", "浏览图片");
        QCOMPARE(PictureBrowserWindow::openWindow(), b);
        QVERIFY(!b->pictureList());
    }

    void emptyGroupSaysSo()
    {
        BrowserScreen s;
        QVERIFY(s.start());
        s.showGroup(QStringLiteral("档案"));
        s.trigger("树", "浏览图片");
        QCOMPARE(Hook::shownTexts(), QStringList{QStringLiteral("分组中没有文件!")});
        QVERIFY(!PictureBrowserWindow::openWindow());
    }

    void fileThatIsNoPicture()
    {
        BrowserScreen s;
        QVERIFY(s.start());
        // A picture stored without a type is a picture; a text named .png is not.
        const qint64 noType = s.addStored(QStringLiteral("无类型"), QString(), mxtest::PictureBytes("PNG", 44, 30),
                                          QStringLiteral("合同"));
        const qint64 text = s.addStored(QStringLiteral("说明"), QStringLiteral("png"), QByteArray("only words"),
                                        QStringLiteral("合同"));
        s.showGroup(QStringLiteral("合同"));
        auto rowOf = [&s](qint64 id) {
            for (int row = 0; row < s.list->rowCountNow(); ++row) {
                if (s.list->rowId(row) == id)
                    return row;
            }
            return -1;
        };
        PictureBrowserWindow* b = s.openFromFileMenu(rowOf(noType));
        QVERIFY(b);
        QCOMPARE(shownWidth(b), 44);
        const QString title = b->windowTitle();
        // Stepping onto it from its neighbour says so.
        const int textRow = rowOf(text);
        const bool fromAbove = textRow > 0;
        s.list->setCurrentRow(fromAbove ? textRow - 1 : textRow + 1);
        Hook::clearShown();
        b->navigationButton(fromAbove ? 2 : 1)->trigger();
        QCOMPARE(Hook::shownTexts(), QStringList{QStringLiteral("不支持的文件格式! 说明.png")});
        QCOMPARE(Hook::shown().last().title, QStringLiteral("提示"));
        QCOMPARE(sourceRow(b), textRow);
        // Every tick of a slide show that lands on it says so again.
        s.list->setCurrentRow(fromAbove ? textRow - 1 : textRow + 1);
        b->orderButton(fromAbove ? 0 : 1)->setChecked(true);
        Hook::clearShown();
        b->SlideTick();
        QCOMPARE(Hook::shownTexts().size(), 1);
        QCOMPARE(sourceRow(b), textRow);
        // Neither the picture nor the caption changed for it.
        s.list->setCurrentRow(rowOf(noType));
        b->ShowCurrentPicture();
        QCOMPARE(b->windowTitle(), title);
        QCOMPARE(shownWidth(b), 44);
        s.list->setCurrentRow(textRow);
        b->ShowCurrentPicture();
        QCOMPARE(b->windowTitle(), title);
        QCOMPARE(shownWidth(b), 44);
    }

    void pictureListKeepsTheCollection()
    {
        BrowserScreen s;
        QVERIFY(s.start());
        const qint64 other = s.addStored(QStringLiteral("书影"), QStringLiteral("png"), mxtest::PictureBytes("PNG", 45, 30),
                                         QStringLiteral("合同书"));
        // The group 合同 selected, the list showing the files of 合同 and 合同书
        // (as a search for the paths beginning with 合同 does).
        s.tree->SetSelected(1);
        s.showGroup(QStringLiteral("合同"));
        QCOMPARE(s.list->rowCountNow(), 4);
        QStringList firstRow;
        for (int c = 0; c < 3; ++c)
            firstRow << s.list->cellText(0, c);
        s.trigger("树", "浏览图片");
        PictureBrowserWindow* b = PictureBrowserWindow::openWindow();
        QVERIFY(b);
        QVERIFY(QTest::qWaitForWindowExposed(b));
        b->move(400, 200);

        // Another group: Yes keeps the present rows in the picture list.
        Hook::queueAnswer(platform::AnswerYes);
        s.clickNode(4);
        QCOMPARE(Hook::shownTexts(), QStringList{QStringLiteral("分组将改变,是否保留当前图片列表?")});
        QCOMPARE(Hook::shown().last().icon, platform::Icon::Question);
        QCOMPARE(s.list->rowCountNow(), 1);
        PictureListWindow* pictures = b->pictureList();
        QVERIFY(pictures);
        QVERIFY(QTest::qWaitForWindowExposed(pictures));
        QCOMPARE(pictures->list()->topLevelItemCount(), 4);
        const QList<qint64> kept = {s.ids[0], s.ids[1], s.ids[2], other};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(pictures->list()->topLevelItem(i)->data(0, Qt::UserRole).toLongLong(), kept[i]);
        for (int c = 0; c < 3; ++c)
            QCOMPARE(pictures->list()->topLevelItem(0)->text(c), firstRow[c]);
        QCOMPARE(b->sourceList(), static_cast<QAbstractItemView*>(pictures->list()));
        // The play button lets go; the show itself runs on.
        QVERIFY(!b->playButton()->isChecked());
        QVERIFY(b->slideTimer()->isActive());
        // Beside the browser, at its left edge, as high as it.
        QCOMPARE(pictures->frameGeometry().right() + 1, b->frameGeometry().left());
        QCOMPARE(pictures->frameGeometry().top(), b->frameGeometry().top());
        QCOMPARE(pictures->frameGeometry().height(), b->frameGeometry().height());
        b->move(500, 220);
        QCOMPARE(pictures->frameGeometry().right() + 1, b->frameGeometry().left());

        // Navigation steps through the kept pictures.
        b->navigationButton(3)->trigger();
        QCOMPARE(shownWidth(b), 45);
        b->navigationButton(1)->trigger();
        QCOMPARE(shownWidth(b), 43);

        // The file menu appends the current row, which is then shown.
        s.list->setCurrentRow(0);
        s.trigger("文件", "浏览图片");
        QCOMPARE(pictures->list()->topLevelItemCount(), 5);
        QCOMPARE(pictures->list()->topLevelItem(4)->data(0, Qt::UserRole).toLongLong(), other);
        QCOMPARE(sourceRow(b), 4);
        QCOMPARE(shownWidth(b), 45);
        // The tree menu appends every row of the list, again each time.
        s.trigger("树", "浏览图片");
        s.trigger("树", "浏览图片");
        QCOMPARE(pictures->list()->topLevelItemCount(), 7);
        // Another group asks nothing while the picture list is open.
        Hook::clearShown();
        s.clickNode(1);
        QVERIFY(Hook::shownTexts().isEmpty());

        // Closed: back to the main list, the show stopped.
        b->playButton()->setChecked(true);
        pictures->close();
        QTRY_VERIFY(!b->pictureList());
        QCOMPARE(b->sourceList(), static_cast<QAbstractItemView*>(s.list));
        QVERIFY(!b->slideTimer()->isActive());
        QVERIFY(!b->playButton()->isChecked());
        b->navigationButton(0)->trigger();
        QCOMPARE(shownWidth(b), 41);
    }

    void noKeepsNoList()
    {
        BrowserScreen s;
        QVERIFY(s.start());
        PictureBrowserWindow* b = s.openFromFileMenu(0);
        QVERIFY(b);
        b->playButton()->setChecked(true);
        s.clickNode(4);
        QCOMPARE(Hook::shownTexts(), QStringList{QStringLiteral("分组将改变,是否保留当前图片列表?")});
        QVERIFY(!b->pictureList());
        QVERIFY(!b->playButton()->isChecked());
        QVERIFY(b->slideTimer()->isActive());
        QCOMPARE(b->sourceList(), static_cast<QAbstractItemView*>(s.list));
    }

    void doubleClickAndMediaPlayer()
    {
        BrowserScreen s;
        QVERIFY(s.start());
        PictureBrowserWindow* b = s.openFromFileMenu(0);
        QVERIFY(b);
        QCOMPARE(b->size(), QSize(560, 471));
        // The picture fits its box, its aspect ratio kept.
        const QRect drawn = b->pictureBox()->PictureRect();
        QCOMPARE(drawn.size(), QSize(41, 30));
        QVERIFY((drawn.center() - b->pictureBox()->rect().center()).manhattanLength() <= 1);
        QTest::mouseDClick(b->pictureBox(), Qt::LeftButton);
        QTRY_VERIFY(b->isMaximized());
        QTest::mouseDClick(b->pictureBox(), Qt::LeftButton);
        QTRY_VERIFY(!b->isMaximized());

        b->findChild<QAction*>(QStringLiteral("媒体播放器"))->trigger();
        MediaPlayerWindow* player = MediaPlayerWindow::openWindow();
        QVERIFY(player);
        QCOMPARE(player->parentWidget(), b);
        b->findChild<QAction*>(QStringLiteral("媒体播放器"))->trigger();
        QCOMPARE(MediaPlayerWindow::openWindow(), player);
    }
};

QTEST_MAIN(PictureBrowserTest)
#include "test_picture_browser.moc"
