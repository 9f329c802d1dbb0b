// Test runs: sqlite (the platform layer holds no archive).
// The dialog seam: queued answers and recorded boxes while the hook is
// installed, and the real Qt dialogs (answered by a timer) when it is not.
#include "platform/ui/dialogs.h"
#include "program_folder.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace mx::platform;

// Checks the message, input, file, font and colour dialogs in two modes. While the hook is
// installed, a call takes its answer from those queued beforehand and leaves a record for the test
// to read back. Once the hook is gone, a real Qt dialog opens and blocks the call, so a callback
// handed to WhenModal beforehand has to look at the dialog and close it. The hook is put in before
// each test and taken out after it, so tests of real dialogs remove it themselves first. The
// metatypes declared here let the enum values travel through QTest data columns.
Q_DECLARE_METATYPE(mx::platform::Buttons)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

class DialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Installing also drops queued answers and records, which installStartsClean checks, so a test
    // does not see what the one before it left.
    void init() { DialogHook::install(); }
    // Also runs after tests that have removed the hook themselves, so a second uninstall in a row
    // has to be harmless.
    void cleanup() { DialogHook::uninstall(); }

    void queuedAnswersAreTakenInOrderAndRecorded()
    {
        // Answers go in before the calls that use them, because a hooked box returns at once. The
        // pending count falls from 2 to 1 to 0 as the two boxes take theirs, first in, first out.
        DialogHook::queueAnswer(AnswerYes);
        DialogHook::queueAnswer(AnswerNo);
        QCOMPARE(DialogHook::pendingAnswers(), 2);
        QCOMPARE(MessageBox(QStringLiteral("删除吗？"), QStringLiteral("询问"), Icon::Question, Buttons::YesNo),
                 int(AnswerYes));
        QCOMPARE(DialogHook::pendingAnswers(), 1);
        QCOMPARE(MessageBox(QStringLiteral("再删除吗？"), QStringLiteral("询问"), Icon::Question, Buttons::YesNo),
                 int(AnswerNo));
        QCOMPARE(DialogHook::pendingAnswers(), 0);

        // The records stand in call order, so index 0 is the first box and index 1 the second.
        const QList<ShownBox>& shown = DialogHook::shown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].kind, QStringLiteral("message"));
        QCOMPARE(shown[0].title, QStringLiteral("询问"));
        QCOMPARE(shown[0].text, QStringLiteral("删除吗？"));
        QCOMPARE(shown[0].icon, Icon::Question);
        QCOMPARE(shown[0].buttons, Buttons::YesNo);
        QCOMPARE(shown[0].answer, int(AnswerYes));
        QCOMPARE(shown[1].answer, int(AnswerNo));
    }

    void defaultsOfTheCall()
    {
        // Passing the text alone leaves title, icon and buttons to the default arguments, which
        // the record makes visible.
        MessageBox(QStringLiteral("完成"));
        QCOMPARE(DialogHook::shown().size(), 1);
        QCOMPARE(DialogHook::shown()[0].title, QStringLiteral("提示"));
        QCOMPARE(DialogHook::shown()[0].icon, Icon::None);
        QCOMPARE(DialogHook::shown()[0].buttons, Buttons::Ok);
    }

    // With nothing queued the box falls back on the answer that commits to least. YesNoCancel
    // falls back on No here, while Escape in the real box gives Cancel, as
    // realMessageBoxDefaultAndEscape shows.
    void unansweredBoxGivesHarmlessAnswer_data()
    {
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<int>("expected");
        QTest::newRow("Ok") << Buttons::Ok << int(AnswerOk);
        QTest::newRow("OkCancel") << Buttons::OkCancel << int(AnswerCancel);
        QTest::newRow("YesNo") << Buttons::YesNo << int(AnswerNo);
        QTest::newRow("YesNoCancel") << Buttons::YesNoCancel << int(AnswerNo);
    }
    void unansweredBoxGivesHarmlessAnswer()
    {
        QFETCH(Buttons, buttons);
        QFETCH(int, expected);
        QCOMPARE(MessageBox(QStringLiteral("?"), QStringLiteral("询问"), Icon::Question, buttons), expected);
        // The fallback is recorded like a queued answer, so a test can look up what an unanswered
        // box returned.
        QCOMPARE(DialogHook::shown().last().answer, expected);
    }

    void shownTextsListsMessageBoxesOnly()
    {
        MessageBox(QStringLiteral("一"));
        QString text;
        // Neither this call nor the file dialog below has a queued answer; both count as cancelled
        // but are still recorded. That makes four records, of which shownTexts picks the two of
        // message boxes.
        InputBox(QStringLiteral("请输入："), QStringLiteral("重命名"), &text);
        GetOpenFileName(nullptr, QStringLiteral("打开"), QStringLiteral("/tmp"), QString());
        MessageBox(QStringLiteral("二"), QStringLiteral("提示"), Icon::Error);
        QCOMPARE(DialogHook::shownTexts(), (QStringList{QStringLiteral("一"), QStringLiteral("二")}));
        QCOMPARE(DialogHook::shown().size(), 4);
        // Empties the records while the hook stays installed.
        DialogHook::clearShown();
        QVERIFY(DialogHook::shown().isEmpty());
    }

    void inputBoxAnswers()
    {
        // One text and one cancel are queued for three calls, so the third meets an empty queue
        // and has to act like a cancel.
        DialogHook::queueInput(QStringLiteral("新名称"));
        DialogHook::queueInputCancel();
        QString text = QStringLiteral("旧名称");
        QVERIFY(InputBox(QStringLiteral("请输入新的名称："), QStringLiteral("重命名"), &text));
        QCOMPARE(text, QStringLiteral("新名称"));
        // A cancelled box returns false and leaves the caller's string alone, so the text from the
        // first call is still there.
        QVERIFY(!InputBox(QStringLiteral("请输入新的名称："), QStringLiteral("重命名"), &text));
        QCOMPARE(text, QStringLiteral("新名称"));
        QVERIFY(!InputBox(QStringLiteral("口令："), QStringLiteral("密码"), &text, true));  // nothing queued
        QCOMPARE(text, QStringLiteral("新名称"));

        const QList<ShownBox>& shown = DialogHook::shown();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0].kind, QStringLiteral("input"));
        QCOMPARE(shown[0].title, QStringLiteral("重命名"));
        QCOMPARE(shown[0].text, QStringLiteral("请输入新的名称："));
        // Input boxes are recorded with the message box codes: AnswerOk for an accepted text,
        // AnswerCancel for a cancelled or unanswered one.
        QCOMPARE(shown[0].answer, int(AnswerOk));
        QCOMPARE(shown[1].answer, int(AnswerCancel));
        QCOMPARE(shown[2].answer, int(AnswerCancel));
    }

    void fileDialogAnswers()
    {
        // queueFile serves the open, save and folder dialogs alike, while queueFiles holds a whole
        // selection in one entry. That is why five queue calls give five pending answers although
        // six paths are listed, one of them empty.
        DialogHook::queueFile(QStringLiteral("/data/a.txt"));
        DialogHook::queueFiles({QStringLiteral("/data/a.txt"), QStringLiteral("/data/b.txt")});
        DialogHook::queueFile(QStringLiteral("/out/c.txt"));
        // The empty path takes a place in the queue. Without it the second save call would receive
        // "/backup", and the folder call after it nothing.
        DialogHook::queueFile(QString());  // cancelled
        DialogHook::queueFile(QStringLiteral("/backup"));
        QCOMPARE(DialogHook::pendingAnswers(), 5);

        QCOMPARE(GetOpenFileName(nullptr, QStringLiteral("打开"), QStringLiteral("/data"), QStringLiteral("*")),
                 QStringLiteral("/data/a.txt"));
        QCOMPARE(GetOpenFileNames(nullptr, QStringLiteral("导入"), QStringLiteral("/data"), QString()),
                 (QStringList{QStringLiteral("/data/a.txt"), QStringLiteral("/data/b.txt")}));
        QCOMPARE(GetSaveFileName(nullptr, QStringLiteral("另存为"), QStringLiteral("c.txt"), QString()),
                 QStringLiteral("/out/c.txt"));
        QCOMPARE(GetSaveFileName(nullptr, QStringLiteral("另存为"), QStringLiteral("d.txt"), QString()), QString());
        QCOMPARE(GetExistingDirectory(nullptr, QStringLiteral("备份到"), QStringLiteral("/")),
                 QStringLiteral("/backup"));
        // The sixth call finds the queue empty and returns an empty path, the same result as a
        // cancel.
        QCOMPARE(GetExistingDirectory(nullptr, QStringLiteral("备份到"), QStringLiteral("/")), QString());

        QStringList kinds;
        for (const ShownBox& box : DialogHook::shown())
            kinds << box.kind;
        QCOMPARE(kinds, (QStringList{"open", "opens", "save", "save", "folder", "folder"}));
        // For a save dialog the recorded text is the file name proposed by the caller, not the
        // path that was answered.
        QCOMPARE(DialogHook::shown()[2].text, QStringLiteral("c.txt"));
        QCOMPARE(DialogHook::shown()[3].answer, int(AnswerCancel));
    }

    void fontAndColourAnswers()
    {
        QFont font(QStringLiteral("WenQuanYi Micro Hei"), 12);
        DialogHook::queueFont(font);
        DialogHook::queueColor(QColor(Qt::red));
        QCOMPARE(DialogHook::pendingAnswers(), 2);
        QFont chosen;
        QVERIFY(GetFont(nullptr, QStringLiteral("字体"), &chosen));
        QCOMPARE(chosen, font);
        // The colour is still queued at this point, yet the font call returns false: it does not
        // take an answer meant for another kind of dialog.
        QVERIFY(!GetFont(nullptr, QStringLiteral("字体"), &chosen));
        // Starts as blue so that red can only come from the queued answer. The second call has
        // none, returns false and keeps the red.
        QColor colour(Qt::blue);
        QVERIFY(GetColor(nullptr, QStringLiteral("颜色"), &colour));
        QCOMPARE(colour, QColor(Qt::red));
        QVERIFY(!GetColor(nullptr, QStringLiteral("颜色"), &colour));
        QCOMPARE(colour, QColor(Qt::red));
    }

    void installStartsClean()
    {
        // The message box below uses up the answer, which leaves the input pending and one box on
        // record. The second install therefore has both a queue and a list of records to empty.
        DialogHook::queueAnswer(AnswerYes);
        DialogHook::queueInput(QStringLiteral("x"));
        MessageBox(QStringLiteral("?"), QStringLiteral("t"), Icon::None, Buttons::YesNo);
        DialogHook::install();
        QCOMPARE(DialogHook::pendingAnswers(), 0);
        QVERIFY(DialogHook::shown().isEmpty());
        DialogHook::uninstall();
        QVERIFY(!DialogHook::installed());
    }

    // Real message boxes: the button clicked gives the system's answer code.
    void realMessageBox_data()
    {
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<QMessageBox::StandardButton>("click");
        QTest::addColumn<int>("expected");
        QTest::newRow("ok") << Buttons::Ok << QMessageBox::Ok << int(AnswerOk);
        QTest::newRow("ok of OkCancel") << Buttons::OkCancel << QMessageBox::Ok << int(AnswerOk);
        QTest::newRow("cancel of OkCancel") << Buttons::OkCancel << QMessageBox::Cancel << int(AnswerCancel);
        QTest::newRow("yes") << Buttons::YesNo << QMessageBox::Yes << int(AnswerYes);
        QTest::newRow("no") << Buttons::YesNo << QMessageBox::No << int(AnswerNo);
        QTest::newRow("cancel of YesNoCancel") << Buttons::YesNoCancel << QMessageBox::Cancel << int(AnswerCancel);
        QTest::newRow("no of YesNoCancel") << Buttons::YesNoCancel << QMessageBox::No << int(AnswerNo);
    }
    void realMessageBox()
    {
        QFETCH(Buttons, buttons);
        QFETCH(QMessageBox::StandardButton, click);
        QFETCH(int, expected);
        // With the hook still in place the call would be answered from the queue and no modal box
        // would open.
        DialogHook::uninstall();
        // These are filled by the callback while MessageBox blocks, and compared once it has
        // returned.
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        Qt::TextFormat format = Qt::AutoText;
        int buttonCount = 0;
        // Has to be set up before the call to MessageBox, which does not return until the box is
        // closed.
        mxtest::WhenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box)
                return;
            // Everything is read before the click, since the click ends the box.
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            format = box->textFormat();
            buttonCount = int(box->buttons().size());
            box->button(click)->click();
        });
        // The tags in the text would turn bold if Qt guessed the format. The box has to show them
        // literally, hence the check for plain text below.
        const int answer = MessageBox(QStringLiteral("<b>不是</b>格式"), QStringLiteral("询问"), Icon::Error, buttons);
        QCOMPARE(answer, expected);
        QCOMPARE(title, QStringLiteral("询问"));
        QCOMPARE(text, QStringLiteral("<b>不是</b>格式"));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(format, Qt::PlainText);
        // One button for Ok, three for YesNoCancel, two for OkCancel and YesNo.
        QCOMPARE(buttonCount, buttons == Buttons::Ok ? 1 : buttons == Buttons::YesNoCancel ? 3 : 2);
    }

    void realMessageBoxDefaultAndEscape_data()
    {
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<int>("defaultAnswer");
        QTest::addColumn<QMessageBox::StandardButton>("expectedDefault");
        QTest::addColumn<int>("escapeAnswer");
        // A default of -1 means the caller names none, and the first button becomes the default.
        QTest::newRow("Ok") << Buttons::Ok << -1 << QMessageBox::Ok << int(AnswerOk);
        QTest::newRow("OkCancel, first") << Buttons::OkCancel << -1 << QMessageBox::Ok << int(AnswerCancel);
        QTest::newRow("OkCancel, cancel") << Buttons::OkCancel << int(AnswerCancel) << QMessageBox::Cancel
                                          << int(AnswerCancel);
        // Escape does not follow the default button: here Yes is the default, but Escape answers
        // No.
        QTest::newRow("YesNo, first") << Buttons::YesNo << -1 << QMessageBox::Yes << int(AnswerNo);
        QTest::newRow("YesNo, no") << Buttons::YesNo << int(AnswerNo) << QMessageBox::No << int(AnswerNo);
        // AnswerOk is not among the buttons of a YesNo box, so the request is ignored and the
        // first button, Yes, stays the default.
        QTest::newRow("YesNo, foreign default") << Buttons::YesNo << int(AnswerOk) << QMessageBox::Yes
                                                << int(AnswerNo);
        QTest::newRow("YesNoCancel") << Buttons::YesNoCancel << -1 << QMessageBox::Yes << int(AnswerCancel);
    }
    void realMessageBoxDefaultAndEscape()
    {
        QFETCH(Buttons, buttons);
        QFETCH(int, defaultAnswer);
        QFETCH(QMessageBox::StandardButton, expectedDefault);
        QFETCH(int, escapeAnswer);
        DialogHook::uninstall();
        QMessageBox::StandardButton shownDefault = QMessageBox::NoButton;
        mxtest::WhenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box)
                return;
            // The default button is translated to its enum value while the box is open; the Escape
            // that follows closes it.
            shownDefault = box->standardButton(box->defaultButton());
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QCOMPARE(MessageBox(QStringLiteral("?"), QStringLiteral("询问"), Icon::Question, buttons, defaultAnswer),
                 escapeAnswer);
        QCOMPARE(shownDefault, expectedDefault);
    }

    void realMessageBoxHasActiveWindowAsParent()
    {
        DialogHook::uninstall();
        QWidget window;
        window.show();
        window.activateWindow();
        // The box takes the active window as its parent, so without window activation there is
        // nothing to test and the test is skipped.
        if (!QTest::qWaitForWindowActive(&window))
            QSKIP("this platform does not activate windows");
        QWidget* parent = nullptr;
        mxtest::WhenModal([&](QWidget* w) {
            // Noted as a bare pointer and only compared after the box has closed, when the window
            // itself is still alive.
            parent = w->parentWidget();
            if (auto* box = qobject_cast<QMessageBox*>(w))
                box->button(QMessageBox::Ok)->click();
        });
        MessageBox(QStringLiteral("完成"));
        QCOMPARE(parent, &window);
    }

    void realInputBox_data()
    {
        QTest::addColumn<bool>("masked");
        QTest::addColumn<bool>("accept");
        QTest::newRow("plain, accepted") << false << true;
        QTest::newRow("masked, accepted") << true << true;
        QTest::newRow("plain, cancelled") << false << false;
    }
    void realInputBox()
    {
        QFETCH(bool, masked);
        QFETCH(bool, accept);
        DialogHook::uninstall();
        QString shownInitial, shownPrompt;
        // NoEcho is expected by none of the rows, so a callback that never ran would show up in
        // the comparison.
        QLineEdit::EchoMode echo = QLineEdit::NoEcho;
        QString shownAnswer;
        mxtest::WhenModal([&](QWidget* w) {
            auto* dialog = qobject_cast<QInputDialog*>(w);
            if (!dialog)
                return;
            // The initial text is read before setTextValue replaces it.
            shownInitial = dialog->textValue();
            shownPrompt = dialog->labelText();
            echo = dialog->textEchoMode();
            dialog->setTextValue(QStringLiteral("答案"));
            // displayText gives what is seen on screen rather than the value: the two characters
            // of the answer become "**" when masked.
            shownAnswer = dialog->findChild<QLineEdit*>()->displayText();
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        QString text = QStringLiteral("初始");
        QCOMPARE(InputBox(QStringLiteral("请输入："), QStringLiteral("输入"), &text, masked), accept);
        // On a cancel the caller keeps its initial text, although the dialog already held the new
        // one.
        QCOMPARE(text, accept ? QStringLiteral("答案") : QStringLiteral("初始"));
        QCOMPARE(shownInitial, QStringLiteral("初始"));
        QCOMPARE(shownPrompt, QStringLiteral("请输入："));
        QCOMPARE(echo, masked ? QLineEdit::Password : QLineEdit::Normal);
        QCOMPARE(shownAnswer, masked ? QStringLiteral("**") : QStringLiteral("答案"));
    }

    void realOpenFileDialogIsNonNative()
    {
        DialogHook::uninstall();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("资料.txt"));
        // Creates an empty file, so that the name entered in the dialog belongs to an existing
        // file.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        bool nonNative = false;
        QString title;
        mxtest::WhenModal([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog)
                return;
            // The callback can only reach into a dialog drawn by Qt itself; a native one would not
            // offer its name field as a child widget.
            nonNative = dialog->testOption(QFileDialog::DontUseNativeDialog);
            title = dialog->windowTitle();
            // fileNameEdit is the object name Qt gives the name field of its own file dialog.
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(QStringLiteral("资料.txt"));
            // accept is protected in QFileDialog, so it is called by name. Queuing it lets the
            // callback return before the dialog closes.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
        // Only the bare name was entered; the dialog completes it with the start folder to the
        // full path.
        QCOMPARE(GetOpenFileName(nullptr, QStringLiteral("打开文件"), dir.path(), QStringLiteral("所有文件 (*)")), file);
        QVERIFY(nonNative);
        QCOMPARE(title, QStringLiteral("打开文件"));
    }
};

QTEST_MAIN(DialogsTest)
#include "test_dialogs.moc"
