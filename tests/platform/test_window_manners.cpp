// Test runs: sqlite (the platform layer holds no archive).
// What every window does when it is shown: Tab in reading order, out of
// multi-line boxes, Esc through a closing button, and its place over its
// owner and on the screen.
#include "platform/ui/window_manners.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using namespace mx;

namespace {

template <typename T>
T* placed(QWidget* parent, const char* name, const QRect& at)
{
    auto* w = new T(parent);
    w->setObjectName(QString::fromUtf8(name));
    w->setGeometry(at);
    return w;
}

// The names of the units Tab goes through from the first, once round.
QStringList tabRound(QWidget* window, QWidget* first)
{
    first->setFocus();
    QStringList seen;
    for (int i = 0; i < 20; ++i) {
        QWidget* now = QApplication::focusWidget();
        if (!now || (i > 0 && now == first))
            break;
        seen << now->objectName();
        QTest::keyClick(now, Qt::Key_Tab);
    }
    Q_UNUSED(window)
    return seen;
}

}  // namespace

class WindowMannersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { platform::InstallWindowManners(); }

    // A form of two columns, made in no particular order: the left column
    // top down, then the list on the right, then the buttons below.
    void tabGoesInReadingOrder()
    {
        QDialog form;
        form.resize(520, 300);
        auto* ok = placed<QPushButton>(&form, "确定", QRect(300, 260, 80, 26));
        auto* list = placed<QListWidget>(&form, "列表", QRect(300, 16, 200, 200));
        auto* notes = placed<QPlainTextEdit>(&form, "描述", QRect(86, 100, 180, 64));
        auto* name = placed<QLineEdit>(&form, "名称", QRect(86, 16, 180, 22));
        auto* cancel = placed<QPushButton>(&form, "取消", QRect(400, 260, 80, 26));
        auto* word = placed<QLineEdit>(&form, "口令", QRect(86, 44, 180, 22));
        for (const int top : {16, 44, 100})
            placed<QLabel>(&form, "", QRect(12, top, 70, 22));
        Q_UNUSED(ok) Q_UNUSED(list) Q_UNUSED(cancel) Q_UNUSED(word)
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(tabRound(&form, name), (QStringList{QStringLiteral("名称"), QStringLiteral("口令"), QStringLiteral("描述"),
                                                     QStringLiteral("列表"), QStringLiteral("确定"), QStringLiteral("取消")}));
        // Tab leaves the multi-line box and types nothing into it.
        notes->setFocus();
        QTest::keyClick(notes, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(notes->toPlainText(), QString());
    }

    // A window that is no dialog closes on Esc through its "关闭" button.
    void escapeUsesTheClosingButton()
    {
        QWidget window;
        window.resize(300, 200);
        auto* close = placed<QPushButton>(&window, "关闭按钮", QRect(200, 160, 80, 26));
        close->setText(QStringLiteral("关闭"));
        QObject::connect(close, &QPushButton::clicked, &window, &QWidget::close);
        auto* box = placed<QLineEdit>(&window, "编辑框", QRect(10, 10, 200, 22));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }

    void placedOverTheOwnerAndOnTheScreen()
    {
        const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget owner;
        owner.setGeometry(room.left() + 100, room.top() + 80, 800, 600);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        // No place of its own: over the owner's middle.
        QWidget child(&owner, Qt::Window);
        child.resize(300, 200);
        child.show();
        QVERIFY(QTest::qWaitForWindowExposed(&child));
        QVERIFY(qAbs(child.frameGeometry().center().x() - owner.frameGeometry().center().x()) <= 1);
        QVERIFY(qAbs(child.frameGeometry().center().y() - owner.frameGeometry().center().y()) <= 1);
        // Placed past the screen's edges: pulled back onto it.
        QWidget far(&owner, Qt::Window);
        far.resize(300, 200);
        far.move(room.right() - 50, room.bottom() - 20);
        far.show();
        QVERIFY(QTest::qWaitForWindowExposed(&far));
        // (The frame a window manager adds later is not known yet.)
        QVERIFY2(room.adjusted(-8, -8, 8, 8).contains(far.geometry()), qPrintable(QStringLiteral("%1,%2").arg(far.x()).arg(far.y())));
    }
};

QTEST_MAIN(WindowMannersTest)
#include "test_window_manners.moc"
