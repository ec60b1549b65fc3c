/*
 * The versions are loaded once, when the dialog is built, and shown anew at each show. showVersion
 * leaves behind the index on which restoreVersion acts, so a version must have been shown before a
 * restore does anything. The dialog owns the version items but not the chapter, which must outlive
 * it.
 */
#ifndef DIALOG_TIMEMACHINE_H
#define DIALOG_TIMEMACHINE_H

#include <QDialog>
#include <QList>
#include <QStringList>

class CBaseTitleBar;
class CJobManager;
class CQssManager;
class CUiManager;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QStringListModel;
class QTextBrowser;
class Widget_CompareHint;
struct T_Chapter;
struct T_Chapter_ContentBladeItem;

// The stored versions of one chapter, newest first: the chosen one beside
// a character diff against the chapter's present text, and the way to put
// it back as the chapter's text.
class Dialog_TimeMachine : public QDialog
{
    Q_OBJECT
public:
    Dialog_TimeMachine(T_Chapter *chapter, QWidget *parent = nullptr);
    ~Dialog_TimeMachine() override;

    void showVersion(int index);
    void restoreVersion();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    QWidget *buildVersionsPage();
    QWidget *buildEmptyPage();
    QWidget *addHeader(QWidget *parent, const char *name, int rightMargin);
    QTextBrowser *addPane(QWidget *parent, const char *name);
    void setUpWindow();
    void loadVersions();
    void onRowClicked(int row);
    void setCount(int row);
    bool keepPresentText();
    bool saveText(const QString &text);
    void refreshBook();
    // The pointer belongs to m_versions and is good until the next loadVersions.
    const T_Chapter_ContentBladeItem *versionAt(int index) const;
    int scaled(int size) const;

    // May be null: the list then stays empty and a restore does nothing.
    T_Chapter *m_chapter = nullptr;
    QList<T_Chapter_ContentBladeItem *> m_versions;
    // The creation times as text, one for each entry of m_versions at the same index.
    QStringList m_versionTexts;
    QStringListModel *m_model = nullptr;
    Widget_CompareHint *m_compareHint = nullptr;
    // The version in the panes, or -1 before the first is shown.
    int m_currentIndex = -1;
    double m_scale = 1.0;
    CJobManager *m_jobs = nullptr;
    CUiManager *m_ui = nullptr;
    CQssManager *m_qss = nullptr;

    QWidget *m_background = nullptr;
    CBaseTitleBar *m_titleBar = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_count = nullptr;
    QListView *m_list = nullptr;
    QPushButton *m_restore = nullptr;
    QPushButton *m_tips = nullptr;
    QTextBrowser *m_versionView = nullptr;
    QTextBrowser *m_diffView = nullptr;
};

#endif
