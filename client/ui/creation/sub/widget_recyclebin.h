#ifndef WIDGET_RECYCLEBIN_H
#define WIDGET_RECYCLEBIN_H

#include <QWidget>

class CBaseTitleBar;
class CJobManager;
class CUiManager;
class ChapterListDelegate;
class ChapterListModel;
class QLabel;
class QListView;
class QMenu;
class QStackedWidget;
class QTextBrowser;
struct T_Book;
struct T_Chapter;

// The chapters of the open book moved to the bin within the last 30 days:
// the chosen one's volume, size, creation time, days left and text, and the
// way to delete chapters for good or put them back. A row leaves only when
// its chapter has really left the bin.
class Widget_RecycleBin : public QWidget
{
    Q_OBJECT
public:
    // How long a chapter stays in the bin, in seconds.
    static constexpr int kKeptSeconds = 2592000;

    explicit Widget_RecycleBin(QWidget *parent = nullptr);
    ~Widget_RecycleBin() override;

    void setRecycleList(T_Book *book);
    void showChapterInfo(T_Chapter *chapter);
    void clearChapterInfo();
    // Lets go of a chapter about to be freed.
    void forgetChapter(int localBookId, int localChapterId);
    // Empties the bin and hides it; the next opening fills it afresh.
    void closeBin();

    void deleteChapter();
    void recoverChapter();
    void deleteAll();
    void recoverAll();

    T_Chapter *currentChapter() const { return m_currentChapter; }
    QMenu *menu() const { return m_menu; }
    // Whole days left for a chapter moved to the bin at recycleTime.
    static int daysLeft(int recycleTime, qint64 now);

public slots:
    void onMousePressedByLeftBtn(int localChapterId);
    void onMousePressedByRightBtn(int localChapterId, int row);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    QWidget *buildListPage();
    QWidget *buildEmptyPage();
    void setUpWindow();
    void buildMenu();
    void forgetBook();
    bool isRecycled(int localChapterId) const;
    T_Chapter *neighbourOf(int localChapterId) const;
    // Frees the chapter when the deletion takes place.
    void deleteForGood(const T_Chapter &chapter);
    void showChosen(T_Chapter *chapter);
    void showEmptyPage();
    // After a chapter left the bin: its row goes and its neighbour is shown.
    void dropRow(int localChapterId, T_Chapter *neighbour);
    // After one attempt per chapter: the bin shows those still in it.
    void refill(const QString &refusal);
    QList<T_Chapter *> recycledChapters() const;

    ChapterListDelegate *m_delegate = nullptr;
    ChapterListModel *m_model = nullptr;
    T_Book *m_book = nullptr;
    T_Chapter *m_currentChapter = nullptr;
    QMenu *m_menu = nullptr;
    CUiManager *m_ui = nullptr;
    CJobManager *m_jobs = nullptr;
    double m_scale = 1.0;

    QWidget *m_background = nullptr;
    CBaseTitleBar *m_titleBar = nullptr;
    QStackedWidget *m_pages = nullptr;
    QListView *m_list = nullptr;
    QLabel *m_volumeName = nullptr;
    QLabel *m_wordCount = nullptr;
    QLabel *m_createTime = nullptr;
    QLabel *m_daysLeft = nullptr;
    QTextBrowser *m_text = nullptr;
};

#endif
