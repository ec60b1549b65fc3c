#ifndef TEXTCORRECTIONWIDGET_H
#define TEXTCORRECTIONWIDGET_H

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "common/textcorrection.h"

class CUiManager;
class QJsonArray;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class TextCorrectionDelegate;
class TextCorrectionModel;

// The writing window's side panel that checks the chapter with the
// text-correction service: the text goes in segments of 2000 characters,
// one at a time, and the suggestions of all of them are listed by position.
// The panel never edits the text itself: applying and ignoring are asked of
// the editor through its signals.
class TextCorrectionWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSegmentLength = 2000;

    explicit TextCorrectionWidget(QWidget *parent = nullptr);

    // Shows the start page for the text; a run in flight ends, and its late
    // answers are dropped.
    void setText(const QString &text);
    // Ends a run in flight, as the panel goes out of sight: its late answers
    // are dropped and mark nothing.
    void endRun();
    TextCorrectionModel *model() const { return m_model; }
    TextCorrectionDelegate *delegate() const { return m_delegate; }

    // Appends the records of one segment's answer; unreadable answers add
    // nothing.
    static void parseXunfeiData(const QByteArray &data, QList<TextCorrection> &results, int index);

signals:
    void sigClose();
    void sigCorrectionList(const QList<TextCorrection> &list);
    void sigLocation(const QList<TextCorrection> &list, const TextCorrection &c);
    void sigIgnore(const TextCorrection &c);
    void sigModify(const TextCorrection &c);
    void sigFinish();

private:
    void buildForm();
    QWidget *buildDefaultPage();
    QWidget *buildListPage();
    QWidget *buildCounter(int n, const char *name, const QString &caption);
    void connectParts();
    void startRun();
    void showProgress();
    void onCorrectResult(bool result, const QString &data, int index, qlonglong timestamp);
    void onCountChanged(int count);
    static void parseCategory(const QJsonArray &array, QList<TextCorrection> &results, int index, int type);
    static QString descriptionOf(const QString &code, const QString &errorText);
    static qint64 newRunStamp();

    CUiManager *m_ui = nullptr;
    TextCorrectionModel *m_model = nullptr;
    TextCorrectionDelegate *m_delegate = nullptr;
    QString m_text;
    int m_segmentCounter = 0;
    int m_segmentTotal = 0;
    // 0 while no run is in flight.
    qint64 m_runStamp = 0;
    QStringList m_segments;
    QList<TextCorrection> m_results;

    QStackedWidget *m_pages = nullptr;
    QWidget *m_pageDefault = nullptr;
    QWidget *m_pageList = nullptr;
    QLabel *m_curNum = nullptr;
    QPushButton *m_start = nullptr;
    QListView *m_list = nullptr;
    QLabel *m_counts[4] = {};
};

#endif
