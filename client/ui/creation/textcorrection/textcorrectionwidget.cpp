/*
 * Runs a text through the correction service and lets the author work through the findings.
 * startRun cuts the text into segments and sends the first; each answer, handled in
 * onCorrectResult, is parsed into m_results and triggers the next segment, so a run has one
 * request in flight at a time. After the last answer the records go to the model and the list page
 * appears. m_runStamp ties answers to their run and is 0 between runs. Button presses in the list
 * go out as signals and then change the model.
 */
#include "ui/creation/textcorrection/textcorrectionwidget.h"

#include <QDebug>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "common/dpiadapter.h"
#include "manager/cuimanager.h"
#include "ui/creation/textcorrection/textcorrectiondelegate.h"
#include "ui/creation/textcorrection/textcorrectionhandle.h"
#include "ui/creation/textcorrection/textcorrectionmodel.h"

namespace {
// Registered during static initialisation, so the type name is known before a queued connection
// has to carry such a list; the returned id itself is not used.
[[maybe_unused]] const int kListType = qRegisterMetaType<QList<TextCorrection>>("QList<TextCorrection>");
const int kErrorToastMs = 3000;
// The members of the service's result, in category order.
const char *const kCategoryKeys[] = {"char",   "word",   "punc", "idm",  "redund", "miss", "order",     "dapei",
                                     "leader", "pol",    "addr", "name", "org",    "number", "grammar_pc"};

struct Description
{
    const char *code;
    const char *text;
};

// QT_TRANSLATE_NOOP only marks the texts for translation; descriptionOf calls tr() when it needs
// one, so the language in use at that moment applies.
const Description kDescriptions[] = {
    {"lx_char", QT_TRANSLATE_NOOP("TextCorrectionWidget", "out-order")},
    {"lx_word", QT_TRANSLATE_NOOP("TextCorrectionWidget", "out-order")},
    {"addr_R", QT_TRANSLATE_NOOP("TextCorrectionWidget", "addr-redund")},
    {"addr_M", QT_TRANSLATE_NOOP("TextCorrectionWidget", "addr-miss")},
    {"addr_S", QT_TRANSLATE_NOOP("TextCorrectionWidget", "addr-error")},
    {"org_R", QT_TRANSLATE_NOOP("TextCorrectionWidget", "org-redund")},
    {"org_M", QT_TRANSLATE_NOOP("TextCorrectionWidget", "org-miss")},
    {"org_S", QT_TRANSLATE_NOOP("TextCorrectionWidget", "org-error")},
    {"org_N", QT_TRANSLATE_NOOP("TextCorrectionWidget", "org-change")},
    {"org_P", QT_TRANSLATE_NOOP("TextCorrectionWidget", "org-order")},
    {"time", QT_TRANSLATE_NOOP("TextCorrectionWidget", "time-error")},
    {"date-m", QT_TRANSLATE_NOOP("TextCorrectionWidget", "time-error")},
    {"date-d", QT_TRANSLATE_NOOP("TextCorrectionWidget", "time-error")},
};
}

TextCorrectionWidget::TextCorrectionWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(CUiManager::instance())
{
    // The form comes first because it creates m_list; it is built in unscaled sizes, which
    // scaleWidget then adapts. connectParts comes last, as it needs the delegate and the model.
    buildForm();
    DPIAdapter::instance()->scaleWidget(this);
    m_delegate = new TextCorrectionDelegate(m_list);
    m_model = new TextCorrectionModel(this);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setMouseTracking(true);
    // Without tracking, the viewport gets mouse moves only while a button is held, and the
    // delegate's hover drawing depends on them.
    m_list->viewport()->setMouseTracking(true);
    m_list->viewport()->installEventFilter(m_delegate);
    m_list->setSpacing(0);
    connectParts();
}

