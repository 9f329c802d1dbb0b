/*
 * Signs an operator in and fills the session with the result. The constructor builds the form,
 * lists the names and preselects the last one used; the sign-in button then checks the wait and
 * the password before it writes the operator into session() and accepts. The window serves two
 * kinds of opening, the one at start-up and a later one made by OpenAgain, told apart by again_.
 * Cancel and the close box both set endProgram_, and in a later opening both emit leaveProgram().
 */
#include "auth/ui/login_window.h"

#include "auth/operator_store.h"
#include "auth/password_attempts.h"
#include "auth/password_throttle.h"
#include "common/permission.h"
#include "common/session.h"
#include "db/document_database.h"
#include "db/password_hash.h"
#include "platform/ini_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui_helpers.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace mx {

namespace {

// A flat button showing a picture, left out of the tab order.
QToolButton* pictureButton(const char* name, const QString& picture, const QString& caption, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setIcon(QIcon(picture));
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    // The button shows only a picture, so screen readers get their text from here.
    button->setAccessibleName(caption);
    return button;
}

}  // namespace

LoginWindow::LoginWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LoginWindow"));
    setWindowTitle(QStringLiteral("系统登录"));
    setFixedSize(446, 271);

    auto* 图片框1 = new QWidget(this);
    图片框1->setObjectName(QStringLiteral("图片框1"));
    图片框1->setFixedHeight(78);
    图片框1->setAutoFillBackground(true);
    // The gradient is matched by object name, so it depends on the name set above; the QLabel rule
    // reaches the three labels inside.
    图片框1->setStyleSheet(QStringLiteral("#图片框1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #2b5a8b, stop:1 #5d8fc4); }"
                                          " QLabel { color: white; background: transparent; }"));
    auto* bannerLayout = new QGridLayout(图片框1);
    auto* 透明标签1 = new QLabel(QStringLiteral("欢迎使用..."), 图片框1);
    透明标签1->setObjectName(QStringLiteral("透明标签1"));
    auto* 透明标签2 = new QLabel(QStringLiteral("墨匣文件管理系统"), 图片框1);
    透明标签2->setObjectName(QStringLiteral("透明标签2"));
    QFont titleFont = 透明标签2->font();
    titleFont.setPointSize(titleFont.pointSize() + 6);
    titleFont.setBold(true);
    透明标签2->setFont(titleFont);
    auto* 透明标签3 = new QLabel(QStringLiteral("【单机版】"), 图片框1);
    透明标签3->setObjectName(QStringLiteral("透明标签3"));
    bannerLayout->addWidget(透明标签1, 0, 0);
    bannerLayout->addWidget(透明标签2, 1, 0);
    bannerLayout->addWidget(透明标签3, 1, 1, Qt::AlignBottom);

    标签2 = new QLabel(this);
    标签2->setObjectName(QStringLiteral("标签2"));
    标签2->setFixedHeight(3);
    标签2->setStyleSheet(QStringLiteral("background: #2b5a8b;"));

    auto* 标签1 = new QLabel(QStringLiteral("用户姓名"), this);
    标签1->setObjectName(QStringLiteral("标签1"));
    组合框1 = new QComboBox(this);
    组合框1->setObjectName(QStringLiteral("组合框1"));
    组合框1->setEditable(false);
    auto* 标签3 = new QLabel(QStringLiteral("用户口令"), this);
    标签3->setObjectName(QStringLiteral("标签3"));
    密码编辑框 = new QLineEdit(this);
    密码编辑框->setObjectName(QStringLiteral("密码编辑框"));
    platform::ShowPasswordAsStars(密码编辑框);
    // The picture buttons beside the two fields; a click goes to its field.
    auto* 图形按钮1 = pictureButton("图形按钮1", QStringLiteral(":/icons/user.png"), 标签1->text(), this);
    auto* 图形按钮2 = pictureButton("图形按钮2", QStringLiteral(":/icons/key.png"), 标签3->text(), this);
    connect(图形按钮1, &QToolButton::clicked, 组合框1, [this] { 组合框1->setFocus(); });
    connect(图形按钮2, &QToolButton::clicked, 密码编辑框, [this] { 密码编辑框->setFocus(); });
    platform::SetCaption(标签1, 组合框1);
    platform::SetCaption(标签3, 密码编辑框);

    登录按钮 = new QPushButton(QStringLiteral("登录(&I)"), this);
    登录按钮->setObjectName(QStringLiteral("登录按钮"));
    登录按钮->setDefault(true);
    登录按钮->setAutoDefault(true);
    取消按钮 = new QPushButton(QStringLiteral("取消(&X)"), this);
    取消按钮->setObjectName(QStringLiteral("取消按钮"));
    // With autoDefault on, the button would become the default one when it gets the focus, and
    // Enter would cancel.
    取消按钮->setAutoDefault(false);
    进度图片框 = new QLabel(QStringLiteral("正在载入..."), this);
    进度图片框->setObjectName(QStringLiteral("进度图片框"));
    进度图片框->setFixedSize(88, 14);
    进度图片框->hide();

    auto* form = new QGridLayout;
    form->setContentsMargins(60, 16, 60, 8);
    form->addWidget(图形按钮1, 0, 0);
    form->addWidget(标签1, 0, 1);
    form->addWidget(组合框1, 0, 2);
    form->addWidget(图形按钮2, 1, 0);
    form->addWidget(标签3, 1, 1);
    form->addWidget(密码编辑框, 1, 2);
    form->setColumnStretch(2, 1);
    // The window's own layout has no spacing: the form keeps its captions
    // off their boxes, and the buttons apart.
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(6);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(进度图片框);
    buttons->addStretch(1);
    buttons->addWidget(登录按钮);
    buttons->addWidget(取消按钮);
    buttons->setContentsMargins(60, 0, 60, 16);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(图片框1);
    layout->addWidget(标签2);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(登录按钮, &QPushButton::clicked, this, &LoginWindow::登录按钮_clicked);
    connect(取消按钮, &QPushButton::clicked, this, &LoginWindow::取消按钮_clicked);
    // activated comes only from a choice by the user, so the setCurrentIndex calls below and in
    // OpenAgain do not move the focus.
    connect(组合框1, qOverload<int>(&QComboBox::activated), this, [this](int) { 密码编辑框->setFocus(); });

    fillNames();
    const QString remembered = platform::ReadConfig(QStringLiteral("dl"), QStringLiteral("yh"), QStringLiteral("Admin"));
    // findText gives -1 for a name that is not listed, and index -1 clears the choice. Without
    // that the box would keep the first name, which a combo box selects by itself when items are
    // added to an empty list.
    组合框1->setCurrentIndex(组合框1->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive));
    if (组合框1->currentIndex() >= 0)
        密码编辑框->setFocus();
    else
        组合框1->setFocus();
    标签2->setFixedWidth(width());
}

