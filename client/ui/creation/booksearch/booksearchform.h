/*
 * Gathers the pointers to one dialog's widgets in a plain object that is no widget itself. Every
 * pointer starts out null and must not be followed before setupUi() has been given a dialog.
 */
#ifndef BOOKSEARCHFORM_H
#define BOOKSEARCHFORM_H

class CBaseTitleBar;
class QButtonGroup;
class QDialog;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QString;
class QTextEdit;
class QWidget;

// The widgets of the book search dialog, laid out once; their object names
// are the theme sheets' selectors. The widgets belong to the dialog.
class BookSearchForm
{
public:
    void setupUi(QDialog *dialog);

    // Plain pointers: deleting a widget does not clear them, so the form must not be used once its
    // dialog is gone.
    QWidget *background = nullptr;
    CBaseTitleBar *widgetTitle = nullptr;
    QLineEdit *lineEditSearch = nullptr;
    QPushButton *btnVolumn = nullptr;
    QPushButton *btnBook = nullptr;
    QButtonGroup *buttonGroup = nullptr;
    QListView *listView = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    QWidget *pageSearch = nullptr;
    QLabel *labelChapterName = nullptr;
    QTextEdit *textEdit = nullptr;
    QLineEdit *lineEditReplace = nullptr;
    QPushButton *btnPageUp = nullptr;
    QPushButton *btnPageDown = nullptr;
    QLabel *labelCur = nullptr;
    QLabel *labelAll = nullptr;
    QPushButton *btnReplaceCur = nullptr;
    QPushButton *btnReplaceAll = nullptr;
    QPushButton *btnUndo = nullptr;
    QWidget *pageDefault = nullptr;
    QLabel *labelPixmap = nullptr;
    QLabel *labelExplain = nullptr;

private:
    QWidget *buildLeft(QWidget *parent);
    QWidget *buildRight(QWidget *parent);
    QWidget *buildDefaultPage(QWidget *parent);
    // Static, so it cannot set a member: the caller stores the returned button where one should
    // point to it.
    static QPushButton *button(QWidget *parent, const char *name, const QString &text, int width, int height);
};

#endif
