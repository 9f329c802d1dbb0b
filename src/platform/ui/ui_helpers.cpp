// The wait cursor guard, pending-message processing and caption labels.

#include "platform/ui/ui_helpers.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>

namespace mx::platform {

namespace {

// The label's text as a screen reader should say it: without mnemonic
// markers ("&&" stays one "&") and without a trailing colon or blanks.
QString spokenCaption(const QString& text)
{
    // For example "&Name:" gives "Name" and "Read && write :" gives "Read & write". A single "&"
    // at the very end is dropped too.
    QString spoken;
    spoken.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
                spoken.append(QLatin1Char('&'));
                ++i;
            }
            continue;
        }
        spoken.append(text.at(i));
    }
    // Takes colons and blanks in any mixture from the end, so only leading blanks are left for
    // trimmed().
    while (!spoken.isEmpty()) {
        const QChar last = spoken.back();
        if (last.isSpace() || last == QLatin1Char(':') || last == QChar(0xFF1A))  // '：'
            spoken.chop(1);
        else
            break;
    }
    return spoken.trimmed();
}

}  // namespace

// Qt stacks override cursors, so guards may be nested. Without a GUI application nothing is
// pushed, and the destructor makes the same test to keep push and pop paired.
WaitCursor::WaitCursor()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}

// Handlers, timers and operator input run inside this call, so the calling loop must expect its
// window's state to change meanwhile.
void ProcessPendingMessages()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void ShowPasswordAsStars(QLineEdit* box)
{
    if (!box)
        return;
    box->setEchoMode(QLineEdit::Password);
    // 42 is the character code of "*". This replaces a style sheet set on the box earlier.
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
}

void SetCaption(QLabel* caption, QWidget* field)
{
    if (!caption || !field)
        return;
    // The buddy lets the label's mnemonic move the focus to field. The spoken name is taken once,
    // so a caption changed later needs another call.
    caption->setBuddy(field);
    field->setAccessibleName(spokenCaption(caption->text()));
}

int ScreenWidth()
{
    // Gives 0 without a GUI application or a screen; callers must not divide by it unchecked.
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    return screen ? screen->geometry().width() : 0;
}

int ScreenHeight()
{
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    return screen ? screen->geometry().height() : 0;
}

}  // namespace mx::platform
