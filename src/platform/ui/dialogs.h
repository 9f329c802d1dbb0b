#pragma once
// Every message box, input box and standard dialog of the program goes
// through these functions. A test installs DialogHook, queues the answers
// and reads back every box that was shown.

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

namespace mx::platform {

enum class Icon { None, Information, Question, Warning, Error };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };

// The button pressed, as the message boxes of the system answer.
enum Answer : int { AnswerOk = 0, AnswerCancel = 1, AnswerYes = 5, AnswerNo = 6 };

// Shows a modal message box and returns the button pressed (Answer).
// defaultButton is an Answer value; -1 takes the first button.
int MessageBox(const QString& text, const QString& title = QStringLiteral("提示"), Icon icon = Icon::None,
               Buttons buttons = Buttons::Ok, int defaultButton = -1);

// Asks for one line of text. Returns false when the operator cancels;
// *text holds the initial text on entry and the answer on return.
bool InputBox(const QString& prompt, const QString& title, QString* text, bool masked = false);

// Standard dialogs. An empty result (or false) means cancelled.
QString GetOpenFileName(QWidget* parent, const QString& title, const QString& dir, const QString& filter);
QStringList GetOpenFileNames(QWidget* parent, const QString& title, const QString& dir, const QString& filter);
QString GetSaveFileName(QWidget* parent, const QString& title, const QString& suggested, const QString& filter);
QString GetExistingDirectory(QWidget* parent, const QString& title, const QString& dir);
bool GetFont(QWidget* parent, const QString& title, QFont* font);
bool GetColor(QWidget* parent, const QString& title, QColor* color);
// The print dialog for the printer; false when cancelled. Under the test
// hook the next queued file answer is the PDF file printed to (none: cancel).
bool PrintDialog(QWidget* parent, const QString& title, QPrinter* printer);

// One box or dialog as it was shown.
struct ShownBox {
    QString kind;  // "message", "input", "open", "opens", "save", "folder", "font", "color", "print"
    QString title;
    QString text;  // message text, input prompt, or dialog start folder / suggested name
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    int answer = 0;  // the answer given (message boxes)
};

// The test seam. While installed, no real dialog is shown: each call takes
// the next queued answer of its kind. A message box with nothing queued
// answers OK for an OK box and Cancel / No otherwise (the harmless choice);
// an input box or a file dialog with nothing queued is cancelled.
class DialogHook {
public:
    static void install();
    static void uninstall();
    static bool installed();

    static void queueAnswer(int answer);                  // message boxes
    static void queueInput(const QString& text);          // input boxes (accepted)
    static void queueInputCancel();                       // input boxes (cancelled)
    static void queueFiles(const QStringList& paths);     // open / opens / save / folder / print dialogs; empty = cancel
    static void queueFile(const QString& path) { queueFiles(path.isEmpty() ? QStringList{} : QStringList{path}); }
    static void queueFont(const QFont& font);
    static void queueColor(const QColor& color);

    static const QList<ShownBox>& shown();
    static QStringList shownTexts();  // the texts of the message boxes, in order
    static void clearShown();
    static int pendingAnswers();  // answers of any kind not yet taken
};

}  // namespace mx::platform