void TextCorrectionWidget::buildForm()
{
    setObjectName(QStringLiteral("TextCorrectionWidget"));
    setAttribute(Qt::WA_StyledBackground);
    resize(458, 699);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    auto *title = new QWidget(this);
    title->setObjectName(QStringLiteral("widgetTitle"));
    title->setFixedHeight(60);
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setSpacing(12);
    titleRow->setContentsMargins(20, 0, 10, 0);
    titleRow->addStretch();
    auto *close = new QPushButton(title);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setFixedSize(22, 22);
    close->setCursor(Qt::PointingHandCursor);
    close->setFocusPolicy(Qt::NoFocus);
    titleRow->addWidget(close);
    column->addWidget(title);
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("stackedWidget"));
    // The first page added to a QStackedWidget becomes the current one, so the panel opens on the
    // start page.
    m_pages->addWidget(buildDefaultPage());
    m_pages->addWidget(buildListPage());
    column->addWidget(m_pages);
    connect(close, &QPushButton::clicked, this, &TextCorrectionWidget::sigClose);
}

QWidget *TextCorrectionWidget::buildDefaultPage()
{
    m_pageDefault = new QWidget(m_pages);
    m_pageDefault->setObjectName(QStringLiteral("pageDefault"));
    auto *column = new QVBoxLayout(m_pageDefault);
    column->setSpacing(16);
    column->addStretch();
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 30);
    auto *picture = new QLabel(m_pageDefault);
    picture->setObjectName(QStringLiteral("labelDefImg"));
    picture->setFixedSize(180, 180);
    grid->addWidget(picture, 0, 0, Qt::AlignCenter);
    column->addLayout(grid);
    m_curNum = new QLabel(m_pageDefault);
    m_curNum->setObjectName(QStringLiteral("labelCurNum"));
    m_curNum->setAlignment(Qt::AlignCenter);
    column->addWidget(m_curNum);
    auto *row = new QHBoxLayout;
    row->addStretch();
    m_start = new QPushButton(tr("start correction"), m_pageDefault);
    m_start->setObjectName(QStringLiteral("btnCorrection"));
    m_start->setFixedSize(120, 36);
    m_start->setCursor(Qt::PointingHandCursor);
    m_start->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_start);
    row->addStretch();
    column->addLayout(row);
    column->addStretch();
    return m_pageDefault;
}

QWidget *TextCorrectionWidget::buildListPage()
{
    m_pageList = new QWidget(m_pages);
    m_pageList->setObjectName(QStringLiteral("pageListview"));
    auto *column = new QVBoxLayout(m_pageList);
    column->setContentsMargins(20, 0, 20, 0);
    auto *head = new QWidget(m_pageList);
    head->setObjectName(QStringLiteral("widgetViewTitle"));
    head->setFixedHeight(60);
    auto *counters = new QHBoxLayout(head);
    counters->setSpacing(20);
    counters->setContentsMargins(0, 0, 0, 0);
    counters->addWidget(buildCounter(1, "widgetAll", tr("all")));
    counters->addWidget(buildCounter(2, "widgetChar", tr("basic")));
    counters->addWidget(buildCounter(3, "widgetPunc", tr("punctuation")));
    counters->addWidget(buildCounter(4, "widgetHigh", tr("advanced")));
    counters->addStretch();
    column->addWidget(head);
    m_list = new QListView(m_pageList);
    m_list->setObjectName(QStringLiteral("listView"));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    column->addWidget(m_list);
    return m_pageList;
}

// n counts from 1 and picks both the slot in m_counts and the object names: n = 3 gives
// m_counts[2] and labelCount3. onCountChanged fills the slots in this same order. The counter is
// created without a parent; the layout it is added to gives it one.
QWidget *TextCorrectionWidget::buildCounter(int n, const char *name, const QString &caption)
{
    auto *counter = new QWidget;
    counter->setObjectName(QLatin1String(name));
    counter->setFixedSize(72, 28);
    auto *row = new QHBoxLayout(counter);
    row->setSpacing(4);
    row->setContentsMargins(8, 0, 0, 0);
    auto *dot = new QLabel(counter);
    dot->setObjectName(QStringLiteral("labelColor%1").arg(n));
    dot->setFixedSize(8, 8);
    row->addWidget(dot);
    m_counts[n - 1] = new QLabel(QStringLiteral("0"), counter);
    m_counts[n - 1]->setObjectName(QStringLiteral("labelCount%1").arg(n));
    row->addWidget(m_counts[n - 1]);
    auto *label = new QLabel(caption, counter);
    label->setObjectName(QStringLiteral("labelError%1").arg(n));
    row->addWidget(label);
    row->addStretch();
    return counter;
}

