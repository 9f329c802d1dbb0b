#pragma once
// OperatorAdminWindow "操作员管理": the operators of czygl with their state,
// description and permissions. Idle it shows the list only (242 high);
// adding or changing shows the editing area below it (454 high). The last
// holder of "权限管理" keeps it, and no holder (nor the operator signed in)
// can be deleted here.

#include <QDialog>

class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QStatusBar;
class QToolBar;

namespace mx {

class DocumentDatabase;

class OperatorAdminWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kCollapsedHeight = 242;
    static constexpr int kExpandedHeight = 454;

    OperatorAdminWindow(DocumentDatabase& db, const QString& signedIn, QWidget* parent = nullptr);

    // The editing mode: "增加", "修改" or empty.
    QString tag() const { return mode_; }
    // The tool bar button of that index (0 to 8, separators included).
    QAction* toolButton(int index) const;
    // Set when the operator chose to sign in again after a change.
    bool reloginChosen() const { return relogin_; }

private:
    void buildEditingArea();
    void fillList();
    void setIdle();
    void setExpanded(bool expanded);
    void setEditing(const QString& mode);
    void updateListButtons();
    void setAllChecked(const QStringList& held);
    qint64 selectedId() const;

    void 增加_clicked();
    void 修改_clicked();
    void 删除_clicked();
    void 保存_clicked();
    void 选择列表框1_itemChanged(QListWidgetItem* item);

    DocumentDatabase& db_;
    QString signedIn_;
    QString mode_;
    QString loadedName_;
    qint64 loadedId_ = 0;
    bool relogin_ = false;
    QToolBar* 操作员工具条 = nullptr;
    QListWidget* 超级列表框1 = nullptr;
    QGroupBox* 分组框1 = nullptr;
    QLineEdit* 用户名编辑框 = nullptr;
    QLineEdit* 密码编辑框 = nullptr;
    QLineEdit* 确认密码编辑框 = nullptr;
    QComboBox* 状态组合框 = nullptr;
    QPlainTextEdit* 描述编辑框 = nullptr;
    QListWidget* 选择列表框1 = nullptr;
    QStatusBar* 状态条1 = nullptr;
};

}  // namespace mx
