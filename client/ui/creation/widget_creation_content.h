#ifndef WIDGET_CREATION_CONTENT_H
#define WIDGET_CREATION_CONTENT_H

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "ui/creation/cparagraphwordcounter.h"

class Creation_TextEdit;
class Widget_Creation_Bottom;
class Widget_StatisticsBar;
struct T_Book;
struct T_Chapter;
struct T_CreationConf;

// The writing window's editor area: the chapter text, its formatting and
// the life of the chapter shown, from loading to saving and closing.
class Widget_Creation_Content : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Creation_Content(QWidget *parent = nullptr);
    ~Widget_Creation_Content() override;

    // replaced: the chapter's text was just replaced from the service.
    void showChapter(T_Book *book, T_Chapter *chapter, bool replaced);
    // Saves the shown chapter when its text changed; a failed write leaves
    // it changed so that the next save point writes it again.
    void saveChapter(bool statistics);
    void onClose();
    // Saves the chapter shown and lets go of it, before its record is freed.
    void releaseChapter();
    void setTextCenter();
    Creation_TextEdit *getTextEdit() const { return m_textEdit; }
    T_Chapter *getChapter() const { return m_chapter; }
    T_Book *getBook() const { return m_book; }
    void copyPlain();
    void cutPlain();
    void pastePlain();
    void insertCuttingLine();
    // 0: the cursor goes to the start of the text, 1: to the end.
    void moveCursorTo(int where);
    void applyWritingSettings();
    void setChapterText(const QString &text, bool updateChapter);
    void sensitiveAction(int mode);
    void layoutPage();
    // The text colour for the current settings and style; dimmed in focus mode.
    QColor textColor() const;
    double topMargin() const { return m_topMargin; }
    double bottomMargin() const { return m_bottomMargin; }

signals:
    void sig_full_editing();

public slots:
    void onTextChanged();
    void onTextScrollBarRangeChanged(int min, int max);
    void onCurrentLine();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    T_CreationConf &settings() const;
    void applyFont();
    void applyStyleSheet();
    void centreCursorLine();
    void onCursorMoved();
    void onReturnKey();
    bool storeChapter(const QString &text, bool statistics);

    QFont m_font;
    bool m_ready = false;
    Creation_TextEdit *m_textEdit = nullptr;
    T_Chapter *m_chapter = nullptr;
    T_Book *m_book = nullptr;
    bool m_marked = false;
    int m_scrollMaximum = 0;
    bool m_recentrePending = false;
    bool m_mouseDown = false;
    bool m_browsing = false;
    bool m_restylePending = false;
    double m_scale = 1.0;
    double m_topMargin = 12.0;
    double m_bottomMargin = 12.0;

    // Writing timer, statistics and the status displays.
public:
    // Writing ticks since the last timed save, and whether the present idle
    // stretch was saved; one pair for the whole process.
    static int s_activeSeconds;
    static bool s_idleSaved;
    // The chapter's word count, kept per paragraph as the text changes.
    int wordCount() const { return m_wordCounter->total(); }
    // The displays the tick refreshes; either may be missing.
    void setStatusBar(Widget_Creation_Bottom *bar);
    void setStatisticsBar(Widget_StatisticsBar *bar);
    void startCreationTimer();
    void stopCreationTimer();
    void updateStatisticsBar();
    void updateLockLine();
public slots:
    void onCreationTimer();
    void on_OpenSetMoneyDlg();
private:
    bool countSecond(int now);
    void askForSnapshot(int words);
    bool countGrowth(int delta);
    void reachLock();
    void measureSpeed();
    void onSelectionWords();

    // Made while the editor is built, once the text widget exists.
    CParagraphWordCounter *makeWordCounter() const;

    CParagraphWordCounter *m_wordCounter = makeWordCounter();
    QTimer m_creationTimer;
    QPointer<Widget_Creation_Bottom> m_statusBar;
    QPointer<Widget_StatisticsBar> m_statisticsBar;
};

#endif