void TextCorrectionWidget::connectParts()
{
    // The handle is a single shared object, so answers to requests made elsewhere can arrive here
    // too; onCorrectResult tells them apart by the stamp.
    connect(TextCorrectionHandle::instance(), &TextCorrectionHandle::correctResult, this,
            &TextCorrectionWidget::onCorrectResult);
    connect(m_start, &QPushButton::clicked, this, &TextCorrectionWidget::startRun);
    connect(m_delegate, &TextCorrectionDelegate::sigSelect, this, [this](int row) {
        // Selected first, so that the emitted list and record already carry the new selection.
        m_model->select(row);
        emit sigLocation(m_model->list(), m_model->correctionAt(row));
    });
    // The record goes out as it was, before its row changes.
    connect(m_delegate, &TextCorrectionDelegate::sigIgnore, this, [this](int row) {
        emit sigIgnore(m_model->correctionAt(row));
        m_model->removeIgnored(row);
    });
    connect(m_delegate, &TextCorrectionDelegate::sigModify, this, [this](int row) {
        emit sigModify(m_model->correctionAt(row));
        m_model->removeApplied(row);
    });
    connect(m_model, &TextCorrectionModel::countChanged, this, &TextCorrectionWidget::onCountChanged);
}

void TextCorrectionWidget::setText(const QString &text)
{
    m_text = text;
    // The page changes before the model is cleared: clear() reports a count of 0, which would emit
    // sigFinish if the list page were still shown.
    m_pages->setCurrentWidget(m_pageDefault);
    m_curNum->setText(tr("curCount:%1").arg(CUiManager::getWordCount(text)));
    // Resetting the stamp makes an answer still on its way for the old text go unheard.
    endRun();
    m_model->clear();
    TextCorrectionHandle::instance()->getApiSecretKey();
}

// Unique for every run, even two started within one second: an answer of
// an earlier run must never pass for one of the present run.
qint64 TextCorrectionWidget::newRunStamp()
{
    static qint64 last = 0;
    // If the clock reads 5000 in two calls in a row, the first gives 5000 and the second 5001; a
    // clock that was set back also yields last + 1.
    last = qMax(last + 1, QDateTime::currentMSecsSinceEpoch());
    return last;
}

void TextCorrectionWidget::startRun()
{
    if (m_text.isEmpty()) {
        m_ui->showErrorTips(tr("correct text is empty."), kErrorToastMs);
        return;
    }
    m_segments.clear();
    m_results.clear();
    m_segmentCounter = 0;
    m_start->setEnabled(false);
    m_runStamp = newRunStamp();
    // mid() stops at the end of the text, so a length of two and a half segments gives three, the
    // last one half as long. Every segment before the last is exactly kSegmentLength long, which
    // parseCategory relies on for positions.
    for (int start = 0; start < m_text.size(); start += kSegmentLength)
        m_segments.append(m_text.mid(start, kSegmentLength));
    m_segmentTotal = m_segments.size();
    qDebug() << "cccccccccccccco" << m_text.size() << m_segments.size();
    showProgress();
    TextCorrectionHandle::instance()->xunfeiCorrection(m_segments.first(), 0, m_runStamp);
}

// A run ends here whether it succeeded or failed. m_results is left alone, since onCorrectResult
// still reads it after this call.
void TextCorrectionWidget::endRun()
{
    m_runStamp = 0;
    m_segments.clear();
    m_start->setEnabled(true);
    m_start->setText(tr("start correction"));
}