// Without a database the list stays empty, and the sign-in then stops at its check for a chosen
// name.
void LoginWindow::fillNames()
{
    if (DocumentDatabase* db = session().db)
        组合框1->addItems(ReadActiveOperatorNames(*db));
}

LoginWindow* LoginWindow::OpenAgain(QWidget* owner)
{
    auto* w = new LoginWindow(owner);
    w->again_ = true;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setModal(false);
    // Replaces the choice the constructor made from the settings with the operator of the session.
    w->组合框1->setCurrentIndex(
        w->组合框1->findText(session().OperatorName, Qt::MatchExactly | Qt::MatchCaseSensitive));
    w->show();
    w->密码编辑框->setFocus();
    // The pointer is valid only until the window closes; a caller that keeps it longer needs a
    // QPointer.
    return w;
}

void LoginWindow::登录按钮_clicked()
{
    if (组合框1->currentIndex() < 0) {
        platform::MessageBox(QStringLiteral("请选择用户名进行登录。"), QStringLiteral("提示信息"), platform::Icon::Information);
        组合框1->showPopup();
        return;
    }
    const QString name = 组合框1->currentText();
    DocumentDatabase& db = *session().db;
    // The wait after wrong passwords is the operator's, kept in the database.
    const AttemptSubject who = OperatorAttempts(name);
    // A try during the wait ends here: the password is not compared and the count does not grow.
    if (const int wait = AttemptWaitSeconds(db, who, PasswordClockMs())) {
        platform::MessageBox(PasswordWaitText(wait), QStringLiteral("提示"), platform::Icon::Warning);
        return;
    }
    const QString typed = 密码编辑框->text();
    const std::optional<OperatorSignIn> found = ReadOperatorSignIn(db, name);
    // A name without a sign-in record is treated like a wrong password, with the same count and
    // message. The order matters, as found may be read only when it holds a value.
    if (!found || !PasswordMatches(typed, found->storedPassword)) {
        const FailedAttempt failed = RecordFailedAttempt(db, who, PasswordClockMs());
        platform::MessageBox(WrongPasswordText(failed.failed, failed.delaySeconds), QStringLiteral("提示"),
                             platform::Icon::Error);
        密码编辑框->clear();
        密码编辑框->setFocus();
        return;
    }
    ClearFailedAttempts(db, who);
    // An older clear-text password is kept in its hashed form from now on.
    if (!IsHashedPassword(found->storedPassword))
        UpgradeClearTextPassword(db, name, typed, found->storedPassword);
    // The session changes only after the last check that can refuse, so a failed sign-in leaves
    // the former operator in place.
    session().OperatorRights = found->rights;
    session().AllRights = RightsHold(found->rights, QStringLiteral("权限管理"));
    session().OperatorName = name;
    进度图片框->show();
    // The constructor reads this entry back to preselect the name at the next opening.
    platform::WriteConfig(QStringLiteral("dl"), QStringLiteral("yh"), name);
    accept();
}

void LoginWindow::取消按钮_clicked()
{
    // Set before reject(), so that a close event arriving later finds leaving false and the signal
    // is not emitted twice.
    endProgram_ = true;
    // Slots run by reject() may delete the window; the QPointer is null then, and again_ is not
    // touched.
    QPointer<LoginWindow> self(this);
    reject();
    if (self && again_)
        Q_EMIT leaveProgram();
}

void LoginWindow::closeEvent(QCloseEvent* event)
{
    // Must be worked out before endProgram_ is set below, or it would always be false. It is true
    // for the close box, and false after Cancel or a sign-in.
    const bool leaving = result() != QDialog::Accepted && !endProgram_;
    if (result() != QDialog::Accepted) {
        endProgram_ = true;
        // At start-up the program ends here; a second opening leaves
        // through its owner, which closes the connection on the way out.
        if (!again_ && session().db)
            session().db->CloseDatabase();
    }
    QDialog::closeEvent(event);
    if (again_ && leaving)
        Q_EMIT leaveProgram();
}

}  // namespace mx
