#ifndef MERGECONFLICTDLG_H
#define MERGECONFLICTDLG_H

#include <QDialog>
#include <QString>

class CBaseTitleBar;
class CBookJobManager;
class CUiManager;
class QLabel;
class QPushButton;
class QTextEdit;
struct T_Book;
struct T_Chapter;

// Settles a chapter the service answered with a conflict: the service's
// text beside the local one marked against it, and the author takes one of
// the two whole. The dialog writes nothing; after Accepted the caller
// stores mergedText().
class MergeConflictDlg : public QDialog
{
    Q_OBJECT
public:
    explicit MergeConflictDlg(QWidget *parent = nullptr);
    ~MergeConflictDlg() override;

    // Asks the service for the chapter's text; false when nothing was sent.
    bool setMergeChapter(T_Book *book, T_Chapter *chapter);
    const QString &mergedText() const { return m_mergedText; }

private:
    void buildForm();
    QLabel *addLabel(QWidget *parent, const char *name, const QString &text);
    QPushButton *addButton(QWidget *parent, const char *name, const QString &text);
    void showNotice(const QString &notice);
    void onConflictContent(T_Chapter *chapter, const QString &content);
    void choose(const QString &text);
    int scaled(int size) const;

    double m_scale = 1.0;
    CBookJobManager *m_bookJobs = nullptr;
    CUiManager *m_ui = nullptr;
    T_Chapter *m_chapter = nullptr;
    bool m_received = false;
    QString m_localText;
    QString m_cloudText;
    QString m_mergedText;

    QWidget *m_background = nullptr;
    CBaseTitleBar *m_titleBar = nullptr;
    QTextEdit *m_localView = nullptr;
    QTextEdit *m_serverView = nullptr;
    QPushButton *m_useLocal = nullptr;
    QPushButton *m_useServer = nullptr;
};

#endif
