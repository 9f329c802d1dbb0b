#pragma once
// The quick-filter bar `外形框2` (24 high): `标签6` "速查", the field chooser
// `组合框1`, the text box `编辑框1` and the check box `选择框1` "回车确认".
// The file list is reloaded with the files whose chosen field holds the
// text, at each change of the text or, with 回车确认, at each key pressed.
// The placeholder state of 编辑框1 is kept in its text colour.

#include "files/list_condition.h"

#include <QColor>
#include <QFrame>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace mx {

struct Workspace;

class QuickFilterBar : public QFrame {
    Q_OBJECT
public:
    // The filter leaves out the protected groups of the workspace's tree.
    explicit QuickFilterBar(Workspace& workspace, QWidget* parent = nullptr);
    // Start-up: the field chooser filled from lbsz, index 2 selected, focus in the text box.
    void FillFieldChooser();
    // Start-up: 选择框1 checked when Config.ini [cx] hc is "1".
    void ReadEnterSetting();
    // Reloads the file list with the quick filter's condition (the list
    // condition, and so the counts, stay).
    void RunQuickFilter();

    QLineEdit* textBox() const { return 编辑框1; }
    QCheckBox* checkBox() const { return 选择框1; }
    QComboBox* fieldChooser() const { return 组合框1; }
    // The text colour of 编辑框1: grey while the placeholder shows, black otherwise.
    QColor textColour() const { return colour_; }
    static QColor placeholderColour() { return QColor(192, 192, 192); }
    static QString placeholderText();

Q_SIGNALS:
    // The list is to show the files of the condition, for its rows only
    // (the wiring shows it with ShowList).
    void listConditionChosen(const ListCondition& condition);
    // The filter ran with this condition.
    void filterRun(const ListCondition& condition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setTextColour(const QColor& colour);
    void 编辑框1_textChanged();
    void 选择框1_clicked(bool checked);

    QLabel* 标签6 = nullptr;
    QComboBox* 组合框1 = nullptr;
    QLineEdit* 编辑框1 = nullptr;
    QCheckBox* 选择框1 = nullptr;
    Workspace& workspace_;
    QColor colour_;
};

}  // namespace mx
