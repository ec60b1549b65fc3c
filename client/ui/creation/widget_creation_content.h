#ifndef WIDGET_CREATION_CONTENT_H
#define WIDGET_CREATION_CONTENT_H

#include <QColor>
#include <QFont>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <functional>

#include "common/textcorrection.h"
#include "ui/creation/cparagraphwordcounter.h"
#include "ui/creation/dialog_search.h"

class Creation_TextEdit;
class QKeyEvent;
class QPropertyAnimation;
class QPushButton;
class QStackedWidget;
class QTextCharFormat;
class TextCorrectionWidget;
struct T_Book;
struct T_Chapter;
struct T_CreationConf;
struct T_ItemData;
struct T_SensitiveHit;
class TextReaderButton;
class TextReaderWidget;
class Widget_Creation_Bottom;
class Widget_StatisticsBar;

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
    // Saves the shown chapter when its text changed, then every chapter
    // left earlier whose text the database refused. A refused text stays in
    // the chapter's record, marked as unwritten, for the next save point.
    void saveChapter(bool statistics);
    // The editor holds a text that the shown chapter's record does not.
    bool hasUnsavedText() const;
    void onClose();
    // Saves the chapter shown and lets go of it, before its record is freed.
    void releaseChapter();
    // Lets go of the chapter shown, which is going for good, without saving
    // it: text typed into it since its last save is kept in a file.
    void letGoOfChapter();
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
    void dropOwnFonts();
    void applyLineSpacing(double spacing);
    void applyStyleSheet();
    void centreCursorLine();
    void onCursorMoved();
    void onReturnKey();
    bool saveShownChapter(bool statistics);
    bool storeChapter(const QString &text, bool statistics);
    void forgetChapter();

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

    // ---- Messages, commands and hot keys (widget_creation_content_commands.cpp)
public:
    // The tools that open windows of their own. An opener runs its tool over
    // this editor and answers the tool's outcome: the writing lock 1 when
    // accepted, book search 1 when a replacement changed the shown chapter,
    // the writing settings the dialog's change flags; 0 for the others.
    enum class Tool {
        Export,
        Import,
        Outline,
        RandomNames,
        FindBar,
        SensitiveWords,
        WritingLock,
        MemoList,
        BookSearch,
        Correction,
        FontColour,
        ThemePicker,
        WritingSettings,
        ReadAloud,
    };
    using ToolOpener = std::function<int(const QVariant &argument)>;
    void setToolOpener(Tool tool, const ToolOpener &opener);
    // The text colour and the current-line mark again, after a colour or
    // theme change.
    void refreshTextColour();

public slots:
    void creation_btnPress(T_ItemData *item);
    void creation_hotKeyPress(QKeyEvent *event);

protected:
    void customEvent(QEvent *event) override;

private:
    void registerCommands();
    void unregisterMessages();
    void runCommand(int id, const T_ItemData *item);
    void runMessage(quint16 id, const QVariant &payload);
    bool runFormatCommand(int id, const T_ItemData *item);
    int openTool(Tool tool, const QVariant &argument = QVariant());
    void setFontSize(int size);
    void setFontFamily(const QString &family);
    void toggleFormat(int &flag);
    void setFocusMode(bool focusing, bool line);
    void relayoutAndRestyle();
    void switchDarkLight();
    void openWritingLock();
    void openBookSearch();
    void openSensitiveWords();
    QWidget *sensitiveWordsWindow();
    QWidget *randomNamesWindow();
    QWidget *centredToolWindow(QWidget *window);
    void showToolWindow(QWidget *window);
    void openWritingSettings();
    void typeset();
    void storeCreationConf();
    void announceFontColour();

    QMap<Tool, ToolOpener> m_openers;
    QWidget *m_sensitiveWords = nullptr;
    QWidget *m_randomNames = nullptr;
    // Find bar, editor marks and the tool panels beside the text.
public:
    void openSearch();
    Dialog_Search *searchDialog() const { return m_searchDialog; }
    const QList<int> &searchMatches() const { return m_searchMatches; }
    int currentMatch() const { return m_currentMatch; }
    bool isMarked() const { return m_marked; }
    void clearHighlight();
    void clearMarks();
    void markCorrections(const QList<TextCorrection> &list);
    void locateCorrection(const QList<TextCorrection> &list, const TextCorrection &item);
    void affirmCorrection(const TextCorrection &item);
    void ignoreCorrection(const TextCorrection &item);
    void showCorrectionPanel(bool show);
    // The correction panel, once it was shown.
    TextCorrectionWidget *correctionPanel() const { return m_correctionPanel; }
    void openOutline();
    QPushButton *outlineBall() const { return m_outlineBall; }
    void placeFloatingWidgets();
    // True while a resize's placement of the floating widgets has not run.
    bool isPlacementDue() const { return m_duePlacements > 0; }
    // Null until the first read-aloud command.
    TextReaderWidget *readerPanel() const { return m_readerPanel; }
    TextReaderButton *readerButton() const { return m_readerButton; }
public slots:
    void clickSearchBtn(Widget_Sreach_Btn btnType, const QString &info);
private:
    void setUpToolPanels();
    void closeToolPanels();
    TextCorrectionWidget *correctionPanelMade();
    bool isCorrectionShown() const;
    void closeCorrectionPanel();
    void relayoutSoon();
    void search(const QString &text);
    void findMatches();
    void stepMatch(int step);
    void placeSearchDialog(bool low);
    QRect matchArea(int end) const;
    void revealCurrentMatch();
    void replaceCurrent(const QString &replacement);
    void replaceAll(const QString &replacement);
    bool holdsSearchText(int end) const;
    bool refreshStaleMatch();
    void markRange(int start, int end, const QColor &colour);
    void clearRange(int start, int end);
    void setMarks(const QList<QPair<int, int>> &ranges, const QColor &colour);
    void showMarks();
    // The focus mode's current-line selection, drawn under the marks.
    void showCurrentLine(const QList<QTextEdit::ExtraSelection> &line);
    void replaceRange(int end, int length, const QString &text);
    bool holdsCorrection(const TextCorrection &item) const;
    void maskSensitiveWords(int mode, const QList<T_SensitiveHit *> &hits);
    void placeOutline();
    void openReader(const QString &text);
    void makeReader();
    void placeReader();
    QWidget *outlineHere() const;
    QWidget *statisticsPanel() const;
    int ballY() const;
    void slideBall(int x);
    void onOutlineBallEvent(QObject *watched, QEvent *event);

    Dialog_Search *m_searchDialog = nullptr;
    QList<int> m_searchMatches;
    int m_currentMatch = 0;
    int m_searchLength = 0;
    QString m_searchText;
    QList<QTextEdit::ExtraSelection> m_markSelections;
    QList<QTextEdit::ExtraSelection> m_currentLine;
    QPointer<QWidget> m_outlineWindow;
    QStackedWidget *m_sidePage = nullptr;
    TextCorrectionWidget *m_correctionPanel = nullptr;
    QPushButton *m_outlineBall = nullptr;
    QPropertyAnimation *m_ballAnimation = nullptr;
    int m_duePlacements = 0;
    TextReaderWidget *m_readerPanel = nullptr;
    TextReaderButton *m_readerButton = nullptr;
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
