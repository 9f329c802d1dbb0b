// Message boxes, the input box and the standard dialogs, with the test hook
// that answers them from queues and records what was shown.

#include "platform/ui/dialogs.h"

#include "platform/ui/ui_helpers.h"

#include <QApplication>
#include <QColorDialog>
#include <QDebug>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <deque>
#include <optional>

namespace mx::platform {

namespace {

// The state behind DialogHook. Each kind of answer has its own queue, so the order of queueing
// matters only within a kind: a font queued before a message answer does not hold that answer up.
struct HookState {
    bool installed = false;
    std::deque<int> answers;
    std::deque<std::optional<QString>> inputs;  // nullopt = cancelled
    std::deque<QStringList> files;
    std::deque<QFont> fonts;
    std::deque<QColor> colors;
    // Not one of the queues: it outlives uninstall() and is emptied by install() and clearShown().
    QList<ShownBox> shown;

    // Drops the answers not yet taken; the record of shown boxes and the installed flag stay as
    // they are.
    void clearQueues()
    {
        answers.clear();
        inputs.clear();
        files.clear();
        fonts.clear();
        colors.clear();
    }
};

// One state for the whole process, made on first use, which the dialog functions and DialogHook
// both work on.
HookState& hook()
{
    static HookState state;
    return state;
}

const char* iconName(Icon icon)
{
    switch (icon) {
    case Icon::None: return "none";
    case Icon::Information: return "information";
    case Icon::Question: return "question";
    case Icon::Warning: return "warning";
    case Icon::Error: return "error";
    }
    // Reached only by a value outside the enum, so the log still gets a readable line.
    return "?";
}

const char* buttonsName(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return "Ok";
    case Buttons::OkCancel: return "OkCancel";
    case Buttons::YesNo: return "YesNo";
    case Buttons::YesNoCancel: return "YesNoCancel";
    }
    return "?";
}

// Writes hooked and real boxes in the same form; the prefix tells them apart.
void logShown(const char* prefix, const ShownBox& box)
{
    qDebug().noquote() << prefix << box.kind << "title:" << box.title << "text:" << box.text
                       << "icon:" << iconName(box.icon) << "buttons:" << buttonsName(box.buttons)
                       << "answer:" << box.answer;
}

// Logs before the box is moved into the list, since its strings may be gone afterwards.
void record(ShownBox box)
{
    logShown("[DialogHook]", box);
    hook().shown.append(std::move(box));
}

// The answers a box can give, in the order its buttons are added. The first one matters:
// MessageBox takes it as the default button when the caller names none.
QList<int> answersOf(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return {AnswerOk};
    case Buttons::OkCancel: return {AnswerOk, AnswerCancel};
    case Buttons::YesNo: return {AnswerYes, AnswerNo};
    case Buttons::YesNoCancel: return {AnswerYes, AnswerNo, AnswerCancel};
    }
    return {AnswerOk};
}

// The harmless answer of a box nobody answered.
int unansweredAnswer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return AnswerOk;
    case Buttons::OkCancel: return AnswerCancel;
    // A box with both No and Cancel answers No here, whereas Escape in the real box gives Cancel.
    case Buttons::YesNo:
    case Buttons::YesNoCancel: return AnswerNo;
    }
    return AnswerCancel;
}

