#ifndef BOOKSEARCHDLG_H
#define BOOKSEARCHDLG_H

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class BookSearchForm;
class CJobManager;
class CUiManager;
class ChapterListDelegate;
class ChapterListModel;
struct T_Book;
struct T_Chapter;
struct T_Volume;

// Find and replace over the open chapter's volume or the whole book: the
// chapters whose text holds the search text are listed, the picked one is
// shown with its matches highlighted, and every replacement is saved at once
// as an ordinary chapter edit.
class BookSearchDlg : public QDialog
{
    Q_OBJECT
public:
    explicit BookSearchDlg(QWidget *parent = nullptr);
    ~BookSearchDlg() override;

    // The book to search and the chapter open in the editor (may be null);
    // loads every chapter text not yet in memory.
    void setBook(T_Book *book, T_Chapter *chapter);

    // Set once a replacement changed the chapter open in the editor.
    bool openChapterChanged = false;

    BookSearchForm *form() const { return m_form.get(); }
    T_Chapter *shownChapter() const { return m_shownChapter; }
    const QList<int> &matches() const { return m_matches; }
    int matchIndex() const { return m_matchIndex; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUp();
    void connectForm();
    void onSearchTextChanged(const QString &text);
    void search(const QString &text);
    bool wholeBook() const;
    QString volumeName(const T_Chapter *chapter) const;
    void pickChapter(int localChapterId);
    void showChapter(T_Chapter *chapter);
    void applyLineSpacing();
    // Highlighting never enters the text's undo history.
    void highlight(const QString &text);
    void clearHighlight();
    void markMatch(int end, bool current);
    void updateCounter();
    void stepMatch(int step);
    void replaceCurrent(const QString &replacement);
    void replaceAll(const QString &replacement);
    // False when the job manager refused it: the chapter and the view are
    // back to the stored text.
    bool saveShownChapter();
    void noteOpenChapterChange();

    CJobManager *m_jobs = nullptr;
    CUiManager *m_windows = nullptr;
    double m_scale = 1.0;
    ChapterListDelegate *m_delegate = nullptr;
    ChapterListModel *m_model = nullptr;
    T_Book *m_book = nullptr;
    T_Chapter *m_currentChapter = nullptr;
    T_Chapter *m_shownChapter = nullptr;
    T_Volume *m_currentVolume = nullptr;
    QList<int> m_matches;  // the offset just past each match in the shown text
    int m_matchIndex = 0;
    int m_matchLength = 0;
    QString m_searchText;
    bool m_wholeSelection = false;
    std::unique_ptr<BookSearchForm> m_form;
};

#endif
