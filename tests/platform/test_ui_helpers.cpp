// Test runs: sqlite (the platform layer holds no archive).
// The wait cursor guard, pending messages and caption labels.
#include "platform/ui/ui_helpers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <stdexcept>

using namespace mx::platform;

namespace {

// overrideCursor() is null when no override is set, so it is tested before its shape is read.
bool waitCursorShown()
{
    return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

// Leaves by an exception with the guard still alive, so only its destructor can give the cursor
// back.
void throwInside()
{
    WaitCursor wait;
    throw std::runtime_error("stop");
}

}  // namespace

class UiHelpersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void waitCursorRestoresOnEveryWayOut()
    {
        // Starting without an override is what gives the later "nothing left" checks their
        // meaning.
        QVERIFY(!QApplication::overrideCursor());
        {
            WaitCursor wait;
            QVERIFY(waitCursorShown());
            {
                WaitCursor inner;
                QVERIFY(waitCursorShown());
            }
            QVERIFY(waitCursorShown());  // the outer one still holds
        }
        QVERIFY(!QApplication::overrideCursor());
        // The exception has to be caught for the stack to be sure to unwind; the guard is
        // destroyed before the handler's body runs.
        try {
            throwInside();
        } catch (const std::runtime_error&) {
        }
        QVERIFY(!QApplication::overrideCursor());
    }

    void waitCursorKeepsAnEarlierCursor()
    {
        // Qt keeps override cursors as a stack. The guard may take off only its own entry, which
        // leaves the cross beneath it on top again.
        QApplication::setOverrideCursor(Qt::CrossCursor);
        {
            WaitCursor wait;
            QVERIFY(waitCursorShown());
        }
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
        // Takes off the test's own entry, or the next test would start with a cross cursor.
        QApplication::restoreOverrideCursor();
    }

    void processPendingMessagesDeliversEvents()
    {
        bool fired = false;
        // A zero timer fires only once events are processed, so fired stays false until
        // ProcessPendingMessages delivers them.
        QTimer::singleShot(0, this, [&] { fired = true; });
        ProcessPendingMessages();
        QVERIFY(fired);
    }

    void setCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("accessible");
        // The accessible name is the caption without its mnemonic mark and closing colon. A
        // doubled ampersand stands for a real one, and a bracketed mnemonic loses only the
        // ampersand: "(&U)" becomes "(U)".
        QTest::newRow("mnemonic and colon") << "&Name:" << "Name";
        QTest::newRow("full-width colon") << "皮肤列表（双击选择）：" << "皮肤列表（双击选择）";
        QTest::newRow("double ampersand") << "A && B: " << "A & B";
        QTest::newRow("chinese mnemonic") << "用户名(&U)：" << "用户名(U)";
        QTest::newRow("plain") << "口令" << "口令";
    }
    void setCaption()
    {
        QFETCH(QString, caption);
        QFETCH(QString, accessible);
        QLabel label(caption);
        QLineEdit field;
        SetCaption(&label, &field);
        QCOMPARE(label.buddy(), &field);
        QCOMPARE(field.accessibleName(), accessible);
        // Passing means no more than that neither call crashes with one side missing.
        SetCaption(nullptr, &field);  // tolerated
        SetCaption(&label, nullptr);
    }
};

QTEST_MAIN(UiHelpersTest)
#include "test_ui_helpers.moc"