// Together with answerOf this translates between the program's answer numbers and Qt's buttons; a
// new Answer value needs a case in both.
QMessageBox::StandardButton standardButton(int answer)
{
    switch (answer) {
    case AnswerOk: return QMessageBox::Ok;
    case AnswerCancel: return QMessageBox::Cancel;
    case AnswerYes: return QMessageBox::Yes;
    case AnswerNo: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

int answerOf(int standard)
{
    switch (standard) {
    case QMessageBox::Ok: return AnswerOk;
    case QMessageBox::Yes: return AnswerYes;
    case QMessageBox::No: return AnswerNo;
    // Whatever is not OK, Yes or No counts as Cancel, NoButton included.
    default: return AnswerCancel;
    }
}

QMessageBox::Icon messageIcon(Icon icon)
{
    switch (icon) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// Without a parent the dialog is attached to the active window, so that it belongs to the window
// the operator is working in.
QWidget* dialogParent(QWidget* parent)
{
    return parent ? parent : QApplication::activeWindow();
}

// Takes the next queued file answer of the hook and records the dialog.
QStringList hookedFiles(const char* kind, const QString& title, const QString& text)
{
    QStringList paths;
    // An empty queue and a queued empty list come out the same: no paths, recorded as Cancel.
    if (!hook().files.empty()) {
        paths = hook().files.front();
        hook().files.pop_front();
    }
    // Icon and buttons keep the defaults of ShownBox, so a recorded file dialog reads as None and
    // Ok even where its answer is Cancel.
    ShownBox box;
    box.kind = QString::fromLatin1(kind);
    box.title = title;
    box.text = text;
    box.answer = paths.isEmpty() ? AnswerCancel : AnswerOk;
    record(box);
    return paths;
}

}  // namespace

// With the hook installed the answer comes from the queue and no widget is made; otherwise a modal
// QMessageBox runs. Both ways end in the same log form.
int MessageBox(const QString& text, const QString& title, Icon icon, Buttons buttons, int defaultButton)
{
    const QList<int> allowed = answersOf(buttons);
    if (hook().installed) {
        int answer = unansweredAnswer(buttons);
        if (!hook().answers.empty()) {
            answer = hook().answers.front();
            hook().answers.pop_front();
            // An answer the box has no button for is only warned about; it is still recorded and
            // returned, so the caller gets a value a real box could not give.
            if (!allowed.contains(answer))
                qWarning().noquote() << "[DialogHook] queued answer" << answer << "is not a button of the"
                                     << buttonsName(buttons) << "box" << title;
        }
        record({QStringLiteral("message"), title, text, icon, buttons, answer});
        return answer;
    }

    QMessageBox box(messageIcon(icon), title, text, QMessageBox::NoButton, QApplication::activeWindow());
    // Qt would otherwise guess the format, and a text holding tags such as "<b>" could be shown as
    // rich text.
    box.setTextFormat(Qt::PlainText);
    for (int answer : allowed)
        box.addButton(standardButton(answer));
    // The -1 of the header is in no list and so takes the first button. AnswerCancel for a YesNo
    // box is not allowed either and gives Yes.
    const int chosenDefault = allowed.contains(defaultButton) ? defaultButton : allowed.first();
    box.setDefaultButton(standardButton(chosenDefault));
    // Escape and the close box give the box's way out: Cancel where the box
    // has one, else No, else OK.
    const int escape = allowed.contains(AnswerCancel) ? AnswerCancel
                       : allowed.contains(AnswerNo)   ? AnswerNo
                                                      : AnswerOk;
    // Must follow the loop that adds the buttons, because button() finds only those already in the
    // box.
    box.setEscapeButton(box.button(standardButton(escape)));
    box.exec();
    const int answer = answerOf(box.standardButton(box.clickedButton()));
    logShown("[MessageBox]", {QStringLiteral("message"), title, text, icon, buttons, answer});
    return answer;
}

// With the hook or without it, *text is written only when the box is accepted; a cancel leaves the
// caller's initial text in place.
bool InputBox(const QString& prompt, const QString& title, QString* text, bool masked)
{
    if (hook().installed) {
        std::optional<QString> given;
        if (!hook().inputs.empty()) {
            given = hook().inputs.front();
            hook().inputs.pop_front();
        }
        if (given && text)
            *text = *given;
        // What is recorded is the prompt, not the text entered; the log line of the real box does
        // the same, which keeps a masked entry out of the log.
        record({QStringLiteral("input"), title, prompt, Icon::None, Buttons::OkCancel,
                given ? AnswerOk : AnswerCancel});
        return given.has_value();
    }

    QInputDialog dialog(QApplication::activeWindow());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    // QInputDialog gives no access to its line edit, so it is looked up among the children.
    if (masked)
        ShowPasswordAsStars(dialog.findChild<QLineEdit*>());
    if (text)
        dialog.setTextValue(*text);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (accepted && text)
        *text = dialog.textValue();
    logShown("[InputBox]", {QStringLiteral("input"), title, prompt, Icon::None, Buttons::OkCancel,
                            accepted ? AnswerOk : AnswerCancel});
    return accepted;
}

QString GetOpenFileName(QWidget* parent, const QString& title, const QString& dir, const QString& filter)
{
    // value(0) gives the first path, or an empty string for a cancelled dialog; further paths in
    // the same queued answer are dropped.
    if (hook().installed)
        return hookedFiles("open", title, dir).value(0);
    return QFileDialog::getOpenFileName(dialogParent(parent), title, dir, filter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

QStringList GetOpenFileNames(QWidget* parent, const QString& title, const QString& dir, const QString& filter)
{
    // Here the whole queued list is the answer to a single dialog.
    if (hook().installed)
        return hookedFiles("opens", title, dir);
    return QFileDialog::getOpenFileNames(dialogParent(parent), title, dir, filter, nullptr,
                                         QFileDialog::DontUseNativeDialog);
}

QString GetSaveFileName(QWidget* parent, const QString& title, const QString& suggested, const QString& filter)
{
    // The suggested name takes the place of the start folder in the record.
    if (hook().installed)
        return hookedFiles("save", title, suggested).value(0);
    return QFileDialog::getSaveFileName(dialogParent(parent), title, suggested, filter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

QString GetExistingDirectory(QWidget* parent, const QString& title, const QString& dir)
{
    if (hook().installed)
        return hookedFiles("folder", title, dir).value(0);
    return QFileDialog::getExistingDirectory(dialogParent(parent), title, dir,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

// *font is both the font the dialog starts from and the result; a null pointer starts from the
// default font and still reports whether one was chosen.
bool GetFont(QWidget* parent, const QString& title, QFont* font)
{
    if (hook().installed) {
        const bool given = !hook().fonts.empty();
        if (given) {
            if (font)
                *font = hook().fonts.front();
            hook().fonts.pop_front();
        }
        // Runs after *font was set, so an accepted dialog is recorded with the chosen font and a
        // cancelled one with the initial font.
        record({QStringLiteral("font"), title, font ? font->toString() : QString(), Icon::None, Buttons::OkCancel,
                given ? AnswerOk : AnswerCancel});
        return given;
    }
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font ? *font : QFont(), dialogParent(parent), title,
                                              QFontDialog::DontUseNativeDialog);
    // getFont returns the initial font on a cancel, so only ok tells whether there was a choice.
    if (ok && font)
        *font = chosen;
    return ok;
}

bool GetColor(QWidget* parent, const QString& title, QColor* color)
{
    if (hook().installed) {
        const bool given = !hook().colors.empty();
        if (given) {
            if (color)
                *color = hook().colors.front();
            hook().colors.pop_front();
        }
        // As with fonts, the name recorded is that of the queued color once it has been taken
        // over.
        record({QStringLiteral("color"), title, color ? color->name() : QString(), Icon::None, Buttons::OkCancel,
                given ? AnswerOk : AnswerCancel});
        return given;
    }
    // A null pointer or an invalid color starts the dialog at white.
    const QColor chosen = QColorDialog::getColor(color && color->isValid() ? *color : QColor(Qt::white),
                                                 dialogParent(parent), title, QColorDialog::DontUseNativeDialog);
    // An invalid color is how QColorDialog reports a cancel.
    if (!chosen.isValid())
        return false;
    if (color)
        *color = chosen;
    return true;
}

bool PrintDialog(QWidget* parent, const QString& title, QPrinter* printer)
{
    if (hook().installed) {
        // Shares the queue of the file dialogs. The answer is taken and recorded even if the
        // printer turns out to be null.
        const QString path = hookedFiles("print", title, QString()).value(0);
        if (path.isEmpty() || !printer)
            return false;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        return true;
    }
    if (!printer)
        return false;
    // The dialog writes the operator's choices into the printer itself, so nothing is copied back.
    QPrintDialog dialog(printer, dialogParent(parent));
    dialog.setWindowTitle(title);
    return dialog.exec() == QDialog::Accepted;
}

// Starts from nothing: answers and records left by an earlier test are dropped before the hook
// takes effect.
void DialogHook::install()
{
    hook().clearQueues();
    hook().shown.clear();
    hook().installed = true;
}

// The shown boxes are kept, so a test can still read them after the real dialogs are back.
void DialogHook::uninstall()
{
    hook().clearQueues();
    hook().installed = false;
}

bool DialogHook::installed()
{
    return hook().installed;
}

void DialogHook::queueAnswer(int answer)
{
    hook().answers.push_back(answer);
}

// An empty text is still an accepted input; only queueInputCancel stands for a cancel.
void DialogHook::queueInput(const QString& text)
{
    hook().inputs.emplace_back(text);
}

void DialogHook::queueInputCancel()
{
    hook().inputs.emplace_back(std::nullopt);
}

// One call answers one dialog, however many paths it holds.
void DialogHook::queueFiles(const QStringList& paths)
{
    hook().files.push_back(paths);
}

void DialogHook::queueFont(const QFont& font)
{
    hook().fonts.push_back(font);
}

void DialogHook::queueColor(const QColor& color)
{
    hook().colors.push_back(color);
}

// Refers to the live list: it grows with later boxes and empties with clearShown(), so copy it to
// keep a snapshot.
const QList<ShownBox>& DialogHook::shown()
{
    return hook().shown;
}

QStringList DialogHook::shownTexts()
{
    QStringList texts;
    for (const ShownBox& box : hook().shown)
        if (box.kind == QLatin1String("message"))
            texts.append(box.text);
    return texts;
}

void DialogHook::clearShown()
{
    hook().shown.clear();
}

// Counts queued entries, not paths: two message answers and one list of three files give 3. Above
// zero at the end of a test means an expected dialog did not come.
int DialogHook::pendingAnswers()
{
    const HookState& h = hook();
    return int(h.answers.size() + h.inputs.size() + h.files.size() + h.fonts.size() + h.colors.size());
}

}  // namespace mx::platform
