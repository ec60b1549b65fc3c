#ifndef DIALOG_SEARCH_H
#define DIALOG_SEARCH_H

#include <QDialog>

class CBaseTitleBar;
class QLineEdit;
class QPushButton;

// What the find bar asks of the editor; the text carried is in brackets.
enum Widget_Sreach_Btn {
    Sreach_Previous = 1, // ("2", unused)
    Sreach_Next = 2, // ("3", unused)
    Sreach_Search = 3, // (the search text)
    Sreach_ReplaceCurrent = 4, // (the replacement)
    Sreach_ReplaceAll = 5, // (the replacement)
    Sreach_Close = 6, // (empty)
};

// The editor's floating find bar. It keeps no search state: every user
// action leaves as one signal and the editor does the work.
class Dialog_Search : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog_Search(QWidget *parent = nullptr);
    ~Dialog_Search() override;

    QLineEdit *searchEdit() const { return m_search; }
    QLineEdit *replaceEdit() const { return m_replace; }

signals:
    void sig_sreach_btn(Widget_Sreach_Btn btnType, const QString &info = QString());

private:
    void buildForm();
    QPushButton *addButton(const char *name, const QString &text, int width);
    void onClose();

    QWidget *m_background = nullptr;
    CBaseTitleBar *m_titleBar = nullptr;
    QLineEdit *m_search = nullptr;
    QLineEdit *m_replace = nullptr;
    QPushButton *m_left = nullptr;
    QPushButton *m_right = nullptr;
    QPushButton *m_replaceCurrent = nullptr;
    QPushButton *m_replaceAll = nullptr;
};

#endif
