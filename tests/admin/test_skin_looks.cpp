// Every shipped skin, attached at start-up, keeps each text of the main
// window readable against what is drawn behind it, and keeps the viewing
// colour of the record panel's read-only boxes.
#include "app/main_window.h"
#include "common/session.h"
#include "files/ui/file_list_pane.h"
#include "groups/ui/group_tree_pane.h"
#include "platform/ui/dialogs.h"
#include "platform/ini_file.h"
#include "platform/ui/skin.h"
#include "main_window_fixture.h"
#include "program_folder.h"
#include "stored_rows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QtTest>

#include <cmath>
#include <functional>

using namespace mx;

namespace {

// Relative luminance as WCAG defines it, from 0.0 for black to 1.0 for white. Alpha is ignored.
// contrast() and the dark-skin test both rest on this scale.
double luminance(QRgb c)
{
    // Undoes the sRGB curve for one channel, 0 to 255. Very dark values take the straight part: 10
    // gives 0.0392 and is divided by 12.92, while 11 gives 0.0431 and takes the power.
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, which keeps the result within 0 to 1.
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// The order of the arguments does not matter, since the lighter colour is always the numerator.
// The 0.05 keeps a black background from dividing by zero. The result runs from 1 for equal
// colours to 21 for white on black, 1.05 / 0.05.
double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most pixels of the area have: what the text is drawn on.
QRgb background(const QImage& image, const QRect& area)
{
    QHash<QRgb, int> counts;
    // bottom() and right() are the last row and column inside the rectangle, hence the <=. The
    // area has to lie within the image. Setting the alpha bits counts pixels that differ only in
    // alpha as one colour.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // On a tie the colour the hash yields first stays, and that order is not defined. An empty
        // area counts nothing and returns 0.
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return best;
}

// The strongest contrast any pixel of the area has against its background:
// the core of the glyphs when the area shows text.
double textContrast(const QImage& image, const QRect& area)
{
    // The background is found once for the whole area, so an area should cover a single surface. A
    // border or icon inside it would count as text, which is why the callers trim their rectangles
    // first.
    const QRgb back = background(image, area);
    // 1.0 is the lowest contrast there is, so an area of one flat colour returns exactly that and
    // fails any threshold used below.
    double best = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, contrast(image.pixel(x, y), back));
    return best;
}

// The text a unit really draws, or an empty string when there is nothing to measure.
// textsStayReadable skips units with an empty result, so a widget class not handled here goes
// unmeasured there.
QString shownText(QWidget* w)
{
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->pixmap().isNull() ? l->text() : QString();
    // With another echo mode the box draws something other than text(), so it counts as having
    // none.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->echoMode() == QLineEdit::Normal ? e->text() : QString();
    // Covers push buttons, check boxes and radio buttons through their common base class.
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    return {};
}

// A group 人事档案 with one file.
bool oneGroup(mxtest::ProgramFolder& folder)
{
    // The && chain stops at the first failure, so no row is inserted without a session. The file's
    // fz repeats the group's xmmc, 人事档案, which is what puts it under that group.
    return folder.openSession()
           && folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (0,'人事档案',1,2,'')"))
           && mxtest::InsertWithContents(
               folder.db(),
               QStringLiteral("insert into wj(xh,bh,mc,fz,lx,dx,dxsz,scr,scsj,b1) values "
                              "(1,'0000000001','员工花名册','人事档案','xlsx','1BYTE',1,'Admin','2024-05-01 09:30:00','内部')"),
               {}, QByteArray("x"));
}

}  // namespace

