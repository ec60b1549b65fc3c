#ifndef MEMOITEMWIDGET_H
#define MEMOITEMWIDGET_H

#include <QString>
#include <QWidget>

class CJobManager;
class CPublicManager;
class CTextEdit;
class MemoColorPallet;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
struct T_Memo;

// One floating sticky note. A window opened empty becomes a new memo with
// the first text typed into it; afterwards every change shows on the memo
// list at once and is saved when the text loses the focus, and whatever is
// unsaved is saved when the window goes, however it goes.
class MemoItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MemoItemWidget(QWidget *parent = nullptr);
    ~MemoItemWidget() override;

    // Shows the memo; null is ignored.
    void setMemo(T_Memo *memo);
    void setColor(const QString &color);
    // Repaints the memo's card on the memo list.
    void updateList();
    void saveMemo();

    // 0 while the window holds no memo yet.
    int localMemoId() const;
    QString color() const { return m_color; }
    bool isModified() const { return m_modified; }
    CTextEdit *textEdit() const { return m_textEdit; }

signals:
    void sig_closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildForm();
    QWidget *buildTitle(QWidget *parent);
    QWidget *buildContent(QWidget *parent);
    QPushButton *titleButton(const char *name, QWidget *parent);
    void buildMenu();
    void onTextChanged();
    void createMemo(const QString &text);
    void editMemo(const QString &text);
    void saveBeforeLeaving();
    void onMemoLeaving(int index);
    void showPallet();
    void onColorChosen(const QString &color);
    void showContextMenu(const QPoint &at);
    void copySelection();
    void cutSelection();
    void pastePlain();
    void addMemoChars(int count);

    CJobManager *m_jobs = nullptr;
    CPublicManager *m_store = nullptr;
    T_Memo *m_memo = nullptr;
    bool m_modified = false;
    // Set once the memo left the store: nothing is saved any more.
    bool m_discarded = false;
    QString m_color;
    double m_scale = 1.0;

    QWidget *m_background = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_pin = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_palletButton = nullptr;
    CTextEdit *m_textEdit = nullptr;
    QLabel *m_bookName = nullptr;
    QLabel *m_chapterName = nullptr;
    MemoColorPallet *m_pallet = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_cut = nullptr;
    QAction *m_copy = nullptr;
    QAction *m_paste = nullptr;
};

#endif