void TextCorrectionWidget::showProgress()
{
    m_start->setText(tr("checked %1/%2").arg(m_segmentCounter).arg(m_segmentTotal));
}

void TextCorrectionWidget::onCorrectResult(bool result, const QString &data, int index, qlonglong timestamp)
{
    if (m_runStamp == 0 || timestamp != m_runStamp)
        return;
    // One failed segment ends the whole run; what earlier segments found is not shown.
    if (!result) {
        m_ui->showErrorTips(data, kErrorToastMs);
        endRun();
        return;
    }
    parseXunfeiData(data.toLocal8Bit(), m_results, index);
    m_segments.removeFirst();
    ++m_segmentCounter;
    if (!m_segments.isEmpty()) {
        showProgress();
        // The counter was just raised, so it is the index of the segment now at the front: of
        // three segments, two are left after the first answer and index 1 goes out.
        TextCorrectionHandle::instance()->xunfeiCorrection(m_segments.first(), m_segmentCounter, m_runStamp);
        return;
    }
    endRun();
    // The list page is not current yet, so a count of 0 from setList does not emit sigFinish. The
    // model sorts its own copy, while sigCorrectionList carries m_results in order of segment and
    // category.
    m_model->setList(m_results);
    emit sigCorrectionList(m_results);
    m_pages->setCurrentWidget(m_pageList);
}

void TextCorrectionWidget::parseXunfeiData(const QByteArray &data, QList<TextCorrection> &results, int index)
{
    const QByteArray decoded = QByteArray::fromBase64(data);
    qDebug().noquote() << "xxxxxxxxxxxxxxxun" << QString::fromUtf8(decoded);
    const QJsonObject answer = QJsonDocument::fromJson(decoded).object();
    // The index in kCategoryKeys becomes the record's type, from which groupOf derives the colour
    // group, so the table and groupOf must change together. An absent key reads as an empty array
    // and adds nothing.
    for (int type = 0; type < int(std::size(kCategoryKeys)); ++type)
        parseCategory(answer.value(QLatin1String(kCategoryKeys[type])).toArray(), results, index, type);
}

void TextCorrectionWidget::parseCategory(const QJsonArray &array, QList<TextCorrection> &results, int index,
                                         int type)
{
    for (const QJsonValue &element : array) {
        const QJsonArray item = element.toArray();
        // An element must be an array of four: position, flagged text, suggestion and error code.
        // Others are skipped.
        if (!element.isArray() || item.size() != 4)
            continue;
        TextCorrection c;
        c.type = type;
        // The position counts from the start of its segment: 5 in the segment with index 2 becomes
        // 5 + 2 * kSegmentLength in the whole text.
        c.pos = item.at(0).toInt() + index * kSegmentLength;
        c.errorText = item.at(1).toString();
        c.suggestion = item.at(2).toString();
        c.description = descriptionOf(item.at(3).toString(), c.errorText);
        results.append(c);
    }
}

QString TextCorrectionWidget::descriptionOf(const QString &code, const QString &errorText)
{
    // Handled apart from the table, because its text takes in the flagged words.
    if (code == QLatin1String("redund"))
        return tr("%1redund,suggest remove").arg(errorText);
    for (const Description &d : kDescriptions) {
        if (code == QLatin1String(d.code))
            return tr(d.text);
    }
    return code;
}

void TextCorrectionWidget::onCountChanged(int count)
{
    m_counts[0]->setText(QString::number(m_model->rowCount()));
    m_counts[1]->setText(QString::number(m_model->basicCount()));
    m_counts[2]->setText(QString::number(m_model->punctuationCount()));
    m_counts[3]->setText(QString::number(m_model->advancedCount()));
    // Emitted when the last row leaves the visible list; the page test keeps out the clear() in
    // setText and the first fill after a run.
    if (count == 0 && m_pages->currentWidget() == m_pageList)
        emit sigFinish();
}