// Each test stores a skin as the setting HF/hf, starts the main window, brings it into a state
// with much text or many boxes, and grabs one picture of it. All measuring is done on that
// picture, so it judges the pixels drawn and not the style sheet's rules.
class SkinLooksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { mxtest::InstallHooks(); }
    // Runs after each data row, also after a failed one. The style sheet belongs to the
    // application and would otherwise carry over into the next row.
    void cleanup() { platform::SkinH_Detach(); }

    void textsStayReadable_data()
    {
        QTest::addColumn<QString>("skin");
        // Without the variable the path becomes /resources/skins, and the check of the three names
        // below fails instead of leaving a test with no rows.
        const QDir skins(qEnvironmentVariable("MX_TEST_SOURCE_DIR") + QStringLiteral("/resources/skins"));
        const QStringList names = skins.entryList({QStringLiteral("*.she")}, QDir::Files);
        for (const char* kind : {"pixos.she", "dusk.she", "contrast.she"})
            QVERIFY2(names.contains(QString::fromUtf8(kind)), kind);
        // One row for each file found, so a skin added to the folder is tested without a change
        // here.
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << skins.filePath(name);
    }
    void textsStayReadable()
    {
        QFETCH(QString, skin);
        mxtest::ProgramFolder folder;
        QVERIFY(oneGroup(folder));
        // A second file gives the list a row that is not current beside the current one, as the
        // two are drawn in different colours.
        QVERIFY(mxtest::InsertWithContents(
            folder.db(),
            QStringLiteral("insert into wj(xh,bh,mc,fz,lx,dx,dxsz,scr,scsj) values "
                           "(2,'0000000002','员工通讯录','人事档案','docx','1BYTE',1,'Admin','2024-05-02 09:30:00')"),
            {}, QByteArray("x")));
        QVERIFY(folder.exec(QStringLiteral("update lbsz set btm='密级' where bh=6")));
        // Has to come before StartMainWindow, because the setting is read while the program
        // starts.
        platform::WriteConfig(QStringLiteral("HF"), QStringLiteral("hf"), skin);
        auto w = mxtest::StartMainWindow(folder);
        QVERIFY(w);
        QVERIFY(!qApp->styleSheet().isEmpty());  // attached at start-up
        GroupTreePane* tree = w->groupTree();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->NodeRect(1).center());
        // Typed text in the quick filter (the program sets its colour itself).
        auto* filter = w->findChild<QWidget*>(QStringLiteral("外形框2"))->findChild<QLineEdit*>(QStringLiteral("编辑框1"));
        // A lone press sent straight to the box, before the text is set, so that the program's own
        // handling of the press runs first.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), filter->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(filter, &press);
        filter->setText(QStringLiteral("员工"));
        // Both names start with 员工, so the filter keeps both rows.
        QCOMPARE(w->fileList()->rowCountNow(), 2);
        w->fileList()->setCurrentRow(0);
        w->menuAction(QStringLiteral("文件"), QStringLiteral("打开"))->trigger();
        // Lets the event loop handle pending layout and paint events before the picture is taken.
        QTest::qWait(50);
        // Widget coordinates are used as pixel positions in this picture, which holds at a device
        // pixel ratio of 1.
        const QImage shot = w->grab().toImage();

        // The high-contrast skin asks for more, except on the banner, whose
        // colour is a setting of the archive.
        const bool high = skin.endsWith(QLatin1String("contrast.she"));
        QWidget* banner = w->findChild<QWidget*>(QStringLiteral("图片框1"));
        int checked = 0, readOnly = 0;
        for (QWidget* unit : w->findChildren<QWidget*>()) {
            // A unit without text would measure about 1.0 and fail, so it has to be left out
            // before measuring.
            if (!unit->isVisible() || !unit->isEnabled() || shownText(unit).trimmed().isEmpty())
                continue;
            // A label with a contrast of 5.2 passes under dusk.she and fails under contrast.she,
            // unless it sits on the banner.
            const double needed = high && !banner->isAncestorOf(unit) ? 7.0 : 4.5;
            QRect area(unit->mapTo(w.get(), QPoint(0, 0)), unit->size());
            // Takes the frame off, whose line could otherwise pass for text: a box of 100 by 20
            // leaves 92 by 14. The intersection keeps the pixel positions inside the picture.
            area = area.adjusted(4, 3, -4, -3).intersected(shot.rect());
            // Too little is left to judge, as with a label 11 pixels wide, which leaves 3. Such a
            // unit does not count as checked.
            if (area.width() < 4 || area.height() < 4)
                continue;
            ++checked;
            const double seen = textContrast(shot, area);
            QVERIFY2(seen >= needed, qPrintable(QStringLiteral("%1 \"%2\": contrast %3")
                                                    .arg(unit->objectName(), shownText(unit))
                                                    .arg(seen, 0, 'f', 2)));
            auto* box = qobject_cast<QLineEdit*>(unit);
            // The exact comparison works because background() returns the most frequent pixel and
            // not an average, so the smoothed edges of the glyphs do not shift it.
            if (box && box->isReadOnly() && unit->objectName().endsWith(QStringLiteral("编辑框"))) {
                ++readOnly;
                QCOMPARE(QColor(background(shot, area)), QColor(253, 254, 222));
            }
        }
        // The rows of every list and tree, the current one and the others.
        for (QAbstractItemView* view : w->findChildren<QAbstractItemView*>()) {
            if (!view->isVisible() || !view->model() || qobject_cast<QComboBox*>(view->parentWidget()))
                continue;
            // A std::function, because the lambda calls itself for the child rows. QVERIFY2
            // returns only from the current call: a failure is recorded and the remaining views
            // are still walked.
            std::function<void(const QModelIndex&)> rows = [&](const QModelIndex& parent) {
                for (int r = 0; r < view->model()->rowCount(parent); ++r) {
                    QRect row;
                    for (int c = 0; c < view->model()->columnCount(parent); ++c) {
                        const QModelIndex index = view->model()->index(r, c, parent);
                        if (index.data().toString().trimmed().isEmpty())
                            continue;
                        // Only the text: an icon beside it is no help for reading.
                        QRect cell = view->visualRect(index);
                        // With an icon size of 16 the left edge moves 22 pixels to the right.
                        if (!index.data(Qt::DecorationRole).isNull())
                            cell.setLeft(cell.left() + view->iconSize().width() + 6);
                        // Items that are not laid out, such as the children of a collapsed node,
                        // have an invalid rectangle and add nothing to the row.
                        if (cell.isValid())
                            row = row.united(cell);
                    }
                    // Rows scrolled out of view become empty here, and the size check below drops
                    // them along with slivers at the edge.
                    row = row.intersected(view->viewport()->rect());
                    if (row.width() >= 8 && row.height() >= 8) {
                        // visualRect() is relative to the viewport, so the rectangle is moved into
                        // the window's coordinates to match the picture.
                        const QRect area =
                            QRect(view->viewport()->mapTo(w.get(), row.topLeft()), row.size()).adjusted(1, 1, -1, -1);
                        ++checked;
                        const double seen = textContrast(shot, area);
                        QVERIFY2(seen >= (high ? 7.0 : 4.5),
                                 qPrintable(QStringLiteral("%1 row %2: contrast %3")
                                                .arg(view->objectName())
                                                .arg(r)
                                                .arg(seen, 0, 'f', 2)));
                    }
                    // Children hang on column 0. A row without children has a rowCount of 0, which
                    // ends the recursion.
                    rows(view->model()->index(r, 0, parent));
                }
            };
            rows(QModelIndex());
        }
        // Without these minimums the test would pass when nothing was visible and nothing had been
        // measured.
        QVERIFY(checked > 20);
        QVERIFY(readOnly >= 3);
    }

    // A dark skin darkens every part of the main window: the lists and
    // trees (the file list on its tile included) and the boxes of the
    // record panel being edited, each measured on the window's picture.
    // Left light: the read-only boxes (the viewing colour) and the quick
    // filter, whose text colours the program sets itself.
    void darkSkinsThemeEveryPart_data()
    {
        QTest::addColumn<QString>("skin");
        const QString skins = qEnvironmentVariable("MX_TEST_SOURCE_DIR") + QStringLiteral("/resources/skins/");
        QTest::newRow("dusk") << skins + QStringLiteral("dusk.she");
        QTest::newRow("contrast") << skins + QStringLiteral("contrast.she");
    }
    void darkSkinsThemeEveryPart()
    {
        QFETCH(QString, skin);
        mxtest::ProgramFolder folder;
        QVERIFY(oneGroup(folder));
        platform::WriteConfig(QStringLiteral("HF"), QStringLiteral("hf"), skin);
        auto w = mxtest::StartMainWindow(folder);
        QVERIFY(w);
        GroupTreePane* tree = w->groupTree();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->NodeRect(1).center());
        w->fileList()->setCurrentRow(0);
        // Puts the record panel into editing. The loop over the boxes below skips read-only ones,
        // so without this click the panel's boxes would not be measured.
        QTest::mouseClick(w->findChild<QWidget*>(QStringLiteral("修改透明标签")), Qt::LeftButton);
        QTest::qWait(50);
        const QImage shot = w->grab().toImage();
        QWidget* filter = w->findChild<QWidget*>(QStringLiteral("外形框2"));
        QWidget* banner = w->findChild<QWidget*>(QStringLiteral("图片框1"));
        int checked = 0;
        // Measures the surface and not the text: the most frequent colour needs a luminance below
        // 0.2. A grey of #707070 has about 0.16 and passes, #808080 has about 0.22 and fails.
        auto dark = [&](QWidget* part, const QString& what) {
            QRect area(part->mapTo(w.get(), QPoint(0, 0)), part->size());
            area = area.adjusted(2, 2, -2, -2).intersected(shot.rect());
            if (area.width() < 4 || area.height() < 4)
                return;
            ++checked;
            const double l = luminance(background(shot, area));
            QVERIFY2(l < 0.2, qPrintable(QStringLiteral("%1: luminance %2").arg(what).arg(l, 0, 'f', 2)));
        };
        // The viewport is the area of the rows alone, without headers, scroll bars or frame.
        for (QAbstractItemView* view : w->findChildren<QAbstractItemView*>()) {
            if (view->isVisible() && !qobject_cast<QComboBox*>(view->parentWidget()))
                dark(view->viewport(), view->objectName());
        }
        // Besides the light parts named above, the banner is left out, its colour being a setting,
        // and so are the inner boxes of combo boxes.
        for (QLineEdit* box : w->findChildren<QLineEdit*>()) {
            if (box->isVisible() && !box->isReadOnly() && !filter->isAncestorOf(box) && !banner->isAncestorOf(box)
                && !qobject_cast<QComboBox*>(box->parentWidget()))
                dark(box, box->objectName());
        }
        QVERIFY(checked > 10);
        // Leaves the editing state before the window is destroyed at the end of the scope.
        QTest::mouseClick(w->findChild<QWidget*>(QStringLiteral("取消透明标签")), Qt::LeftButton);
    }
};

QTEST_MAIN(SkinLooksTest)
#include "test_skin_looks.moc"
