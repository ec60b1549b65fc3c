#ifndef WIDGET_CREATION_H
#define WIDGET_CREATION_H

#include <QString>
#include <QWidget>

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

public slots:
    void closeCreation();

private:
    Widget_Creation_Left *m_left = nullptr;
    Widget_Creation_Top *m_top = nullptr;
    Widget_Creation_Content *m_content = nullptr;
    Widget_ClientTips *m_tips = nullptr;
    T_Book *m_book = nullptr;
};

#endif
