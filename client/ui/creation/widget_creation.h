#ifndef WIDGET_CREATION_H
#define WIDGET_CREATION_H

#include <QString>
#include <QWidget>
#include <functional>

class CPixmapContainer;
class NcFramelessHelper;
class QHBoxLayout;
class QParallelAnimationGroup;
class QPropertyAnimation;
class QPushButton;
class QSplitter;
class QVBoxLayout;
class Widget_ClientTips;
class Widget_Creation_Content;
class Widget_Creation_Left;
class Widget_Creation_Top;
struct T_Book;
struct T_Chapter;

// The writing window: the main window while a book is open for writing. The
// window manager creates it once, hides it when the author goes back to the
// bookshelf and reuses it for the next book.
class Widget_Creation : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBorderMargin = 14;
    static constexpr int kMinimumChapterWidth = 200;

    // Runs the merge of a conflicting chapter: true with the merged text
    // when the author accepted it. The merge dialog replaces the default,
    // which logs and accepts nothing.
    using MergeDialogOpener = std::function<bool(QWidget *parent, T_Book *book, T_Chapter *chapter, QString *merged)>;
    static void setMergeDialogOpener(MergeDialogOpener opener);

    explicit Widget_Creation(QWidget *parent = nullptr);
    ~Widget_Creation() override;

    void changeSkin();
    void setCurrentBook(T_Book *book);
    // A null chapter shows no chapter.
    void showChapter(T_Chapter *chapter);
    // Lays the window out for its present state, full screen or not.
    void setFullScreenMode();
    void saveChapterWidth();
    int readChapterWidth() const;
    void setBorderMargin(int margin);
    void showTips(const QString &text, int kind, int milliseconds);

    Widget_Creation_Content *getContentWidget() const { return m_content; }
    Widget_Creation_Left *getLeftWidget() const { return m_left; }
    Widget_Creation_Top *getTopWidget() const { return m_top; }
    QString getChapterText() const;
    T_Book *currentBook() const { return m_book; }
    // The book is ignored; a null chapter opens no tab.
    void openTab(T_Book *book, T_Chapter *chapter);
    void renameTab(int localChapterId, const QString &name);
    void locateSensitiveWord(int mode);

    QPushButton *lockButton() const { return m_lockButton; }
    QSplitter *splitter() const { return m_splitter; }
    int chapterWidth() const { return m_chapterWidth; }

public slots:
    void closeCreation();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void enterFullScreenLayout();
    void enterNormalLayout();
    void revealOnHover(const QPoint &pos);
    void showLeftPanel();
    void hideLeftPanel();
    void hideTopBar();
    void onLockClicked(bool checked);
    void placeLockButton();
    void fitSlidingPanels();
    void recordGeometry();
    void writeGeometry();
    void askMergeLater(T_Chapter *chapter);
    void mergeConflict(T_Chapter *chapter);
    bool storeMergedText(T_Chapter *chapter, const QString &merged);
    int scaled(int pixels) const { return int(pixels * m_scale); }

    bool m_merging = false;
    NcFramelessHelper *m_frameless = nullptr;
    Widget_ClientTips *m_tips = nullptr;
    QPropertyAnimation *m_topAnimation = nullptr;
    QParallelAnimationGroup *m_leftGroup = nullptr;
    QPropertyAnimation *m_leftAnimation = nullptr;
    QPropertyAnimation *m_lockAnimation = nullptr;
    QPushButton *m_lockButton = nullptr;
    bool m_topShown = false;
    bool m_leftShown = false;
    bool m_leftPinned = false;
    bool m_leftVisible = true;
    T_Book *m_book = nullptr;
    double m_scale = 1.0;
    QSplitter *m_splitter = nullptr;
    int m_chapterWidth = kMinimumChapterWidth;
    bool m_geometryDirty = false;

    QWidget *m_background = nullptr;
    QHBoxLayout *m_layoutMain = nullptr;
    int m_borderMargin = 0;
    CPixmapContainer *m_theme = nullptr;
    QWidget *m_contentColumn = nullptr;
    QVBoxLayout *m_layoutTop = nullptr;
    Widget_Creation_Left *m_left = nullptr;
    Widget_Creation_Top *m_top = nullptr;
    Widget_Creation_Content *m_content = nullptr;
};

#endif
